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
    void close() override {
        open_ = false;
        card_.on_port_write({});
    }
    std::optional<platform::LineCounts> read() override {
        if (!open_ || card_.fault(Fault::Serial_Missing)) return std::nullopt;
        seen_ = card_.switch_edges();
        return seen_;
    }
    // The card knows when each edge was stepped; a port gone missing is a change already there.
    bool foresees() const override { return true; }
    std::optional<platform::Duration> next_change(platform::Duration horizon) override {
        const auto edge = card_.next_switch_edge(seen_, horizon);
        if (card_.fault(Fault::Serial_Missing)) return platform::Duration::min();
        return edge;
    }
    // On the real clock: woken by every port write (it may set the machine moving), read
    // until the machine is at rest again.
    bool notify(std::function<void()> changed) override {
        card_.on_port_write(std::move(changed));
        return true;
    }
    bool quiet() override { return card_.at_rest(); }
    std::string device() const override { return port_name(SerialPorts::switch_port); }

private:
    Card& card_;
    bool open_ = false;
    platform::LineCounts seen_{};  // at the last read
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
