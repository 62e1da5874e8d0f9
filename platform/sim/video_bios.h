// The simulated video BIOS, interrupt 10h, on the simulated VGA: the mode
// set, the cursor, scrolling, reading a cell, blink, the mode and font
// queries and the ROM font loads, with the BIOS data area and the cursor
// kept as the BIOS keeps them.
#pragma once

#include <stdint.h>

#include "platform/machine.h"
#include "platform/sim/bios_data_area.h"
#include "platform/sim/vga.h"

class VideoBiosModel {
public:
    // Interrupt 10h with `r`, on `vga`.
    void Call(Registers& r, VgaModel& vga);

    // Function 00h, AL = mode (bit 7: keep text memory). For a text mode:
    // the adapter's ports, memory window and CRT controller set to the
    // mode's values (display start 0, no split), text memory blanked, the
    // cursor home in the mode's shape, and the BIOS data area filled in. Of
    // any other mode only the number is kept: the simulated adapter shows
    // text alone.
    void SetMode(uint8_t al, VgaModel& vga);
    // A ROM font load of function 11h. The glyphs themselves are not kept
    // (nothing the program does reads them back). The 1xh forms also set
    // the screen up for the font, as the BIOS does: the character height in
    // the CRT controller, as many rows as fit the displayed scan lines, the
    // cursor on the font's last lines but one, and all of it in the data
    // area.
    void LoadRomFont(uint8_t al, VgaModel& vga);

    // The cursor as the BIOS keeps it: column and row from 0, its shape.
    void SetCursor(uint8_t column, uint8_t row) {
        CursorColumn = column;
        CursorRow = row;
    }
    void SetCursorShape(uint16_t shape) { CursorShape = shape; }
    uint8_t Column() const { return CursorColumn; }
    uint8_t Row() const { return CursorRow; }
    uint16_t Shape() const { return CursorShape; }

    const BiosDataArea& Data() const { return Bda; }

private:
    // Scroll up of a window of page 0; zero lines blanks the window.
    void ScrollUp(const Registers& r, VgaModel& vga);

    BiosDataArea Bda;
    uint8_t CursorColumn = 0;
    uint8_t CursorRow = 0;
    uint16_t CursorShape = 0x0607;
};
