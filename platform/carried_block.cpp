/*
 * Finds the carried block's header fields by fixed offset and its texts by hopping from one length
 * byte to the next, so reaching the closing lines walks both status rows.
 */
#include "platform/carried_block.h"

#include "platform/machine.h"
#include "platform/program_state.h"

namespace {

uint16_t WordAt(uint16_t at) {
    const uint8_t* block = CarriedBlock();
    return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

}  // namespace

void TakeCarriedBlock() {
    Program.DocumentBytes = WordAt(DocumentBytesAt);
}

bool WantsBackgroundIntensity() {
    return (CarriedBlock()[CarriedFlagsAt] & BackgroundIntensityFlag) != 0;
}

const uint8_t* NextText(const uint8_t* text) {
    // The length byte does not count itself: a text of 5 bytes is passed by 6, an empty one by 1.
    return text + text[0] + 1;
}

const uint8_t* StatusTopRow() {
    return CarriedBlock() + CarriedTextsAt;
}

const uint8_t* StatusBottomRow() {
    return NextText(StatusTopRow());
}

const uint8_t* ClosingLineList() {
    return NextText(StatusBottomRow());
}

uint8_t ClosingCursorRow() {
    return CarriedBlock()[ClosingCursorRowAt];
}
