/*
 * Runs short Avatar drawings through ReadAvatar and compares chosen cells, the notes on skipped
 * commands, and the faults of broken codes. Expected cells are given as row, column, character and
 * attribute, with rows and columns counted from 0, unlike the positions in the codes.
 */
#include "host/compiler/avatar.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"

namespace {

using AvatarCase = DrawingCase;

class AvatarCodes : public testing::TestWithParam<AvatarCase> {};

TEST_P(AvatarCodes, DrawAsAnAvatarTerminalDoes) {
    const AvatarCase& c = GetParam();
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    ASSERT_TRUE(ReadAvatar(c.Input, cells, notes, fault)) << fault.What;
    ExpectDrawing(cells, c);
}

// Literals in the tables are split after many hex escapes because an escape takes every hex digit
// that follows: \x1E joined to b would be read as one escape, 1EBh.
const std::string V = "\x16";

INSTANTIATE_TEST_SUITE_P(
    Table, AvatarCodes,
    testing::Values(
        AvatarCase{"Attribute", "a" + V + "\x01\x1E" "b", 1, {{0, 0, 'a', 0x07}, {0, 1, 'b', 0x1E}}},
        AvatarCase{"AttributeWithoutBlinkThenBlink", V + "\x01\x9E" "a" + V + "\x02" "b" + V + "\x01\x1E" "c", 1,
                   {{0, 0, 'a', 0x1E}, {0, 1, 'b', 0x9E}, {0, 2, 'c', 0x1E}}},
        AvatarCase{"ClearSetsAttribute3", "x\r\n\x0C" "a", 25, {{0, 0, 'a', 0x03}, {1, 0, ' ', 0x03}, {24, 79, ' ', 0x03}}},
        AvatarCase{"Repeat", "\x19" "=\x05" "x", 1, {{0, 0, '=', 0x07}, {0, 4, '=', 0x07}, {0, 5, 'x', 0x07}}},
        AvatarCase{"RepeatWrapsAtColumn80", std::string(78, '.') + "\x19" "#\x04", 2, {{0, 79, '#', 0x07}, {1, 1, '#', 0x07}}},
        AvatarCase{"RepeatNothing", std::string("\x19#\x00" "a", 4), 1, {{0, 0, 'a', 0x07}}},
        AvatarCase{"CursorMoves", "abc" + V + "\x05" + V + "\x05" "X" + V + "\x04" "Y" + V + "\x03" + V + "\x06" "Z", 2,
                   {{0, 1, 'X', 0x07}, {1, 2, 'Y', 0x07}, {0, 4, 'Z', 0x07}}},
        AvatarCase{"MovesStopAtTheEdges", V + "\x03" + V + "\x05" "a", 1, {{0, 0, 'a', 0x07}}},
        AvatarCase{"Position", V + "\x08\x03\x05" "a" + V + "\x08\x01\x01" "b", 3, {{2, 4, 'a', 0x07}, {0, 0, 'b', 0x07}}},
        AvatarCase{"ClearToTheEndOfTheRow", "abcdef" + V + "\x08\x01\x03" + V + "\x01\x40" + V + "\x07", 1,
                   {{0, 1, 'b', 0x07}, {0, 2, ' ', 0x40}, {0, 79, ' ', 0x40}}},
        AvatarCase{"AnsiMixedIn", V + "\x01\x1F" "a\x1B[31mb", 1, {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x1C}}},
        AvatarCase{"LaterLevelsPassedOverWithTheirOperands", V + "\x0C\x1F\x02\x02" "a" + V + "\x19\x02" "ab\x03" "c", 1,
                   {{0, 0, 'a', 0x07}, {0, 1, 'c', 0x07}}}),
    [](const testing::TestParamInfo<AvatarCase>& info) { return info.param.Name; });

TEST(Avatar, PassedOverCommandsAreListed) {
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    // The same command at bytes 2 and 5 must give one note with a count, not two notes.
    ASSERT_TRUE(ReadAvatar("ab\x16\x09" "c\x16\x09", cells, notes, fault));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "passed over the Avatar command ^V 09h of a later level: 2 times, first at byte 2");
}

using FaultCase = ByteFaultCase;

class AvatarFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(AvatarFaults, AreRefusedAtTheirByte) {
    CellGrid cells;
    std::vector<std::string> notes;
    ImportFault fault;
    ASSERT_FALSE(ReadAvatar(GetParam().File, cells, notes, fault));
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_EQ(fault.What, GetParam().What);
    EXPECT_EQ(cells.Rows(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AvatarFaults,
    testing::Values(
        FaultCase{"CutRepeat", "ab\x19=", 2, "the repeat code (^Y, 19h) is cut off: expected a character and a count"},
        FaultCase{"CutAttribute", "a\x16\x01", 1, "the Avatar command ^V 01h is cut off: expected 1 byte after it"},
        FaultCase{"CutPositionByTheEndOfFileByte", "\x16\x08\x01\x1A" "5", 0,
                  "the Avatar command ^V 08h is cut off: expected 2 bytes after it"},
        FaultCase{"CutCommand", "abc\x16", 3, "the command code (^V, 16h) is cut off: expected a command"},
        FaultCase{"NoSuchCommand", "\x16\x20", 1, "^V (16h) followed by 20h, which is no Avatar command"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

}  // namespace
