/*
 * Follows one run of the viewer on the simulated PC and collects each broken rule as a timed line
 * in Found, going on after most of them. Before has to come first, since AtEnd compares the
 * vectors and the break flag with what it stored. During the run OnFrame passes the document page
 * to CheckView once OnTextMove has seen it written, and the Line Compare value to CheckSlide,
 * whose State goes from Hidden to Reset. AtEnd then judges that state and what the machine is left
 * with.
 */
#include "tests/soak/run_checks.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "document/viewport.h"
#include "host/loader/built_document.h"
#include "platform/crtc.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t LineCompareModeValue = 0x3FF;
// 400 is 25 rows of 16 scan lines and 368 is 23 rows, so a full slide crosses 32 scan lines.
constexpr uint16_t SplitOff = 400;
constexpr uint16_t SplitOn = 368;
constexpr uint16_t CursorShown = 0x0C0D;
// The last offset at which a whole window still fits; a comparison from a later one would read
// past DocumentImage.
const int LastViewOffset = DocumentImageBytes - ViewportBytes;
constexpr uint8_t SixteenLineFont = 0x0F;
constexpr uint8_t OffsetOf80Columns = 0x28;

}  // namespace

// Tries the likely offset first, as the view seldom changes between frames, then each whole row
// from the top. Where the document repeats itself the search gives the lowest match; -1 means no
// match.
int ViewOffsetOf(const uint8_t* page, int likely) {
    if (likely >= 0 && likely <= LastViewOffset && std::memcmp(page, DocumentImage + likely, ViewportBytes) == 0) {
        return likely;
    }
    for (int offset = 0; offset <= LastViewOffset; offset += RowBytes) {
        if (std::memcmp(page, DocumentImage + offset, ViewportBytes) == 0) {
            return offset;
        }
    }
    return -1;
}

void RunChecker::Fail(int64_t ns, const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "at %.3f s: ", static_cast<double>(ns) / 1e9);
    Found.push_back(at + what);
}

void RunChecker::Before(const SimulatedPc& pc) {
    VectorsBefore = pc.Vectors().All();
    BreakCheckingBefore = pc.BreakChecking();
}

void RunChecker::OnTextMove(uint16_t offset, uint16_t) {
    // Once set, the flag stays set, whatever is written later.
    FirstViewWritten |= offset == DocumentPageOffset;
}

void RunChecker::CheckView(const std::vector<uint8_t>& text, int64_t ns) {
    const uint8_t* page = text.data() + DocumentPageOffset;
    int view = ViewOffsetOf(page, PreviousView);
    if (view < 0) {
        Fail(ns, "rows 1 to 23 of the document page are no window of whole document rows within its bounds");
        return;
    }
    PreviousView = view;
    // These two rows are compared at a fixed place in the image, whatever offset the view has.
    if (std::memcmp(page + ViewportBytes, DocumentImage + ViewportBytes, FullPageBytes - ViewportBytes) != 0) {
        Fail(ns, "rows 24 and 25 of the document page are not document rows 24 and 25");
    }
}

void RunChecker::CheckSlide(uint16_t lc, const std::vector<uint8_t>& text, int64_t ns) {
    char values[64];
    std::snprintf(values, sizeof values, " (Line Compare %d after %d)", lc, LastLineCompare);
    // True for a move of one scan line either way or none, so a value may last several frames;
    // each state adds its own direction.
    bool step = lc + 1 == LastLineCompare || lc == LastLineCompare + 1 || lc == LastLineCompare;
    switch (State) {
    case Slide::Hidden:
        if (lc != LineCompareModeValue) {
            if (lc > SplitOff || lc < SplitOn) {
                Fail(ns, std::string("the split leaves its mode value for no slide value") + values);
            }
            State = Slide::SlidingIn;
            // Kept as the pattern for all later frames of the slides, and compared with the
            // reference run's only if there is one.
            StatusPage.assign(text.begin(), text.begin() + FullPageBytes);
            if (!Reference.StatusPage.empty() && StatusPage != Reference.StatusPage) {
                Fail(ns, "the status page at the slide-in is not the status bar over a cleared page");
            }
        }
        break;
    case Slide::SlidingIn:
        if (lc > LastLineCompare || !step) {
            Fail(ns, std::string("the split does not move one way, a scan line at a time, while sliding in") + values);
        }
        if (lc == SplitOn) {
            State = Slide::Shown;
        }
        break;
    case Slide::Shown:
        if (lc < SplitOn || lc == LineCompareModeValue) {
            Fail(ns, std::string("the split does not rest at 368 between the slides") + values);
        } else if (lc > SplitOn) {
            State = Slide::SlidingOut;
            if (!step) {
                Fail(ns, std::string("the split does not move a scan line at a time while sliding out") + values);
            }
        }
        break;
    case Slide::SlidingOut:
        // The mode value is accepted only straight after 400, when the bar is fully out; from 390,
        // say, it fails as a jump.
        if (lc == LineCompareModeValue && LastLineCompare == SplitOff) {
            State = Slide::Reset;
        } else if (lc < LastLineCompare || !step || lc > SplitOff) {
            Fail(ns, std::string("the split does not move one way, a scan line at a time, while sliding out") + values);
        }
        break;
    case Slide::Reset:
        if (lc != LineCompareModeValue) {
            Fail(ns, std::string("the split moves after the closing screen's mode set") + values);
        }
        break;
    }
    // Tests the state as the switch left it, so the frame that enters Reset is exempt and its text
    // memory may already hold something else.
    if (State == Slide::SlidingIn || State == Slide::Shown || State == Slide::SlidingOut) {
        if (!std::equal(StatusPage.begin(), StatusPage.end(), text.begin())) {
            Fail(ns, "the status page changed between the slides");
        }
    }
    LastLineCompare = lc;
}

void RunChecker::OnFrame(const std::array<uint8_t, CrtcRegisterCount>& crtc, const std::vector<uint8_t>& text,
                         size_t bufferKeys, int64_t ns) {
    if (bufferKeys > BiosBufferKeys) {
        Fail(ns, "the BIOS buffer holds " + std::to_string(bufferKeys) + " keys");
    }
    uint16_t lc = LineCompareOf(crtc);
    // Takes over the first frame's value, so that it is not measured against 0.
    if (State == Slide::Hidden && LastLineCompare == 0) {
        LastLineCompare = lc;
    }
    uint16_t start = DisplayStartOf(crtc);
    // CheckSlide runs last, so on the frame of the closing mode set State is still SlidingOut; the
    // mode value after a slide began is what keeps that frame from being checked as a view.
    bool viewing = State != Slide::Reset && FirstViewWritten && !(State != Slide::Hidden && lc == LineCompareModeValue);
    if (viewing) {
        if (start != DocumentPageStart || (crtc[CrtcMaximumScanLine] & MaximumScanLineHeight) != SixteenLineFont ||
            crtc[CrtcOffset] != OffsetOf80Columns) {
            Fail(ns, "the display does not show the document page in whole 80-column rows of 16 scan lines");
        } else {
            CheckView(text, ns);
        }
    }
    CheckSlide(lc, text, ns);
}

void RunChecker::AtEnd(const SimulatedPc& pc, const RunOutcome& outcome) {
    int64_t ns = pc.Now();
    // Stops here, because an unfinished run has had no chance to give anything back.
    if (!outcome.Exited) {
        Fail(ns, "the run did not exit: " + outcome.Why);
        return;
    }
    if (pc.ExitCode() != 0) {
        Fail(ns, "exit code " + std::to_string(pc.ExitCode()));
    }
    // The mode set may come after the last frame seen, so SlidingOut also passes if the register
    // itself now holds the mode value.
    if (State != Slide::Reset && !(State == Slide::SlidingOut && pc.LineCompare() == LineCompareModeValue)) {
        Fail(ns, "the run ended without the whole slide cycle and the mode set");
    }
    if (!pc.Keys().BufferEmpty()) {
        Fail(ns, std::to_string(pc.Keys().BufferContents().size()) + " keys left in the BIOS buffer");
    }
    if (pc.CursorShape() != CursorShown) {
        Fail(ns, "the cursor shape is not 0C0Dh");
    }
    if (!Reference.ClosingScreen.empty() &&
        (Reference.ClosingScreen != pc.TextMemory() ||
         pc.CursorColumn() != Reference.CursorColumn || pc.CursorRow() != Reference.CursorRow)) {
        Fail(ns, "the closing screen differs from the reference run's");
    }
    for (int vector = 0; vector < 256; ++vector) {
        if (pc.Vectors().Get(static_cast<uint8_t>(vector)) != VectorsBefore[vector]) {
            char what[64];
            std::snprintf(what, sizeof what, "interrupt %02Xh is not given back", vector);
            Fail(ns, what);
        }
    }
    if (pc.BreakChecking() != BreakCheckingBefore) {
        Fail(ns, "DOS break checking is not given back");
    }
}
