#pragma once
#include <memory>

#include "platform/modem_lines.h"

namespace simulator {

class Card;

// The card's view of serial port 2: the home switches on its modem-status lines.
// Other port numbers do not exist. The lines read the switches' edge counters,
// brought up to the clock first; they must not outlive the card.
class SerialPorts final : public platform::ModemLinesFactory {
public:
    explicit SerialPorts(Card& card) : card_(card) {}
    std::unique_ptr<platform::ModemLines> lines(int comm_port) override;

    static constexpr int switch_port = 2;

private:
    Card& card_;
};

}  // namespace simulator
