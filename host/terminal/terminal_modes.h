// The terminal modes the viewer works in, and the bytes that set them and
// give them back.
#pragma once

#include <string>

// The kitty keyboard protocol flags the viewer asks for: escape codes for
// every key (1 and 8) with press, repeat and release events (2).
constexpr int KittyKeyboardFlags = 1 | 2 | 8;

// On the alternate screen, cursor hidden, automatic wrapping off, mouse
// buttons and the wheel reported (in SGR form, for any size); then the
// question whether the terminal speaks the kitty keyboard protocol,
// followed by a request for the primary device attributes: a terminal that
// answers the second but not the first does not.
std::string EnterViewerModes();

// Switches the kitty keyboard flags on, once the terminal has answered.
std::string PushKeyboardFlags();

// Everything EnterViewerModes and PushKeyboardFlags changed, given back:
// keyboard flags (if pushed), mouse reporting, scrolling region, colours,
// wrapping, cursor, and the normal screen with the cursor where it was.
std::string LeaveViewerModes(bool keyboardFlagsPushed);
