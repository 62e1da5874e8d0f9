// The closing screen: standard text mode 3 with the viewer's title, the
// credits and the switch hint, the cursor left below them for the shell.
#pragma once

// Clears, resets the display to text mode 3 and draws the closing lines of
// the carried block, each from column 1 of its row, in the block's order,
// then the switch hint two rows above the block's cursor row: the name the
// program was started as (platform/program_name.h; "Tolv_Nfo.Exe" where
// DOS gives none) and the switch. Leaves the cursor at column 1 of the
// block's cursor row. (The project's own: five lines on rows 1, 3, 4, 5 and
// 7, the cursor on row 9.)
void ShowClosingScreen();
