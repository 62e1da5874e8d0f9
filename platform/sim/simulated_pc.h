// The simulated PC: the machine the viewer runs on in the host build.
//
// A model, not a mock. It keeps the hardware state the viewer relies on as a
// real VGA PC does (text memory, the CRT controller as an index and its
// registers with the write protection of registers 0 to 7, at the colour or
// the monochrome ports as the mode selects, the retrace of a 70 Hz frame,
// the keyboard controller and the BIOS keyboard buffer, the BIOS data area,
// the interrupt vector table, the BIOS and DOS services), moves a virtual
// clock only when the program does something, and records an ordered trace
// of what the program did.
#pragma once

#include <stdint.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/bios_data_area.h"
#include "platform/sim/interrupt_vectors.h"
#include "platform/sim/keyboard_model.h"
#include "platform/sim/video_modes.h"

// Frame timing of text mode 3: 449 lines of 31.778 us, 70.09 frames a
// second; the vertical retrace pulse starts on line 412 and ends at the
// start of line 414.
constexpr int64_t LineNs = 31778;
constexpr int LinesPerFrame = 449;
constexpr int64_t FrameNs = LineNs * LinesPerFrame;
constexpr int DisplayedLines = 400;
constexpr int RetraceStartLine = 412;
constexpr int RetraceEndLine = 414;
// Of each line's 100 character clocks, the last 20 are horizontal blanking.
constexpr int64_t HorizontalDisplayNs = LineNs * 80 / 100;

constexpr size_t TextMemoryBytes = 0x8000;
// The attribute controller's mode control after the BIOS sets mode 3:
// line graphics (bit 2) and blink (bit 3) enabled.
constexpr uint8_t Mode3AttributeMode = 0x0C;
constexpr uint8_t AttributeModeBlink = 0x08;

// What one step of the program costs on the virtual clock.
struct MachineCosts {
    int64_t PortAccessNs = 1000;
    int64_t InterruptNs = 5000;
    int64_t TextByteNs = 250;
};

enum class TraceKind {
    PortWrite,   // Number = port, Value = byte written
    CrtcWrite,   // Number = register index, Value = register after the write
    Interrupt,   // Number = vector, Value = AX, then BX, CX, DX as passed
    TextMove,    // Number = text memory offset, Value = byte count
    DocumentMove,  // Number = document offset, Value = byte count
    BreakIgnored,  // a Ctrl-Break or Ctrl-C went to the program's handler
    Exit,        // Value = exit code
};

struct TraceEvent {
    int64_t TimeNs;
    TraceKind Kind;
    uint16_t Number;
    uint16_t Value;
    uint16_t Bx;
    uint16_t Cx;
    uint16_t Dx;
};

using CrtcRegisterFile = std::array<uint8_t, CrtcRegisterCount>;

// The 10-bit Line Compare value the registers `crtc` hold: bits 0-7 in Line
// Compare, bit 8 in Overflow bit 4, bit 9 in Maximum Scan Line bit 6.
uint16_t LineCompareOf(const CrtcRegisterFile& crtc);

// The display start address, in words, the registers `crtc` hold.
uint16_t DisplayStartOf(const CrtcRegisterFile& crtc);

// The display as the CRT controller sees it at one moment.
struct DisplaySnapshot {
    int64_t TimeNs = 0;
    std::array<uint8_t, CrtcRegisterCount> Crtc{};
    std::vector<uint8_t> Text;
    // The attribute controller's mode control register (index 10h).
    uint8_t AttributeMode = Mode3AttributeMode;
    // Bit 7 of a text attribute: blink (mode control bit 3 set), or else a
    // bright background.
    bool Blinks() const { return (AttributeMode & AttributeModeBlink) != 0; }
    // The background colour (0 to 15) that attribute `attribute` shows.
    uint8_t Background(uint8_t attribute) const {
        return static_cast<uint8_t>(Blinks() ? (attribute >> 4) & 7 : attribute >> 4);
    }
};

// Thrown from inside the program's run when the virtual clock passes the
// run's time limit (a program that never ends, or waits for a key that the
// script never sends).
struct SimulationTimeLimit : std::runtime_error {
    SimulationTimeLimit() : std::runtime_error("the program ran past the simulation's time limit") {}
};

// Thrown when the machine ends the program by force (a Ctrl-Break or Ctrl-C
// that the program did not hold off).
struct ProgramTerminated : std::runtime_error {
    explicit ProgramTerminated(const std::string& why) : std::runtime_error(why) {}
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
    void LoadCarried(std::vector<uint8_t> block, std::vector<uint8_t> document);
    bool HasCarried() const { return !Carried.empty(); }
    const std::vector<uint8_t>& CarriedDocument() const { return Document; }
    const KeyboardModel& Keys() const { return Keyboard; }
    // DOS break checking (BREAK ON or OFF) before the program.
    void SetBreakChecking(bool on) { BreakCheckingOn = on; }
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
    const uint8_t* CarriedBlock() const { return Carried.data(); }
    void VideoBios(Registers& registers);
    void KeyboardBios(Registers& registers);
    void SystemBios(Registers& registers);
    void Multiplex(Registers& registers);
    const uint8_t* CommandTail() const { return Tail.data(); }
    uint8_t EnvironmentByte(uint16_t offset) const {
        return offset < Environment.size() ? Environment[offset] : 0;
    }
    void DosCall(Registers& registers);
    FarPointer GetVector(uint8_t vector);
    void SetVector(uint8_t vector, FarPointer handler);
    [[noreturn]] void ExitToDos(uint8_t code);

    // ---- observation
    int64_t Now() const { return NowNs; }
    const std::vector<TraceEvent>& Trace() const { return Events; }
    const std::vector<DisplaySnapshot>& Frames() const { return FrameList; }
    DisplaySnapshot Display() const;
    const std::vector<uint8_t>& TextMemory() const { return Text; }
    uint8_t Crtc(uint8_t index) const { return CrtcRegisters[index]; }
    uint8_t AttributeMode() const { return AttributeModeValue; }
    uint16_t LineCompare() const;
    uint16_t DisplayStart() const;
    uint8_t VideoMode() const { return Bda.Byte(BdaVideoMode); }
    const BiosDataArea& BiosData() const { return Bda; }
    const InterruptVectorTable& Vectors() const { return VectorTable; }
    bool BreakChecking() const { return BreakCheckingOn; }
    // Whether the CRT controller answers at 3D4h (colour) or 3B4h, and
    // where text memory appears to the processor.
    bool ColourPorts() const { return MiscOutput & MiscOutputColourPorts; }
    TextWindow MemoryWindow() const { return Window; }
    uint8_t CursorColumn() const { return CursorColumnValue + 1; }
    uint8_t CursorRow() const { return CursorRowValue + 1; }
    uint16_t CursorShape() const { return CursorShapeValue; }
    bool Exited() const { return HasExited; }
    uint8_t ExitCode() const { return ExitCodeValue; }
    // Whether Ctrl-Break and Ctrl-C are held off now: both break vectors
    // lead to the program's handler and DOS break checking is off.
    bool BreakHeld() const {
        return VectorTable.Get(VectorControlBreak) == ProgramIgnoringHandler &&
               VectorTable.Get(VectorControlC) == ProgramIgnoringHandler && !BreakCheckingOn;
    }
    // The DOS box's Windows side: whether the program holds the critical
    // section (its begin and end calls nest), and whether it asked for the
    // focus.
    bool InCriticalSection() const { return CriticalSectionDepth > 0; }
    bool FocusRequested() const { return FocusIsRequested; }
    // The scan line being drawn (0 to 448) and the frame number at `ns`.
    static int LineAt(int64_t ns) { return static_cast<int>((ns % FrameNs) / LineNs); }
    static int64_t FrameAt(int64_t ns) { return ns / FrameNs; }
    // True when `ns` lies inside a vertical retrace pulse.
    static bool InRetrace(int64_t ns);

    // Moves the virtual clock on by `ns`, delivering keys and taking frames
    // on the way.
    void Advance(int64_t ns);

private:
    void Record(TraceKind kind, uint16_t number, uint16_t value, uint16_t bx = 0, uint16_t cx = 0,
                uint16_t dx = 0);
    void SetMode(uint8_t al);
    void LoadRomFont(uint8_t al);
    void ScrollUp(const Registers& registers);
    void OnKeyboardByte(const KeyboardModel::Delivery& delivery);
    void OnBreak(bool controlBreak);
    void RaiseControlC();

    int64_t NowNs = 0;
    int64_t TimeLimitNs = INT64_MAX;
    MachineCosts Costs;
    ClockPacer Pacer;
    FrameWatch FrameHook;
    IdleWait IdleHook;
    TextMoveWatch TextWatch;

    std::vector<uint8_t> Text;
    uint8_t CrtcIndex = 0;
    std::array<uint8_t, CrtcRegisterCount> CrtcRegisters{};
    // Attribute controller register 10h, mode control; bit 3 enables blink.
    uint8_t AttributeModeValue = Mode3AttributeMode;
    uint8_t MiscOutput = 0;
    TextWindow Window = TextWindow::Colour;
    BiosDataArea Bda;
    uint8_t CursorColumnValue = 0;
    uint8_t CursorRowValue = 0;
    uint16_t CursorShapeValue = 0x0607;

    KeyboardModel Keyboard;

    std::array<uint8_t, 128> Tail{};
    // The environment block: a shell's strings, then the count and the
    // program's path.
    std::vector<uint8_t> Environment;
    std::vector<uint8_t> Carried;
    std::vector<uint8_t> Document;
    InterruptVectorTable VectorTable;
    // Interrupts 22h, 23h and 24h as the PSP keeps them (StartProgram).
    std::array<FarPointer, 3> PspVectors{};
    bool BreakCheckingOn = false;
    // Begin Critical Section calls not yet ended; never below 0.
    int CriticalSectionDepth = 0;
    bool FocusIsRequested = false;
    bool HasExited = false;
    uint8_t ExitCodeValue = 0;

    bool FramesOn = false;
    bool TraceOn = true;
    int64_t NextRetraceNs;
    std::vector<DisplaySnapshot> FrameList;
    std::vector<TraceEvent> Events;
};

// The simulated PC that platform/sim/machine.cpp hands the program's calls to.
SimulatedPc& ActivePc();
void SetActivePc(SimulatedPc* pc);
