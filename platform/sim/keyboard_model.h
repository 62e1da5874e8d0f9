// The simulated keyboard: the keys a script presses and releases at virtual
// times, the bytes the keyboard controller then delivers to port 60h (scan
// code set 1, E0h prefix for the grey keys, typematic repeat of the key held
// last), and the BIOS side of it: the interrupt 9 handler's translation into
// the 15-key BIOS keyboard buffer, which drops what overflows.
#pragma once

#include <stdint.h>

#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard.h"

struct KeyId {
    uint8_t Code;   // set 1 make code
    bool Extended;  // sent with the E0h prefix (the grey keys)
};

// The keys the viewer acts on have the make codes it reads
// (platform/keyboard.h); the others are named here only.
constexpr KeyId KeyEsc{ScanEsc, false};
constexpr KeyId KeyTab{0x0F, false};
constexpr KeyId KeyEnter{0x1C, false};
constexpr KeyId KeyControl{0x1D, false};
constexpr KeyId KeyLeftShift{0x2A, false};
constexpr KeyId KeyC{0x2E, false};
constexpr KeyId KeyRightShift{0x36, false};
constexpr KeyId KeyAlt{0x38, false};
constexpr KeyId KeySpace{0x39, false};
constexpr KeyId KeyScrollLock{0x46, false};
constexpr KeyId KeyKeypadCentre{0x4C, false};
constexpr KeyId KeyRightControl{KeyControl.Code, true};
constexpr KeyId KeyRightAlt{KeyAlt.Code, true};
constexpr KeyId KeyGreyInsert{0x52, true};
constexpr KeyId KeyGreyDelete{0x53, true};
constexpr KeyId KeyHome{ScanHome, false};
constexpr KeyId KeyUp{ScanUp, false};
constexpr KeyId KeyPgUp{ScanPgUp, false};
constexpr KeyId KeyLeft{0x4B, false};
constexpr KeyId KeyRight{0x4D, false};
constexpr KeyId KeyEnd{ScanEnd, false};
constexpr KeyId KeyDown{ScanDown, false};
constexpr KeyId KeyPgDn{ScanPgDn, false};
constexpr KeyId KeyGreyHome{ScanHome, true};
constexpr KeyId KeyGreyUp{ScanUp, true};
constexpr KeyId KeyGreyPgUp{ScanPgUp, true};
constexpr KeyId KeyGreyLeft{KeyLeft.Code, true};
constexpr KeyId KeyGreyRight{KeyRight.Code, true};
constexpr KeyId KeyGreyEnd{ScanEnd, true};
constexpr KeyId KeyGreyDown{ScanDown, true};
constexpr KeyId KeyGreyPgDn{ScanPgDn, true};
// Pause/Break; with Ctrl held it is Ctrl-Break.
constexpr KeyId KeyBreak{KeyScrollLock.Code, true};

// Time between the bytes of one multi-byte scan code sequence.
constexpr int64_t KeyboardByteGapNs = 1000000;
constexpr int64_t DefaultTypematicDelayNs = 500000000;
constexpr int64_t DefaultTypematicPeriodNs = 91743119;  // 10.9 a second
constexpr size_t BiosBufferKeys = 15;

// The key that types `character` on the keyboard (the characters of the
// make codes 01h-39h), and whether Shift is needed for it; false if no key
// types it.
bool FindCharacterKey(char character, KeyId& key, bool& shifted);

class KeyboardModel {
public:
    // One byte that the controller delivers at a time.
    struct Delivery {
        int64_t TimeNs;
        uint8_t Byte;
    };
    // What the BIOS interrupt 9 handler made of a delivered byte.
    enum class Effect { None, Stored, Dropped, ControlBreak, ControlC };

    // Scripting: the user's hand.
    void Press(KeyId key, int64_t atNs);
    void Release(KeyId key, int64_t atNs);
    void Tap(KeyId key, int64_t atNs, int64_t holdNs = 50000000);
    // A press let go of as soon as a read of port 60h has found its make
    // code there: the shortest press that the program, whenever it looks,
    // sees once. Another press or release of the key takes its place.
    void PressUntilRead(KeyId key, int64_t atNs);
    // True while a key pressed until read is down and not yet read.
    bool AwaitingRead() const { return !ReadReleases.empty(); }
    // Types `text` (letters, digits, space, "\r" for Enter), one tap per
    // character, a character every `everyNs`.
    void Type(const std::string& text, int64_t atNs, int64_t everyNs = 100000000);
    void SetTypematic(int64_t delayNs, int64_t periodNs);

    // The controller: the time of the next byte (INT64_MAX if none) and
    // taking it.
    int64_t NextDeliveryNs();
    Delivery TakeDelivery();

    // True when nothing is on its way: no press or release scheduled, no
    // byte waiting to be delivered, no key repeating.
    bool Quiet() const { return Actions.empty() && Bytes.empty() && !Repeating; }

    // Port 60h: the last byte delivered.
    uint8_t Latch() const { return LatchValue; }
    // The program read port 60h at `nowNs`: a key pressed until read whose
    // make code has been delivered is let go of now.
    void NoteLatchRead(int64_t nowNs);
    void SetLatch(uint8_t byte) { LatchValue = byte; }

    // The BIOS interrupt 9 handler, run on each delivered byte.
    Effect Interpret(uint8_t byte);

    // The BIOS keyboard buffer.
    bool BufferEmpty() const { return Buffer.empty(); }
    uint16_t BufferPeek() const { return Buffer.front(); }
    uint16_t BufferTake();
    const std::deque<uint16_t>& BufferContents() const { return Buffer; }
    int DroppedKeys() const { return Dropped; }

private:
    struct Action {
        int64_t TimeNs;
        KeyId Key;
        bool Down;
    };
    void Schedule(int64_t atNs, KeyId key, bool down);
    void Perform(const Action& action);
    void PerformNext();
    uint16_t BiosCode(uint8_t code, bool extended) const;

    struct ReadRelease {
        KeyId Key;
        bool Delivered = false;  // its make code has reached port 60h
    };
    void Forget(KeyId key);

    std::vector<Action> Actions;  // kept sorted by time, ties in script order
    std::vector<ReadRelease> ReadReleases;  // keys pressed until read, in press order
    bool PrefixDelivered = false;  // the byte delivered last was E0h
    std::deque<Delivery> Bytes;   // in time order
    int64_t LastByteNs = INT64_MIN / 2;  // when the latest byte was sent
    bool Repeating = false;
    KeyId RepeatKey{0, false};
    int64_t NextRepeatNs = 0;
    int64_t TypematicDelayNs = DefaultTypematicDelayNs;
    int64_t TypematicPeriodNs = DefaultTypematicPeriodNs;

    uint8_t LatchValue = 0x9C;  // the break code of Enter, as a shell leaves it
    bool PrefixSeen = false;
    bool ShiftDown = false;
    bool ControlDown = false;
    bool AltDown = false;
    std::deque<uint16_t> Buffer;
    int Dropped = 0;
};
