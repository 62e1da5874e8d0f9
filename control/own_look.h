// The document's own look, as its carried block asks for it: its colours,
// its font or its code page's, two character maps, 8-dot cells. Set once,
// before the first view; the closing screen's mode set gives the BIOS's
// own back. A viewer whose block asks for none (the project's own) is
// built with no_own_look.cpp, which sets nothing and costs nothing.
#pragma once

void ShowOwnLook();
