#include "host/terminal/key_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/key_codes.h"

namespace {

constexpr int64_t Ms = 1000000;

struct Arrival {
    int64_t AtNs;
    KeyEvent Event;
};

KeyEvent Legacy(KeyId key, uint8_t modifiers = 0) {
    return KeyEvent{key, KeyEventKind::Press, modifiers, false};
}

KeyEvent Reported(KeyId key, KeyEventKind kind, uint8_t modifiers = 0) {
    return KeyEvent{key, kind, modifiers, true};
}

// "+50e@0" for a press of grey Down at 0 ms, "-50e@50" for its release.
std::string Describe(const std::vector<KeyChange>& changes) {
    std::string out;
    for (const KeyChange& change : changes) {
        char text[40];
        std::snprintf(text, sizeof text, "%c%02x%s%s@%lld ", change.Down ? '+' : '-', change.Key.Code,
                      change.Key.Extended ? "e" : "", change.UntilRead ? "!" : "",
                      static_cast<long long>(change.TimeNs / Ms));
        out += text;
    }
    return out;
}

// Feeds the arrivals in order, releasing inferred keys as their time
// comes, then lets every pending release come.
std::string Route(const std::vector<Arrival>& arrivals) {
    KeyRouter router;
    std::vector<KeyChange> changes;
    for (const Arrival& arrival : arrivals) {
        router.Expire(arrival.AtNs, changes);
        router.OnKey(arrival.Event, arrival.AtNs, changes);
    }
    router.Expire(INT64_MAX, changes);
    EXPECT_EQ(router.Deadline(), INT64_MAX);
    return Describe(changes);
}

struct RouteCase {
    const char* Name;
    std::vector<Arrival> Arrivals;
    const char* Changes;
};

class Routing : public testing::TestWithParam<RouteCase> {};

TEST_P(Routing, PressesAndReleases) {
    EXPECT_EQ(Route(GetParam().Arrivals), GetParam().Changes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    testing::Values(
        // One press without release events: held until the program reads
        // it, however soon or late that is.
        RouteCase{"LegacyPress", {{0, Legacy(KeyGreyPgDn)}}, "+51e!@0 "},
        // The terminal's autorepeat: the first press, and the first repeat
        // after the terminal's delay, are single presses; once repeats come
        // 33 ms apart, the key is held until one and a half gaps and a
        // little more pass without one.
        RouteCase{"LegacyAutorepeat",
                  {{0, Legacy(KeyGreyDown)}, {500 * Ms, Legacy(KeyGreyDown)}, {533 * Ms, Legacy(KeyGreyDown)},
                   {566 * Ms, Legacy(KeyGreyDown)}, {599 * Ms, Legacy(KeyGreyDown)}},
                  "+50e!@0 +50e!@500 +50e@533 -50e@663 "},
        // Presses of different keys are single presses each.
        RouteCase{"LegacyOtherKey",
                  {{0, Legacy(KeyGreyDown)}, {20 * Ms, Legacy(KeyGreyUp)}},
                  "+50e!@0 +48e!@20 "},
        // A held key ends when another key comes.
        RouteCase{"LegacyHeldThenOther",
                  {{0, Legacy(KeyGreyDown)}, {30 * Ms, Legacy(KeyGreyDown)}, {40 * Ms, Legacy(KeyEsc)}},
                  "+50e!@0 +50e@30 -50e@40 +01!@40 "},
        // A pager's keys are the PC keys the viewer reads; G is End, g Home.
        RouteCase{"PagerKeys",
                  {{0, Legacy(KeyId{0x24, false})}, {200 * Ms, Legacy(KeyId{0x25, false})},
                   {400 * Ms, Legacy(KeyId{0x39, false})}, {600 * Ms, Legacy(KeyId{0x30, false})},
                   {800 * Ms, Legacy(KeyId{0x22, false})}, {1000 * Ms, Legacy(KeyId{0x22, false}, ShiftModifier)},
                   {1200 * Ms, Legacy(KeyId{0x10, false})}},
                  "+50!@0 +48!@200 +51!@400 +49!@600 +47!@800 +4f!@1000 +01!@1200 "},
        // Other letters, and pager letters with Ctrl, stay as they are.
        RouteCase{"NotPagerKeys", {{0, Legacy(KeyId{0x24, false}, ControlModifier)}}, "+1d@0 +24@0 -24@50 -1d@50 "},
        // With reported releases, G's release is End's even when Shift
        // went up first.
        RouteCase{"ReportedPagerKey",
                  {{0, Reported(KeyId{0x22, false}, KeyEventKind::Press, ShiftModifier)},
                   {300 * Ms, Reported(KeyId{0x22, false}, KeyEventKind::Release)}},
                  "+4f@0 -4f@300 "},
        // Modifiers that came with a key are pressed around it.
        RouteCase{"LegacyControlC", {{0, Legacy(KeyC, ControlModifier)}}, "+1d@0 +2e@0 -2e@50 -1d@50 "},
        // Reported events: held exactly as long as the terminal says;
        // repeats add nothing, the keyboard repeats by itself.
        RouteCase{"ReportedHold",
                  {{0, Reported(KeyGreyDown, KeyEventKind::Press)},
                   {500 * Ms, Reported(KeyGreyDown, KeyEventKind::Repeat)},
                   {1200 * Ms, Reported(KeyGreyDown, KeyEventKind::Release)}},
                  "+50e@0 -50e@1200 "},
        // A reported modifier key provides its modifier: nothing is added.
        RouteCase{"ReportedControlC",
                  {{0, Reported(KeyControl, KeyEventKind::Press, ControlModifier)},
                   {10 * Ms, Reported(KeyC, KeyEventKind::Press, ControlModifier)},
                   {20 * Ms, Reported(KeyC, KeyEventKind::Release, ControlModifier)},
                   {30 * Ms, Reported(KeyControl, KeyEventKind::Release)}},
                  "+1d@0 +2e@10 -2e@20 -1d@30 "},
        // A release the terminal sends for a key it never reported down
        // changes nothing.
        RouteCase{"StrayRelease", {{0, Reported(KeyEsc, KeyEventKind::Release)}}, ""},
        // A repeat of a key not held (its press went elsewhere) presses it.
        RouteCase{"RepeatWithoutPress",
                  {{0, Reported(KeyGreyUp, KeyEventKind::Repeat)}, {90 * Ms, Reported(KeyGreyUp, KeyEventKind::Release)}},
                  "+48e@0 -48e@90 "}),
    [](const testing::TestParamInfo<RouteCase>& info) { return info.param.Name; });

TEST(KeyRouter, DeadlineIsTheInferredRelease) {
    KeyRouter router;
    std::vector<KeyChange> changes;
    router.OnKey(Legacy(KeyC, ControlModifier), 7 * Ms, changes);
    EXPECT_EQ(router.Deadline(), 7 * Ms + TapHoldNs);
    changes.clear();
    router.Expire(7 * Ms + TapHoldNs - 1, changes);
    EXPECT_EQ(changes.size(), 0u);
    router.Expire(7 * Ms + TapHoldNs, changes);
    EXPECT_EQ(changes.size(), 2u) << "C, then Ctrl";
    EXPECT_EQ(router.Deadline(), INT64_MAX);
}

}  // namespace
