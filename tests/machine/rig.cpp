/*
 * Turns the recorded port trace into values the tests can compare, and queues scripted position
 * replies. Both directions use four-byte numbers, high byte first.
 */
#include "rig.h"

#include "controller/commands.h"

namespace machine_test {

std::vector<Load> trajectory_loads(std::string_view trace, int chip) {
    using hardware::BusEventKind;
    std::vector<Load> loads;
    std::vector<hardware::Byte> data;
    bool in_load = false;
    auto finish = [&] {
        // Keeps complete absolute loads: two control bytes plus three four-byte values make 14. A
        // stop, with data 04 00, is dropped here.
        if (in_load && data.size() == 14 && data[0] == 0x00 && data[1] == 0x2A) {
            auto value = [&](std::size_t at) {
                // Widened to unsigned before shifting, so a high byte such as FF cannot overflow
                // an int; the final cast turns FF FF 29 28 into -55000.
                return static_cast<hardware::Long>(std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                                                   std::uint32_t{data[at + 2]} << 8 | data[at + 3]);
            };
            loads.push_back({value(2), value(6), value(10)});
        }
        in_load = false;
        data.clear();
    };
    for (const hardware::BusEvent& e : hardware::decode(trace)) {
        if (e.kind == BusEventKind::Status || e.chip != chip) continue;
        if (e.kind == BusEventKind::Command) {
            // A load has no end mark, so the chip's next command closes it.
            finish();
            in_load = e.value == controller::code::LTRJ;
        } else if (e.kind == BusEventKind::Data_Written && in_load) {
            data.push_back(e.value);
        }
    }
    // Closes a load that is the last command in the trace.
    finish();
    return loads;
}

std::vector<std::string> commands(std::string_view trace) { return controller::describe(hardware::decode(trace)); }

void script_positions(test_support::ScriptedPort& card, hardware::Long desired, hardware::Long real) {
    auto b = [](hardware::Long v, int shift) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift); };
    card.data({b(desired, 24), b(desired, 16), b(desired, 8), b(desired, 0), b(real, 24), b(real, 16), b(real, 8),
               b(real, 0)});
}

void ScriptedRig::positions(hardware::Long desired, hardware::Long real) { script_positions(card, desired, real); }

}  // namespace machine_test
