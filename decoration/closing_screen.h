// The closing screen: standard text mode 3 with the viewer's title, the
// credits and the switch hint, the cursor left below them for the shell.
#pragma once

// Clears, resets the display to text mode 3 and draws the five closing
// texts from column 1 of rows 1, 3, 4, 5 and 7; leaves the cursor at
// column 1, row 9.
void ShowClosingScreen();
