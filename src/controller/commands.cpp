#include "controller/commands.h"

#include <algorithm>
#include <bit>

namespace controller {

namespace {

constexpr std::array<Command, 17> commands{{
    {code::STT, "STT", 0, 0},
    {code::DFH, "DFH", 0, 0},
    {code::SIP, "SIP", 0, 0},
    {code::UDF, "UDF", 0, 0},
    {code::RDDP, "RDDP", 0, 2},
    {code::RDIP, "RDIP", 0, 2},
    {code::RDRP, "RDRP", 0, 2},
    {code::RSTI, "RSTI", 1, 0},
    {code::LFIL, "LFIL", -1, 0},
    {code::LTRJ, "LTRJ", -1, 0},
    {code::RDDV, "RDDV", 0, 2},
    {code::RDRV, "RDRV", 0, 1},
    {code::RDSIGS, "RDSIGS", 0, 1},
    {code::RDSUM, "RDSUM", 0, 1},
    {code::LPES, "LPES", 1, 0},
    {code::LPEI, "LPEI", 1, 0},
    {code::MSKI, "MSKI", 1, 0},
}};

}  // namespace

std::span<const Command> command_table() { return commands; }

std::optional<Command> command(Byte code) {
    const auto found = std::find_if(commands.begin(), commands.end(), [code](const Command& c) { return c.code == code; });
    if (found == commands.end()) return std::nullopt;
    return *found;
}

int words_announced(Byte code, unsigned control) {
    // The result leaves out the control word itself. Masking drops the interval and mode bits; a
    // filter value takes one word, a trajectory value two. Any code other than LFIL is counted as
    // a trajectory load.
    if (code == code::LFIL) return std::popcount(control & filter::All_Follow);
    return 2 * std::popcount(control & trajectory::Absolute_Load);
}


}  // namespace controller
