/*
 * Looks up the PC key, a make code with its extended flag, for four ways a terminal names one: the
 * final letter of a sequence, the number before a tilde, a kitty key number and a plain byte.
 * These lookups keep no state, and each returns false when it finds no key, so the caller has to
 * test the result before using the key.
 */
#include "host/terminal/key_codes.h"

namespace {

// F1-F10 are make codes 3Bh-44h, F11 and F12 57h and 58h.
KeyId FunctionKey(int number) {
    // 5 gives 3Fh and 11 gives 57h. The number is not checked; the callers here pass 1 to 12.
    return number <= 10 ? KeyId{static_cast<uint8_t>(0x3A + number), false}
                        : KeyId{static_cast<uint8_t>(0x57 + number - 11), false};
}

// A keypad digit has a second number as a cursor key, and both lead to the same make code: 57400
// and 57424 are 4Fh.
struct KittyKey {
    uint32_t Number;
    KeyId Key;
};

// The kitty numbers of the keys of the PC keyboard that send no text.
constexpr KittyKey KittyKeys[] = {
    {57358, {0x3A, false}},  // Caps Lock
    {57359, {0x46, false}},  // Scroll Lock
    {57360, {0x45, false}},  // Num Lock
    {57362, KeyBreak},       // Pause, which with Ctrl is Break
    {57399, {0x52, false}}, {57400, {0x4F, false}}, {57401, {0x50, false}}, {57402, {0x51, false}},
    {57403, {0x4B, false}}, {57404, {0x4C, false}}, {57405, {0x4D, false}}, {57406, {0x47, false}},
    {57407, {0x48, false}}, {57408, {0x49, false}},  // keypad 0-9
    {57409, {0x53, false}},  // keypad decimal point
    {57410, {0x35, true}},   // keypad divide
    {57411, {0x37, false}},  // keypad multiply
    {57412, {0x4A, false}},  // keypad minus
    {57413, {0x4E, false}},  // keypad plus
    {57414, {0x1C, true}},   // keypad Enter
    {57417, {0x4B, false}}, {57418, {0x4D, false}}, {57419, KeyUp}, {57420, KeyDown},
    {57421, KeyPgUp}, {57422, KeyPgDn}, {57423, KeyHome}, {57424, KeyEnd},
    {57425, {0x52, false}}, {57426, {0x53, false}}, {57427, {0x4C, false}},  // keypad cursor keys
    {57441, KeyLeftShift}, {57442, KeyControl}, {57443, KeyLeftAlt},
    {57447, KeyRightShift}, {57448, KeyRightControl}, {57449, KeyRightAlt},
};

}  // namespace

bool KeyOfFinal(char final, KeyId& key) {
    switch (final) {
    case 'A': key = KeyGreyUp; return true;
    case 'B': key = KeyGreyDown; return true;
    case 'C': key = KeyGreyRight; return true;
    case 'D': key = KeyGreyLeft; return true;
    case 'H': key = KeyGreyHome; return true;
    case 'F': key = KeyGreyEnd; return true;
    case 'E': key = KeyKeypadCentre; return true;
    case 'P': case 'Q': case 'R': case 'S': key = FunctionKey(final - 'P' + 1); return true;
    default: return false;
    }
}

bool KeyOfTildeNumber(int number, KeyId& key) {
    switch (number) {
    case 1: case 7: key = KeyGreyHome; return true;
    case 2: key = KeyGreyInsert; return true;
    case 3: key = KeyGreyDelete; return true;
    case 4: case 8: key = KeyGreyEnd; return true;
    case 5: key = KeyGreyPgUp; return true;
    case 6: key = KeyGreyPgDn; return true;
    // The numbering skips 16 and 22, so the amount to subtract grows after each gap: 15 is F5, 17
    // is F6, 21 is F10 and 23 is F11.
    case 11: case 12: case 13: case 14: case 15: key = FunctionKey(number - 10); return true;
    case 17: case 18: case 19: case 20: case 21: key = FunctionKey(number - 11); return true;
    case 23: case 24: key = FunctionKey(number - 12); return true;
    default: return false;
    }
}

bool KeyOfKittyNumber(uint32_t number, KeyId& key) {
    switch (number) {
    case 9: key = KeyTab; return true;
    case 13: key = KeyEnter; return true;
    case 27: key = KeyEsc; return true;
    case 127: key = KeyBackspace; return true;
    default: break;
    }
    if (number > 0x20 && number < 0x7F) {
        bool shifted = false;
        // The shift state is dropped: the number names the key, and the modifiers come in a field
        // of their own.
        return FindCharacterKey(static_cast<char>(number), key, shifted);
    }
    if (number == 0x20) {
        key = KeyId{0x39, false};
        return true;
    }
    for (const KittyKey& entry : KittyKeys) {
        if (entry.Number == number) {
            key = entry.Key;
            return true;
        }
    }
    return false;
}

bool KeyOfByte(uint8_t byte, KeyId& key, uint8_t& modifiers) {
    modifiers = 0;
    switch (byte) {
    case 0x09: key = KeyTab; return true;
    case 0x0D: key = KeyEnter; return true;
    case 0x1B: key = KeyEsc; return true;
    case 0x08: case 0x7F: key = KeyBackspace; return true;
    case 0x00: key = KeyId{0x39, false}; modifiers = ControlModifier; return true;
    default: break;
    }
    if (byte >= 0x01 && byte <= 0x1A) {
        bool shifted = false;
        modifiers = ControlModifier;
        // 03h becomes 'a' + 3 - 1, which is 'c', so it is Ctrl+C.
        return FindCharacterKey(static_cast<char>('a' + byte - 1), key, shifted);
    }
    if (byte >= 0x20 && byte < 0x7F) {
        bool shifted = false;
        if (!FindCharacterKey(static_cast<char>(byte), key, shifted)) {
            return false;
        }
        modifiers = shifted ? ShiftModifier : 0;
        return true;
    }
    // 1Ch to 1Fh and everything from 7Fh up that the switch did not take end here, so the bytes of
    // a non-ASCII UTF-8 character type nothing.
    return false;
}

bool IsModifierKey(KeyId key) {
    // Extended is left out of the comparison so that right Ctrl and right Alt, which share the
    // codes of the left keys, count too.
    return key.Code == KeyLeftShift.Code || key.Code == KeyRightShift.Code || key.Code == KeyControl.Code ||
           key.Code == KeyLeftAlt.Code;
}
