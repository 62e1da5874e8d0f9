// The simulated PC: the machine the viewer runs on in the host build.
//
// A model, not a mock. It keeps the hardware state the viewer relies on as a
// real VGA PC does, one device a model of its own: the VGA (vga.h: text
// memory, the CRT controller, the attribute controller, the colour or
// monochrome ports), the video BIOS and its data area (video_bios.h), the
// keyboard controller and the BIOS keyboard buffer (keyboard_model.h) and
// service (keyboard_bios.h), the wait of the system BIOS (system_bios.h),
// DOS (dos_model.h), the Windows side of a DOS box (windows_multiplex.h),
// the interrupt vector table and where a break goes (break_delivery.h).
// This board wires them to the program's calls, moves a virtual clock only
// when the program does something (frame_timing.h), and records an ordered
// trace of what the program did.
#pragma once

#include <stdint.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/bios_data_area.h"
#include "platform/sim/break_delivery.h"
#include "platform/sim/dos_model.h"
#include "platform/sim/frame_timing.h"
#include "platform/sim/interrupt_vectors.h"
#include "platform/sim/keyboard_model.h"
#include "platform/sim/trace.h"
#include "platform/sim/vga.h"
#include "platform/sim/video_bios.h"
#include "platform/sim/video_modes.h"
#include "platform/sim/windows_multiplex.h"

// What one step of the program costs on the virtual clock.
struct MachineCosts {
    int64_t PortAccessNs = 1000;
    int64_t InterruptNs = 5000;
    int64_t TextByteNs = 250;
};

// Thrown from inside the program's run when the virtual clock passes the
// run's time limit (a program that never ends, or waits for a key that the
// script never sends).
struct SimulationTimeLimit : std::runtime_error {
    SimulationTimeLimit() : std::runtime_error("the program ran past the simulation's time limit") {}
};

// Thrown by ExitToDos: the program has ended, nothing after the call runs.
// Not an std::exception, so that only the program loader takes it.
struct ProgramExit {
    uint8_t Code;
};

// Called as the virtual clock moves, so that a live front end can keep the
// clock in step with real time and feed in keys. `targetNs` is where the
// clock is about to go.
using ClockPacer = std::function<void(int64_t targetNs)>;

// Called at the start of every vertical retrace, with the clock at that
// moment, so that a live front end can show each frame the monitor shows.
using FrameWatch = std::function<void(int64_t retraceNs)>;

// Called when the program reads port 60h while the keyboard is quiet (no
// key held or on its way, the BIOS buffer empty). Returns how much longer
// than a port access the read takes: a live front end sleeps there until a
// key comes and brings the clock up to real time in one step. The program
// cannot tell, as nothing it could see happens meanwhile.
using IdleWait = std::function<int64_t(int64_t nowNs)>;

class SimulatedPc {
public:
    SimulatedPc();
    SimulatedPc(const SimulatedPc&) = delete;
    SimulatedPc& operator=(const SimulatedPc&) = delete;

    // ---- scripting, for tests and front ends
    void SetCommandTail(const std::string& tail);
    // The program's path, as DOS 3 and later put it after the environment
    // block ("C:\TOLV_NFO.EXE" unless set); "" for none, as DOS 2 puts.
    void SetProgramPath(const std::string& path);
    // The screen the program starts on, as the shell left it: the BIOS
    // mode set of `mode`, then, unless `fontLoad` is 0, the font load of
    // interrupt 10h with AX = fontLoad (1112h: 50 rows, as MODE CON
    // LINES=50 leaves it).
    void SetStartMode(uint8_t mode, uint16_t fontLoad = 0);
    void SetCursor(uint8_t column, uint8_t row);       // both from 1
    void SetCursorShape(uint16_t shape);
    void SetCell(uint16_t offset, uint8_t character, uint8_t attribute);
    void SetTimeLimit(int64_t ns) { TimeLimitNs = ns; }
    void SetCosts(const MachineCosts& costs) { Costs = costs; }
    void SetPacer(ClockPacer pacer) { Pacer = std::move(pacer); }
    void RecordFrames(bool on) { FramesOn = on; }
    void WatchFrames(FrameWatch watch) { FrameHook = std::move(watch); }
    void SetIdleWait(IdleWait wait) { IdleHook = std::move(wait); }
    // The trace is on unless switched off; a live run of hours keeps none.
    void RecordTrace(bool on) { TraceOn = on; }
    // Called on every text memory block move, before it lands.
    using TextMoveWatch = std::function<void(uint16_t offset, const uint8_t* source, uint16_t count)>;
    void WatchTextMoves(TextMoveWatch watch) { TextWatch = std::move(watch); }
    // Sets the last byte the keyboard controller delivered before the run.
    void SetKeyboardLatch(uint8_t scanCode) { Keyboard.SetLatch(scanCode); }
    KeyboardModel& Keys() { return Keyboard; }
    // Puts a viewer file's carried block and document into the program's
    // memory, where the DOS start-up code leaves them.
    void LoadCarried(std::vector<uint8_t> block, std::vector<uint8_t> document) {
        Dos.LoadCarried(std::move(block), std::move(document));
    }
    bool HasCarried() const { return Dos.HasCarried(); }
    const std::vector<uint8_t>& CarriedDocument() const { return Dos.Document(); }
    const KeyboardModel& Keys() const { return Keyboard; }
    // DOS break checking (BREAK ON or OFF) before the program.
    void SetBreakChecking(bool on) { Dos.SetBreakChecking(on); }
    // The vectors before the program, to read or change.
    InterruptVectorTable& Vectors() { return VectorTable; }
    // DOS loading the program: its PSP keeps interrupts 22h to 24h as they
    // are now, for the exit to put back. Once, before the program starts.
    void StartProgram();

    // ---- the machine as the program sees it (platform/sim/machine.cpp)
    uint8_t PortIn(uint16_t port);
    void PortOut(uint16_t port, uint8_t value);
    void TextMove(uint16_t offset, const uint8_t* source, uint16_t count);
    // Throws std::out_of_range for a range past the document's end, which
    // a DOS program would read as whatever memory lies there.
    void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count);
    const uint8_t* CarriedBlock() const { return Dos.CarriedBlock(); }
    void VideoBios(Registers& registers);
    void VideoBiosAt(Registers& registers, const uint8_t* table);
    void KeyboardBios(Registers& registers);
    void SystemBios(Registers& registers);
    void Multiplex(Registers& registers);
    const uint8_t* CommandTail() const { return Dos.CommandTail(); }
    uint8_t EnvironmentByte(uint16_t offset) const { return Dos.EnvironmentByte(offset); }
    void DosCall(Registers& registers);
    FarPointer GetVector(uint8_t vector);
    void SetVector(uint8_t vector, FarPointer handler);
    [[noreturn]] void ExitToDos(uint8_t code);

    // ---- observation
    int64_t Now() const { return NowNs; }
    const std::vector<TraceEvent>& Trace() const { return Events; }
    const std::vector<DisplaySnapshot>& Frames() const { return FrameList; }
    DisplaySnapshot Display() const;
    const std::vector<uint8_t>& TextMemory() const { return Vga.Text; }
    uint8_t Crtc(uint8_t index) const { return Vga.Crtc.Register(index); }
    uint8_t AttributeMode() const { return Vga.Attribute.ModeControl(); }
    const ColourPathModel& ColourPath() const { return Vga.Colours; }
    const FontModel& Characters() const { return Vga.Fonts; }
    uint16_t LineCompare() const;
    uint16_t DisplayStart() const;
    uint8_t VideoMode() const { return Video.Data().Byte(BdaVideoMode); }
    const BiosDataArea& BiosData() const { return Video.Data(); }
    const InterruptVectorTable& Vectors() const { return VectorTable; }
    bool BreakChecking() const { return Dos.BreakChecking(); }
    // Whether the CRT controller answers at 3D4h (colour) or 3B4h, and
    // where text memory appears to the processor.
    bool ColourPorts() const { return Vga.ColourPorts(); }
    TextWindow MemoryWindow() const { return Vga.Window(); }
    uint8_t CursorColumn() const { return Video.Column() + 1; }
    uint8_t CursorRow() const { return Video.Row() + 1; }
    uint16_t CursorShape() const { return Video.Shape(); }
    bool Exited() const { return Dos.Exited(); }
    uint8_t ExitCode() const { return Dos.ExitCode(); }
    // Whether Ctrl-Break and Ctrl-C are held off now: both break vectors
    // lead to the program's handler and DOS break checking is off.
    bool BreakHeld() const {
        return VectorTable.Get(VectorControlBreak) == ProgramIgnoringHandler &&
               VectorTable.Get(VectorControlC) == ProgramIgnoringHandler && !Dos.BreakChecking();
    }
    // The DOS box's Windows side: whether the program holds the critical
    // section (its begin and end calls nest), and whether it asked for the
    // focus.
    bool InCriticalSection() const { return Windows.InCriticalSection(); }
    bool FocusRequested() const { return Windows.FocusRequested(); }
    // The scan line being drawn (0 to 448) and the frame number at `ns`.
    static int LineAt(int64_t ns) { return ::LineAt(ns); }
    static int64_t FrameAt(int64_t ns) { return ::FrameAt(ns); }
    // True when `ns` lies inside a vertical retrace pulse.
    static bool InRetrace(int64_t ns) { return ::InRetrace(ns); }

    // Moves the virtual clock on by `ns`, delivering keys and taking frames
    // on the way.
    void Advance(int64_t ns);

private:
    void Record(TraceKind kind, uint16_t number, uint16_t value, uint16_t bx = 0, uint16_t cx = 0,
                uint16_t dx = 0);
    void OnKeyboardByte(const KeyboardModel::Delivery& delivery);

    int64_t NowNs = 0;
    int64_t TimeLimitNs = INT64_MAX;
    MachineCosts Costs;
    ClockPacer Pacer;
    FrameWatch FrameHook;
    IdleWait IdleHook;
    TextMoveWatch TextWatch;

    VgaModel Vga;
    VideoBiosModel Video;
    KeyboardModel Keyboard;
    DosModel Dos;
    WindowsModel Windows;
    InterruptVectorTable VectorTable;

    bool FramesOn = false;
    bool TraceOn = true;
    int64_t NextRetraceNs;
    std::vector<DisplaySnapshot> FrameList;
    std::vector<TraceEvent> Events;
};

// The simulated PC that platform/sim/machine.cpp hands the program's calls to.
SimulatedPc& ActivePc();
void SetActivePc(SimulatedPc* pc);
