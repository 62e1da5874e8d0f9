// The viewer program on a simulated PC whose clock keeps to the real one,
// shown in the terminal it was started in and fed with that terminal's keys.
//
// The program runs unchanged (RunProgram). Its clock runs ahead of the real
// one by at most a slice; then the pacer waits for the real clock in poll(),
// reading keys and writing output meanwhile. Each vertical retrace shows
// the frame the monitor shows, at its own time. While the program only
// polls the keyboard and nothing is on its way, the port read sleeps until
// a key comes (or a second passes) and the clock jumps to the real time.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "host/viewer_file/carried_block_writer.h"
#include "platform/sim/simulated_pc.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/key_router.h"
#include "host/terminal/pen.h"
#include "host/terminal/screen_painter.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/text_screen.h"

struct LiveOutcome {
    bool Exited = false;   // the program ended through ExitToDos
    int ExitCode = 0;
    int EndingSignal = 0;  // the signal that ended the run, if one did
    std::string Why;       // why the program ended otherwise
};

class LiveSession {
public:
    LiveSession(TerminalDevice& terminal, ColourDepth depth);

    // Runs the program with DOS command tail `commandTail` and the carried
    // data `carried` (the document and texts of its viewer file), then
    // gives the terminal back and, after a normal end, writes the closing
    // screen's lines on the normal screen: its first `closingRows` rows, or
    // with -1 every row above the cursor.
    LiveOutcome Run(const std::string& commandTail, CarriedData carried, int closingRows = -1);

private:
    int64_t RealNow() const;
    void Pace(int64_t targetNs);
    int64_t IdleWait(int64_t nowNs);
    void OnFrame(int64_t retraceNs);
    void Serve(int64_t untilNs, bool stopOnKey, int64_t showUpToNs);
    bool ReadKeys(int64_t nowNs);
    bool ExpireTimers(int64_t nowNs);
    bool Route(const std::vector<TerminalInput>& inputs, int64_t nowNs);
    bool Inject(const std::vector<KeyChange>& changes);
    void ReleaseHeldBack();
    void TakeSignals();
    void Fit();
    TextScreen Compose() const;
    void Show(const TextScreen& screen);
    void Leave(bool normalEnd, int closingRows);

    TerminalDevice& Terminal;
    PenColours Colours;
    SimulatedPc Pc;
    ScreenPainter Painter;
    InputDecoder Decoder;
    KeyRouter Router;
    std::deque<KeyChange> HeldBack;  // key changes waiting for a press to be read
    int64_t StartNs = 0;
    int64_t AllowedNs = 0;
    int64_t LastFrameShown = -1;
    TextScreen Latest;
    bool HaveLatest = false;
    bool Waiting = false;  // Latest is not yet painted: the terminal was still busy
    bool TooSmall = false;
    bool FlagsPushed = false;
    int EndingSignal = 0;
};
