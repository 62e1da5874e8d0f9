#include "decoration/status_bar.h"

#include "decoration/coded_text.h"
#include "platform/carried_block.h"
#include "platform/console.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t SlideStepDelayMs = 15;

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
    WriteCodedText(StatusTopRow(), 1, 1);
    WriteCodedText(StatusBottomRow(), 1, 2);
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
