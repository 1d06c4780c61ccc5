#include "simulator/serial_lines.h"

#include <string>

#include "simulator/card.h"

namespace simulator {

namespace {

std::string port_name(int comm_port) { return "simulated serial port " + std::to_string(comm_port); }

class SwitchLines final : public platform::ModemLines {
public:
    explicit SwitchLines(Card& card) : card_(card) {}

    bool open(std::string& reason) override {
        if (card_.fault(Fault::Serial_Missing)) {
            reason = "no such port";
            return false;
        }
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    std::optional<platform::LineCounts> read() override {
        if (!open_ || card_.fault(Fault::Serial_Missing)) return std::nullopt;
        return card_.switch_edges();
    }
    std::string device() const override { return port_name(SerialPorts::switch_port); }

private:
    Card& card_;
    bool open_ = false;
};

class MissingLines final : public platform::ModemLines {
public:
    explicit MissingLines(int comm_port) : comm_port_(comm_port) {}
    bool open(std::string& reason) override {
        reason = "no such port";
        return false;
    }
    void close() override {}
    std::optional<platform::LineCounts> read() override { return std::nullopt; }
    std::string device() const override { return port_name(comm_port_); }

private:
    int comm_port_;
};

}  // namespace

std::unique_ptr<platform::ModemLines> SerialPorts::lines(int comm_port) {
    if (comm_port == switch_port) return std::make_unique<SwitchLines>(card_);
    return std::make_unique<MissingLines>(comm_port);
}

}  // namespace simulator
