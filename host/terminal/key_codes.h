// The PC keys behind what a terminal reports: the escape codes of the
// cursor and editing keys, the key numbers of the kitty keyboard protocol,
// and the characters of plain text.
#pragma once

#include <stdint.h>

#include "platform/sim/keyboard_model.h"

constexpr KeyId KeyLeftAlt{0x38, false};
constexpr KeyId KeyBackspace{0x0E, false};

// Modifier bits as terminals encode them (the value sent is one more).
constexpr uint8_t ShiftModifier = 0x01;
constexpr uint8_t AltModifier = 0x02;
constexpr uint8_t ControlModifier = 0x04;

// The key of the final byte of CSI 1;m X or SS3 X (A-D arrows, H Home,
// F End, E the keypad centre, P-S F1-F4).
bool KeyOfFinal(char final, KeyId& key);

// The key of CSI n ~ (1/7 Home, 2 Insert, 3 Delete, 4/8 End, 5 PgUp,
// 6 PgDn, 11-24 the function keys).
bool KeyOfTildeNumber(int number, KeyId& key);

// The key of a kitty protocol key number: the unshifted character of a text
// key, or one of the numbers of the functional keys (keypad, modifiers,
// locks, function keys F13 and up are not PC keys).
bool KeyOfKittyNumber(uint32_t number, KeyId& key);

// The key and modifiers of a byte of plain input: a character, a control
// character (Ctrl with a letter, or Enter, Tab, Backspace, Esc), or false
// for a byte no key types.
bool KeyOfByte(uint8_t byte, KeyId& key, uint8_t& modifiers);

// True for the keys that are themselves modifiers.
bool IsModifierKey(KeyId key);
