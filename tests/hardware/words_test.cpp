#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "hardware/bus_trace.h"
#include "support/scripted_port.h"

namespace {

using hardware::Byte;
using hardware::BusEventKind;
using hardware::Long;
using test_support::BusRig;

// What went to chip 0 as data, with 0 for each status read ("busy wait") between.
struct Sent {
    int status_reads = 0;
    std::vector<Byte> bytes;
};
// Reads the trace from the rig's start and does not filter by chip, so a caller needs a fresh rig
// and traffic to chip 0 alone. The place of the waits among the bytes is lost; a test that needs
// it decodes the trace itself.
Sent sent(const BusRig& rig) {
    Sent s;
    for (const auto& e : hardware::decode(rig.trace())) {
        if (e.kind == BusEventKind::Status) ++s.status_reads;
        if (e.kind == BusEventKind::Data_Written) s.bytes.push_back(e.value);
    }
    return s;
}

TEST(Words, DataWordGoesHighByteFirstBehindOneWait) {
    struct Case {
        Long value;
        std::vector<Byte> bytes;
    };
    // 4660 is 0x1234, so 0x12 goes out before 0x34. 0x12345 loses its leading 1 and goes out as
    // 0x23, 0x45.
    const Case cases[] = {
        {4660, {0x12, 0x34}}, {65535, {0xFF, 0xFF}}, {255, {0x00, 0xFF}}, {0, {0x00, 0x00}},
        // Outside 0 to 65535 only the low 16 bits go out.
        {65536, {0x00, 0x00}}, {0x12345, {0x23, 0x45}}, {-1, {0xFF, 0xFF}},
        {std::numeric_limits<Long>::min(), {0x00, 0x00}},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.bus.Write_Data_Word(0, c.value);
        const Sent s = sent(rig);
        EXPECT_EQ(s.status_reads, 1) << c.value;
        EXPECT_EQ(s.bytes, c.bytes) << c.value;
    }
}

TEST(Words, DataWordKeepsTheDataPortSelected) {
    BusRig rig;
    rig.bus.Write_Data_Word(1, 4660);
    EXPECT_EQ(rig.bus.Control_Byte(), 0xFF);
}

TEST(Words, SplitLongGivesTwosComplementBytes) {
    struct Case {
        Long value;
        std::array<Byte, 4> bytes;  // index 0 to 3
    };
    const Case cases[] = {
        {300, {0x2C, 0x01, 0x00, 0x00}},
        {-55000, {0x28, 0x29, 0xFF, 0xFF}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
        {0, {0x00, 0x00, 0x00, 0x00}},
        {2147483647, {0xFF, 0xFF, 0xFF, 0x7F}},
        {-2147483647, {0x01, 0x00, 0x00, 0x80}},
        {std::numeric_limits<Long>::min(), {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.bus.Split_Long(c.value);
        EXPECT_EQ(rig.bus.Long_Bytes(), c.bytes) << c.value;
        EXPECT_EQ(rig.trace(), "") << c.value;
    }
}

TEST(Words, LongGoesAsTwoWordsEachBehindAWait) {
    BusRig rig;
    // The split must come first, because Write_Data_Long is given just the chip number and takes
    // its value from the buffer.
    rig.bus.Split_Long(300);
    rig.bus.Write_Data_Long(0);
    EXPECT_EQ(sent(rig).bytes, (std::vector<Byte>{0x00, 0x00, 0x01, 0x2C}));
    // The order of events matters here: one wait must stand before each pair of bytes, not two
    // waits before the four.
    std::vector<BusEventKind> kinds;
    for (const auto& e : hardware::decode(rig.trace())) kinds.push_back(e.kind);
    using K = BusEventKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Status, K::Data_Written, K::Data_Written, K::Status, K::Data_Written,
                                     K::Data_Written}));
}

TEST(Words, ReadDataLongAssemblesASignedValue) {
    struct Case {
        std::initializer_list<std::uint8_t> bytes;  // b3 first
        Long value;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x80, 0x00}, 32768},
        {{0x00, 0x00, 0x7F, 0xFF}, 32767},
        {{0x00, 0x01, 0x00, 0x00}, 65536},
        {{0xFF, 0xFF, 0x80, 0x00}, -32768},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x80, 0x00, 0x00, 0x00}, std::numeric_limits<Long>::min()},
        {{0x7F, 0xFF, 0xFF, 0xFF}, 2147483647},
        {{0xFF, 0xFF, 0xFF, 0x38}, -200},
        {{0x00, 0x00, 0xD6, 0xD8}, 55000},
        {{0x00, 0x00, 0x00, 0x00}, 0},
        {{0x12, 0x34, 0x56, 0x78}, 0x12345678},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.data(c.bytes);
        rig.bus.Split_Long(7);
        EXPECT_EQ(rig.bus.Read_Data_Long(1), c.value);
        EXPECT_EQ(rig.card.reads, 2 + 4);  // two busy waits, four bytes
        EXPECT_EQ(rig.bus.Long_Bytes(), (std::array<Byte, 4>{7, 0, 0, 0}));  // its own buffer
    }
}

}  // namespace
