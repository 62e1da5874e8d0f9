// What the soak holds true of every run of the viewer, checked at every
// frame the monitor shows and at the end.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "host/loader/program_loader.h"
#include "platform/sim/simulated_pc.h"

// What a run leaves that does not depend on its keys, taken from a run
// with no key but Esc: the status page while the bar is shown, text memory
// with the closing screen, and where the cursor ends.
struct ReferenceScreens {
    std::vector<uint8_t> StatusPage;
    std::vector<uint8_t> ClosingScreen;
    uint8_t CursorColumn = 0;
    uint8_t CursorRow = 0;
};

class RunChecker {
public:
    // `reference` may have empty pages; then only what one run shows of
    // itself is checked.
    explicit RunChecker(const ReferenceScreens& reference) : Reference(reference) {}

    // Records the start state that the end must give back.
    void Before(const SimulatedPc& pc);

    // A block move of the program: tells the checker when the first view
    // is on the document page.
    void OnTextMove(uint16_t offset, uint16_t count);

    // One frame as the monitor shows it, at `ns`: the CRT controller, text
    // memory and the keys waiting in the BIOS buffer. From the first view
    // to the closing screen's mode set, rows 1 to 23 of the document page
    // are a window of whole document rows within its bounds and rows 24 and
    // 25 hold document rows 24 and 25; Line Compare leaves its mode value
    // once, moves one way by at most a scan line a frame down to 368, rests
    // there, moves one way back up to 400 and returns to its mode value at
    // the mode set; the status page does not change from the slide-in to
    // the end of the slide-out; the buffer never holds more than 15 keys.
    void OnFrame(const std::array<uint8_t, CrtcRegisterCount>& crtc, const std::vector<uint8_t>& text,
                 size_t bufferKeys, int64_t ns);

    // The end: the run exited with code 0 after the whole slide cycle, the
    // buffer is empty, the cursor shape is 0C0Dh, the closing screen is the
    // reference's, and every vector and the break flag are as Before found
    // them.
    void AtEnd(const SimulatedPc& pc, const RunOutcome& outcome);

    const std::vector<std::string>& Violations() const { return Found; }

private:
    enum class Slide { Hidden, SlidingIn, Shown, SlidingOut, Reset };
    void Fail(int64_t ns, const std::string& what);
    void CheckView(const std::vector<uint8_t>& text, int64_t ns);
    void CheckSlide(uint16_t lineCompare, const std::vector<uint8_t>& text, int64_t ns);

    const ReferenceScreens& Reference;
    std::array<FarPointer, 256> VectorsBefore{};
    bool BreakCheckingBefore = false;
    bool FirstViewWritten = false;
    int PreviousView = 0;
    Slide State = Slide::Hidden;
    uint16_t LastLineCompare = 0;
    std::vector<uint8_t> StatusPage;
    std::vector<std::string> Found;
};

// The document offset whose 23 rows `page` (the document page's first
// 3,680 bytes) shows, trying `likely` first; -1 if it shows none.
int ViewOffsetOf(const uint8_t* page, int likely);
