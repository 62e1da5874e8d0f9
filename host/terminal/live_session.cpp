#include "host/terminal/live_session.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <climits>

#include "host/loader/program_loader.h"
#include "host/terminal/line_text.h"
#include "host/terminal/signal_guard.h"
#include "host/terminal/size_notice.h"
#include "host/terminal/terminal_modes.h"

namespace {

// How far the program's clock may run ahead of the real one before the
// pacer waits for the real one again.
constexpr int64_t SliceNs = 2000000;
// The longest sleep of the idle program.
constexpr int64_t IdleNapNs = 1000000000;

int64_t Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr int64_t FirstRetraceNs = RetraceStartLine * LineNs;

int64_t NextRetraceAfter(int64_t ns) {
    if (ns < FirstRetraceNs) {
        return FirstRetraceNs;
    }
    return FirstRetraceNs + ((ns - FirstRetraceNs) / FrameNs + 1) * FrameNs;
}

// The last retrace at or before `ns`, or -1.
int64_t RetraceAtOrBefore(int64_t ns) {
    if (ns < FirstRetraceNs) {
        return -1;
    }
    return FirstRetraceNs + (ns - FirstRetraceNs) / FrameNs * FrameNs;
}

}  // namespace

LiveSession::LiveSession(TerminalDevice& terminal, ColourDepth depth)
    : Terminal(terminal), Colours(depth), Painter(depth) {}

int64_t LiveSession::RealNow() const {
    return Monotonic() - StartNs;
}

TextScreen LiveSession::Compose() const {
    std::array<uint8_t, CrtcRegisterCount> crtc{};
    for (int index = 0; index < CrtcRegisterCount; ++index) {
        crtc[index] = Pc.Crtc(static_cast<uint8_t>(index));
    }
    return ComposeScreen(crtc, Pc.TextMemory(), (Pc.AttributeMode() & AttributeModeBlink) != 0);
}

void LiveSession::Show(const TextScreen& screen) {
    Latest = screen;
    HaveLatest = true;
    if (TooSmall) {
        return;
    }
    if (Terminal.HasQueued()) {
        Waiting = true;  // painted once the terminal has taken what it has
        return;
    }
    Waiting = false;
    std::string out;
    Painter.Paint(screen, out);
    if (!out.empty()) {
        Terminal.Send(out);
    }
}

// Places the screen in the middle of the terminal, or says what size is
// needed; either way everything is drawn afresh.
void LiveSession::Fit() {
    int columns = TextColumns, rows = TextRows;
    Terminal.Size(columns, rows);
    TooSmall = !FitsScreen(columns, rows);
    if (TooSmall) {
        Terminal.Send(SizeNotice(columns, rows));
        Painter.Reset(0, 0);
        return;
    }
    Painter.Reset((rows - TextRows) / 2, (columns - TextColumns) / 2);
    if (HaveLatest) {
        Show(Latest);
    }
}

void LiveSession::TakeSignals() {
    int signal = SignalGuard::TakeEndingSignal();
    if (signal != 0) {
        EndingSignal = signal;
        throw ProgramTerminated("ended by signal " + std::to_string(signal));
    }
    if (SignalGuard::TakeResize()) {
        Fit();
    }
}

// Hands the key changes to the simulated keyboard. A press held until
// the program reads it holds back every change after it until it is read,
// as a typist's next key comes after the one before: so that no press is
// lost behind another while the program is not looking.
bool LiveSession::Inject(const std::vector<KeyChange>& changes) {
    HeldBack.insert(HeldBack.end(), changes.begin(), changes.end());
    ReleaseHeldBack();
    return !changes.empty();
}

void LiveSession::ReleaseHeldBack() {
    while (!HeldBack.empty() && !Pc.Keys().AwaitingRead()) {
        const KeyChange change = HeldBack.front();
        HeldBack.pop_front();
        int64_t at = std::max(change.TimeNs, Pc.Now());
        if (change.UntilRead) {
            Pc.Keys().PressUntilRead(change.Key, at);
        } else if (change.Down) {
            Pc.Keys().Press(change.Key, at);
        } else {
            Pc.Keys().Release(change.Key, at);
        }
    }
}

bool LiveSession::Route(const std::vector<TerminalInput>& inputs, int64_t nowNs) {
    std::vector<KeyChange> changes;
    for (const TerminalInput& input : inputs) {
        switch (input.What) {
        case TerminalInput::Kind::Key:
            Router.OnKey(input.Key, nowNs, changes);
            break;
        case TerminalInput::Kind::KeyboardFlags:
            if (!FlagsPushed) {
                Terminal.Send(PushKeyboardFlags());
                FlagsPushed = true;
                SignalGuard::SetFlagsPushed(true);
                Decoder.ReportEvents(true);
            }
            break;
        case TerminalInput::Kind::DeviceAttributes:
            break;
        }
    }
    return Inject(changes);
}

bool LiveSession::ReadKeys(int64_t nowNs) {
    std::string bytes;
    if (!Terminal.Read(bytes)) {
        EndingSignal = SIGHUP;  // the terminal is gone
        throw ProgramTerminated("the terminal has gone away");
    }
    std::vector<TerminalInput> inputs;
    Decoder.Feed(bytes, nowNs, inputs);
    return Route(inputs, nowNs);
}

bool LiveSession::ExpireTimers(int64_t nowNs) {
    std::vector<TerminalInput> inputs;
    Decoder.Expire(nowNs, inputs);
    bool keys = Route(inputs, nowNs);
    std::vector<KeyChange> changes;
    Router.Expire(nowNs, changes);
    return Inject(changes) || keys;
}

// Waits until the real clock reaches `untilNs` (or, with `stopOnKey`, a key
// comes), looking at least once at the terminal. Meanwhile it shows the
// frames of retraces up to `showUpToNs` as their time comes, reads keys,
// releases keys whose time has come, writes what the terminal will take and
// acts on signals.
void LiveSession::Serve(int64_t untilNs, bool stopOnKey, int64_t showUpToNs) {
    bool looked = false;
    for (;;) {
        int64_t now = RealNow();
        int64_t due = RetraceAtOrBefore(std::min(now, showUpToNs));
        if (due > Pc.Now() && SimulatedPc::FrameAt(due) > LastFrameShown) {
            LastFrameShown = SimulatedPc::FrameAt(due);
            Show(Compose());
        }
        if (ExpireTimers(now) && stopOnKey) {
            return;
        }
        if (looked && now >= untilNs) {
            return;
        }
        int64_t wakeAt = std::min({untilNs, Decoder.Deadline(), Router.Deadline()});
        int64_t nextFrame = NextRetraceAfter(std::max(now, Pc.Now()));
        if (nextFrame <= showUpToNs) {
            wakeAt = std::min(wakeAt, nextFrame);
        }
        int64_t wait = std::max<int64_t>(0, wakeAt - now);
        timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
        pollfd fds[2] = {{Terminal.Fd(), static_cast<short>(POLLIN | (Terminal.HasQueued() ? POLLOUT : 0)), 0},
                         {SignalGuard::WakeFd(), POLLIN, 0}};
        int ready = ppoll(fds, 2, &timeout, nullptr);
        looked = true;
        if (ready <= 0) {
            continue;
        }
        if (fds[1].revents & POLLIN) {
            TakeSignals();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (ReadKeys(RealNow()) && stopOnKey) {
                return;
            }
        }
        if ((fds[0].revents & POLLOUT) && Terminal.Flush() && Waiting && HaveLatest) {
            Show(Latest);
        }
    }
}

// Once the real clock has caught up with the step's target, the program
// may run a slice ahead before it is paced again.
void LiveSession::Pace(int64_t targetNs) {
    ReleaseHeldBack();
    if (targetNs <= AllowedNs) {
        return;
    }
    Serve(targetNs, false, targetNs);
    AllowedNs = std::max(RealNow(), targetNs) + SliceNs;
}

void LiveSession::OnFrame(int64_t retraceNs) {
    int64_t frame = SimulatedPc::FrameAt(retraceNs);
    if (frame <= LastFrameShown) {
        return;
    }
    LastFrameShown = frame;
    if (retraceNs + FrameNs <= RealNow()) {
        return;  // catching up: a later frame is already due
    }
    Show(Compose());
}

// The program is polling the keyboard and nothing is on its way: nothing
// it shows can change until a key comes. The frame showing the state it is
// in goes out at the next retrace, then the wait lasts until a key.
int64_t LiveSession::IdleWait(int64_t nowNs) {
    bool changed = !HaveLatest || Waiting || Compose() != Latest;
    if (changed) {
        int64_t retrace = NextRetraceAfter(nowNs);
        Serve(retrace, true, retrace);
    } else {
        Serve(nowNs + IdleNapNs, true, nowNs);
    }
    return std::max<int64_t>(0, RealNow() - nowNs);
}

void LiveSession::Leave(bool normalEnd, int closingRows) {
    Terminal.Drain(500);
    Terminal.Send(LeaveViewerModes(FlagsPushed));
    const int rows = closingRows < 0 ? Pc.CursorRow() - 1 : closingRows;
    if (normalEnd && rows > 0) {
        Terminal.Send(ClosingLines(Pc.TextMemory(), rows, Colours));
    }
    Terminal.Drain(1000);
    Terminal.Restore();
    SignalGuard::Disarm();
}

LiveOutcome LiveSession::Run(const std::string& commandTail, CarriedData carried, int closingRows) {
    Pc.SetCommandTail(commandTail);
    Painter.SetCodePage(carried.CodePage);
    Pc.LoadCarried(std::move(carried.Block), std::move(carried.Document));
    Pc.RecordTrace(false);
    Pc.SetPacer([this](int64_t targetNs) { Pace(targetNs); });
    Pc.WatchFrames([this](int64_t retraceNs) { OnFrame(retraceNs); });
    Pc.SetIdleWait([this](int64_t nowNs) { return IdleWait(nowNs); });
    Terminal.Send(EnterViewerModes());
    Fit();
    StartNs = Monotonic();
    RunOutcome run = RunProgram(Pc);
    LiveOutcome outcome;
    outcome.Exited = run.Exited;
    outcome.ExitCode = Pc.ExitCode();
    outcome.EndingSignal = EndingSignal;
    outcome.Why = run.Why;
    Leave(run.Exited, closingRows);
    return outcome;
}
