/*
 * Feeds byte strings to an InputDecoder and compares what comes out, written as text, with an
 * expected string. The parameterized cases share one body: a fresh decoder, a single Feed at time
 * 0, then a check that no bytes are still waiting. The EscKey tests pass chosen times to Feed and
 * Expire, which steps them through the wait for a lone Esc without a clock or a sleep.
 */
#include "host/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/key_codes.h"

namespace {

// Nanoseconds in a millisecond; EscWaitNs is 25 * Ms.
constexpr int64_t Ms = 1000000;

// Events written out for comparison: "key 50e press", "flags 11", ...
std::string Describe(const std::vector<TerminalInput>& inputs) {
    // Inputs are joined in order, so a missing, extra or swapped event changes the text. No inputs
    // give an empty string, which the cases of ignored bytes expect.
    std::string out;
    for (const TerminalInput& input : inputs) {
        char text[64];
        if (input.What == TerminalInput::Kind::KeyboardFlags) {
            std::snprintf(text, sizeof text, "flags %d;", input.Flags);
        } else if (input.What == TerminalInput::Kind::DeviceAttributes) {
            std::snprintf(text, sizeof text, "attributes;");
        } else {
            const KeyEvent& key = input.Key;
            const char* kind = key.Kind == KeyEventKind::Press ? "press" : key.Kind == KeyEventKind::Repeat ? "repeat" : "release";
            std::snprintf(text, sizeof text, "%02x%s %s%s%s%s%s;", key.Key.Code, key.Key.Extended ? "e" : "", kind,
                          key.Modifiers & ShiftModifier ? " shift" : "", key.Modifiers & AltModifier ? " alt" : "",
                          key.Modifiers & ControlModifier ? " ctrl" : "", key.ReleaseReported ? " reported" : "");
        }
        out += text;
    }
    return out;
}

struct StreamCase {
    const char* Name;
    bool Reported;        // the kitty flags are in force
    // A hex escape in a literal takes in every hex digit after it: \x1bOA works because O is not
    // one, but ESC followed by b has to be split into two literals.
    std::string Bytes;    // as recorded from the terminal
    const char* Events;
};

class Streams : public testing::TestWithParam<StreamCase> {};

TEST_P(Streams, DecodeTo) {
    const StreamCase& c = GetParam();
    InputDecoder decoder;
    decoder.ReportEvents(c.Reported);
    std::vector<TerminalInput> inputs;
    decoder.Feed(c.Bytes, 0, inputs);
    EXPECT_EQ(Describe(inputs), c.Events);
    EXPECT_EQ(decoder.Deadline(), INT64_MAX) << "nothing is held back";
}

// Button 81 in Wheel is 65 plus the Ctrl bit 16: still the wheel down, and no ctrl in the result.
// In OtherMouseEvents, 35 is motion (32) plus 3, and 66 is neither wheel button. EscEsc shows that
// a second Esc settles the first at once, without the wait.
INSTANTIATE_TEST_SUITE_P(
    Legacy, Streams,
    testing::Values(
        StreamCase{"CursorKeys", false, "\x1b[A\x1b[B\x1bOA\x1bOB", "48e press;50e press;48e press;50e press;"},
        StreamCase{"PageKeys", false, "\x1b[5~\x1b[6~", "49e press;51e press;"},
        StreamCase{"HomeForms", false, "\x1b[H\x1bOH\x1b[1~\x1b[7~", "47e press;47e press;47e press;47e press;"},
        StreamCase{"EndForms", false, "\x1b[F\x1bOF\x1b[4~\x1b[8~", "4fe press;4fe press;4fe press;4fe press;"},
        StreamCase{"Modified", false, "\x1b[1;5B\x1b[6;2~", "50e press ctrl;51e press shift;"},
        StreamCase{"Text", false, "aA1 ", "1e press;1e press shift;02 press;39 press;"},
        StreamCase{"Controls", false, std::string("\x03\r\t\x7f", 4), "2e press ctrl;1c press;0f press;0e press;"},
        StreamCase{"EscEsc", false, "\x1b\x1b[A", "01 press;48e press;"},
        StreamCase{"AltLetter", false, "\x1bx", "2d press alt;"},
        StreamCase{"Wheel", false, "\x1b[<65;10;5M\x1b[<64;1;1M\x1b[<81;3;3M",
                   "50e press;50e press;50e press;48e press;48e press;48e press;50e press;50e press;50e press;"},
        StreamCase{"OtherMouseEvents", false, "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;1;1M\x1b[<35;4;4M\x1b[<66;1;1M", ""},
        StreamCase{"Ignored", false, "\x1b[200~\x1b[>1;2c\x1b[?1;2$y\xC3\xA9\x1b[99Z", ""}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.Name; });

// The modifier field is the bits plus one, and the number after the colon is the event: 2 repeat,
// 3 release, a press when absent. So 99;5:3u is key 99 (c) with 5 - 1 = 4, Ctrl, released.
INSTANTIATE_TEST_SUITE_P(
    Kitty, Streams,
    testing::Values(
        StreamCase{"EscPressAndRelease", true, "\x1b[27u\x1b[27;1:3u", "01 press reported;01 release reported;"},
        StreamCase{"HeldDown", true, "\x1b[B\x1b[1;1:2B\x1b[1;1:2B\x1b[1;1:3B",
                   "50e press reported;50e repeat reported;50e repeat reported;50e release reported;"},
        StreamCase{"PageDown", true, "\x1b[6~\x1b[6;1:3~", "51e press reported;51e release reported;"},
        StreamCase{"Keypad", true, "\x1b[57419u\x1b[57424;1:3u", "48 press reported;4f release reported;"},
        StreamCase{"ControlC", true, "\x1b[57442;5u\x1b[99;5u\x1b[99;5:3u\x1b[57442;1:3u",
                   "1d press ctrl reported;2e press ctrl reported;2e release ctrl reported;1d release reported;"},
        StreamCase{"AllKeysAsCodes", true, "\x1b[97u\x1b[97;1:3u\x1b[13u",
                   "1e press reported;1e release reported;1c press reported;"},
        StreamCase{"WheelWithTheKittyKeys", true, "\x1b[<64;2;2M", "48e press;48e press;48e press;"},
        StreamCase{"Answers", true, "\x1b[?0u\x1b[?11u\x1b[?62;22c", "flags 0;flags 11;attributes;"}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.Name; });

// A lone Esc is the Esc key once nothing has followed it for the wait; a
// sequence that arrives in pieces within the wait is one key.
TEST(EscKey, ToldApartFromSequences) {
    InputDecoder decoder;
    std::vector<TerminalInput> inputs;
    decoder.Feed("\x1b", 0, inputs);
    EXPECT_EQ(decoder.Deadline(), EscWaitNs);
    // One nanosecond short of the deadline the Esc must still be held, since the bytes fed next
    // make it the start of PgDn.
    decoder.Expire(EscWaitNs - 1, inputs);
    EXPECT_TRUE(inputs.empty());
    decoder.Feed("[6", 5 * Ms, inputs);
    decoder.Feed("~", 10 * Ms, inputs);
    EXPECT_EQ(Describe(inputs), "51e press;");
    inputs.clear();
    // A new Esc has a wait of its own, counted from 100 ms, so it falls due at 125 ms.
    decoder.Feed("\x1b", 100 * Ms, inputs);
    decoder.Expire(100 * Ms + EscWaitNs, inputs);
    EXPECT_EQ(Describe(inputs), "01 press;");
    EXPECT_EQ(decoder.Deadline(), INT64_MAX);
}

// A sequence cut short is taken, after the wait, as the keys it would have
// been typed with: ESC [ is Alt+[.
TEST(EscKey, SequenceCutShortIsAltWithItsKey) {
    InputDecoder decoder;
    std::vector<TerminalInput> inputs;
    decoder.Feed("\x1b[", 0, inputs);
    // Both held bytes become one event, key 1Ah with Alt, and not an Esc followed by a bracket.
    decoder.Expire(EscWaitNs, inputs);
    EXPECT_EQ(Describe(inputs), "1a press alt;");
}

}  // namespace
