// The viewer's life from start-up to exit, as one fixed sequence of phases.
#pragma once

#include <stdint.h>

// Makes every view from now on the viewport between the status bar's rows
// (Program.ViewBytes), as it is from the bar's reveal to the end of
// navigation.
void EnterViewport();

// The whole run: takes the display (with 16 background colours when the
// carried block asks for them), shows the document, navigates until Esc,
// gives the display back and ends the program with exit code 0.
void RunViewer();
