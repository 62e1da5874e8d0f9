/*
 * Applies the flagged parts of the look with one moving pointer: palette and first font advance it
 * when present, so the tests must keep the data's order.
 */
#include "control/own_look.h"

#include "platform/carried_block.h"
#include "platform/vga_look.h"

void ShowOwnLook() {
    const uint8_t flags = CarriedFlags();
    const uint8_t* look = OwnLookData();
    if (flags & OwnPaletteFlag) {
        LoadAttributeColours(look);
        look += LookPaletteBytes;
    }
    if (flags & OwnFontFlag) {
        LoadFontBlock(look, 0);
        look += LookFontBytes;
    }
    if (flags & SecondFontFlag) {
        LoadFontBlock(look, 1);
        UseTwoCharacterMaps();
    }
    if (flags & EightDotFlag) {
        UseEightDotCells();
    }
}
