#include "decoration/status_bar.h"

#include "decoration/coded_text.h"
#include "platform/console.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t SlideStepDelayMs = 15;

// The top row: a frame edge from column 1 to column 79 in attribute 08h.
constexpr uint8_t TopRow[] =
    "\x53@X08\xDA"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xBF";

// The bottom row: the viewer's title and version and the key legend.
constexpr uint8_t BottomRow[] =
    "\x9F@X08\xC0\xC4(@X07tolvanmere-sounds nfo viewer v@X0F1@X07.@X0F1@X08)\xC4\xC4\xC4\xC4("
    "@X07 @X08[@X09\x1E@X08] [@X09\x1F@X08] [@X09pgdn@X08] [@X09pgup@X08] [@X09home@X08] "
    "[@X09end@X08])\xD9";

// Each text's length byte must match the bytes that follow it.
static_assert(sizeof(TopRow) == TopRow[0] + 2u, "length byte");
static_assert(sizeof(BottomRow) == BottomRow[0] + 2u, "length byte");

}  // namespace

void SetLineCompare(uint16_t value) {
    WaitForRetrace();
    CrtcModify(CrtcMaximumScanLine, MaximumScanLineLineCompare9,
               static_cast<uint8_t>((value >> 9) & 1 ? MaximumScanLineLineCompare9 : 0));
    CrtcWrite(CrtcLineCompare, static_cast<uint8_t>(value));
    CrtcModify(CrtcOverflow, OverflowLineCompare8,
               static_cast<uint8_t>((value >> 8) & 1 ? OverflowLineCompare8 : 0));
}

void RevealStatusBar() {
    WriteCodedText(TopRow, 1, 1);
    WriteCodedText(BottomRow, 1, 2);
    for (uint16_t value = SplitOff; value >= SplitOn; --value) {
        SetLineCompare(value);
        Delay(SlideStepDelayMs);
    }
}

void HideStatusBar() {
    for (uint16_t value = SplitOn; value <= SplitOff; ++value) {
        SetLineCompare(value);
        Delay(SlideStepDelayMs);
    }
}
