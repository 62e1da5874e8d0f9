/*
 * Draws the two status rows and slides them in and out by stepping the VGA's Line Compare value,
 * pausing after each step.
 */
#include "decoration/status_bar.h"

#include "decoration/coded_text.h"
#include "platform/carried_block.h"
#include "platform/console.h"
#include "platform/crtc.h"
#include "platform/system_bios.h"

namespace {

constexpr uint16_t SlideStepDelayMs = 15;

}  // namespace

void RevealStatusBar() {
    WriteCodedText(StatusTopRow(), 1, 1);
    WriteCodedText(StatusBottomRow(), 1, 2);
    // Both ends are included, so 400 down to 368 makes 33 steps.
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
