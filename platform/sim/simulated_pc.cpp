#include "platform/sim/simulated_pc.h"

#include <algorithm>
#include <climits>

#include "platform/keyboard.h"
#include "platform/multiplex.h"
#include "platform/vga.h"

namespace {

constexpr uint8_t CrtcProtectBit = 0x80;
constexpr uint8_t InputStatusDisplayOff = 0x01;
constexpr uint8_t ModeSetKeepMemory = 0x80;
constexpr uint16_t BlankCell = 0x0720;
constexpr uint16_t ModeCursorShape = 0x0607;
constexpr int Columns = 80;
constexpr int Rows = 25;

// The CRT controller of a VGA after the BIOS has set mode 3.
constexpr std::array<uint8_t, CrtcRegisterCount> Mode3Crtc = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

SimulatedPc* Active = nullptr;

}  // namespace

SimulatedPc& ActivePc() {
    return *Active;
}

void SetActivePc(SimulatedPc* pc) {
    Active = pc;
}

SimulatedPc::SimulatedPc() : Text(TextMemoryBytes, 0) {
    SetMode3(true);
    NextRetraceNs = RetraceStartLine * LineNs;
}

void SimulatedPc::SetCommandTail(const std::string& tail) {
    Tail.fill(0);
    size_t length = std::min<size_t>(tail.size(), 126);
    Tail[0] = static_cast<uint8_t>(length);
    std::copy(tail.begin(), tail.begin() + static_cast<long>(length), Tail.begin() + 1);
    Tail[length + 1] = 0x0D;
}

void SimulatedPc::LoadCarried(std::vector<uint8_t> block, std::vector<uint8_t> document) {
    Carried = std::move(block);
    Document = std::move(document);
}

void SimulatedPc::SetStartMode(uint8_t mode) {
    Mode = mode;
}

void SimulatedPc::SetCursor(uint8_t column, uint8_t row) {
    CursorColumnValue = static_cast<uint8_t>(column - 1);
    CursorRowValue = static_cast<uint8_t>(row - 1);
}

void SimulatedPc::SetCursorShape(uint16_t shape) {
    CursorShapeValue = shape;
}

void SimulatedPc::SetCell(uint16_t offset, uint8_t character, uint8_t attribute) {
    Text[offset % TextMemoryBytes] = character;
    Text[(offset + 1) % TextMemoryBytes] = attribute;
}

bool SimulatedPc::InRetrace(int64_t ns) {
    int line = LineAt(ns);
    return line >= RetraceStartLine && line < RetraceEndLine;
}

uint16_t LineCompareOf(const CrtcRegisterFile& crtc) {
    return static_cast<uint16_t>(crtc[CrtcLineCompare] | ((crtc[CrtcOverflow] & OverflowLineCompare8) << 4) |
                                 ((crtc[CrtcMaximumScanLine] & MaximumScanLineLineCompare9) << 3));
}

uint16_t DisplayStartOf(const CrtcRegisterFile& crtc) {
    return static_cast<uint16_t>((crtc[CrtcStartAddressHigh] << 8) | crtc[CrtcStartAddressLow]);
}

uint16_t SimulatedPc::LineCompare() const {
    return LineCompareOf(CrtcRegisters);
}

uint16_t SimulatedPc::DisplayStart() const {
    return DisplayStartOf(CrtcRegisters);
}

DisplaySnapshot SimulatedPc::Display() const {
    DisplaySnapshot snapshot;
    snapshot.TimeNs = NowNs;
    snapshot.Crtc = CrtcRegisters;
    snapshot.Text = Text;
    return snapshot;
}

void SimulatedPc::Record(TraceKind kind, uint16_t number, uint16_t value, uint16_t bx, uint16_t cx,
                         uint16_t dx) {
    if (!TraceOn) {
        return;
    }
    Events.push_back({NowNs, kind, number, value, bx, cx, dx});
}

// Moves the clock to now + ns, handling on the way each keyboard byte and
// each start of a vertical retrace in time order.
void SimulatedPc::Advance(int64_t ns) {
    int64_t target = NowNs + ns;
    if (Pacer) {
        Pacer(target);
    }
    for (;;) {
        int64_t keyAt = Keyboard.NextDeliveryNs();
        int64_t next = std::min(keyAt, NextRetraceNs);
        if (next > target) {
            break;
        }
        NowNs = std::max(NowNs, next);
        if (next == keyAt) {
            OnKeyboardByte(Keyboard.TakeDelivery());
        } else {
            if (FramesOn) {
                FrameList.push_back(Display());
            }
            NextRetraceNs += FrameNs;
            if (FrameHook) {
                FrameHook(NowNs);
            }
        }
    }
    NowNs = target;
    if (NowNs > TimeLimitNs) {
        throw SimulationTimeLimit();
    }
}

void SimulatedPc::OnKeyboardByte(const KeyboardModel::Delivery& delivery) {
    KeyboardModel::Effect effect = Keyboard.Interpret(delivery.Byte);
    if (effect == KeyboardModel::Effect::ControlBreak || effect == KeyboardModel::Effect::ControlC) {
        OnBreak();
    }
}

// DOS ends a program on Ctrl-Break or Ctrl-C unless the program has made
// them harmless.
void SimulatedPc::OnBreak() {
    if (BreakIsHeld) {
        Record(TraceKind::BreakIgnored, 0, 0);
        return;
    }
    throw ProgramTerminated("Ctrl-Break or Ctrl-C ended the program");
}

uint8_t SimulatedPc::PortIn(uint16_t port) {
    int64_t cost = Costs.PortAccessNs;
    if (port == KeyboardDataPort && IdleHook && Keyboard.Quiet() && Keyboard.BufferEmpty()) {
        cost += std::max<int64_t>(0, IdleHook(NowNs));
    }
    Advance(cost);
    switch (port) {
    case KeyboardDataPort:
        return Keyboard.Latch();
    case CrtcIndexPort:
        return CrtcIndex;
    case CrtcDataPort:
        return CrtcIndex < CrtcRegisterCount ? CrtcRegisters[CrtcIndex] : 0xFF;
    case InputStatus1Port: {
        uint8_t status = 0;
        int line = LineAt(NowNs);
        if (InRetrace(NowNs)) {
            status |= VerticalRetraceBit;
        }
        if (line >= DisplayedLines || (NowNs % FrameNs) % LineNs >= HorizontalDisplayNs) {
            status |= InputStatusDisplayOff;
        }
        return status;
    }
    default:
        return 0xFF;
    }
}

void SimulatedPc::PortOut(uint16_t port, uint8_t value) {
    Record(TraceKind::PortWrite, port, value);
    Advance(Costs.PortAccessNs);
    if (port == CrtcIndexPort) {
        CrtcIndex = value;
        return;
    }
    if (port != CrtcDataPort || CrtcIndex >= CrtcRegisterCount) {
        return;
    }
    uint8_t& reg = CrtcRegisters[CrtcIndex];
    bool isProtected = (CrtcRegisters[CrtcVerticalRetraceEnd] & CrtcProtectBit) && CrtcIndex <= CrtcOverflow;
    if (!isProtected) {
        reg = value;
    } else if (CrtcIndex == CrtcOverflow) {
        // With registers 0 to 7 protected, Overflow bit 4 (Line Compare
        // bit 8) still takes the write.
        reg = static_cast<uint8_t>((reg & ~OverflowLineCompare8) | (value & OverflowLineCompare8));
    }
    Record(TraceKind::CrtcWrite, CrtcIndex, reg);
}

void SimulatedPc::TextMove(uint16_t offset, const uint8_t* source, uint16_t count) {
    Record(TraceKind::TextMove, offset, count);
    if (TextWatch) {
        TextWatch(offset, source, count);
    }
    for (uint16_t i = 0; i < count; ++i) {
        Text[(offset + i) % TextMemoryBytes] = source[i];
    }
    Advance(Costs.TextByteNs * count);
}

// The program's copy within its own memory: no cost on the clock.
void SimulatedPc::DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count) const {
    if (offset + count > Document.size()) {
        throw std::out_of_range("the program read bytes " + std::to_string(offset) + " to " +
                                std::to_string(offset + count) + " of a " + std::to_string(Document.size()) +
                                "-byte document");
    }
    std::copy(Document.begin() + offset, Document.begin() + offset + count, destination);
}

// The BIOS mode set: CRT controller to the mode's values (display start 0,
// no split), text memory blanked, cursor home in the mode's shape.
void SimulatedPc::SetMode3(bool clearMemory) {
    Mode = 3;
    CrtcRegisters = Mode3Crtc;
    CrtcIndex = 0;
    if (clearMemory) {
        for (size_t i = 0; i < TextMemoryBytes; i += 2) {
            Text[i] = BlankCell & 0xFF;
            Text[i + 1] = BlankCell >> 8;
        }
    }
    CursorColumnValue = 0;
    CursorRowValue = 0;
    CursorShapeValue = ModeCursorShape;
}

// BIOS scroll up of a window of page 0; zero lines blanks the window.
void SimulatedPc::ScrollUp(const Registers& registers) {
    int lines = registers.Ax & 0xFF;
    uint8_t attribute = static_cast<uint8_t>(registers.Bx >> 8);
    int top = registers.Cx >> 8, left = registers.Cx & 0xFF;
    int bottom = std::min(registers.Dx >> 8, Rows - 1), right = std::min(registers.Dx & 0xFF, Columns - 1);
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) {
        lines = height;
    }
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            size_t to = static_cast<size_t>((row * Columns + column) * 2);
            int fromRow = row + lines;
            if (fromRow <= bottom) {
                size_t from = static_cast<size_t>((fromRow * Columns + column) * 2);
                Text[to] = Text[from];
                Text[to + 1] = Text[from + 1];
            } else {
                Text[to] = ' ';
                Text[to + 1] = attribute;
            }
        }
    }
}

void SimulatedPc::VideoBios(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x10, r.Ax, r.Bx, r.Cx, r.Dx);
    switch (r.Ax >> 8) {
    case 0x00:
        if ((r.Ax & 0x7F) == 3) {
            SetMode3(!(r.Ax & ModeSetKeepMemory));
        } else {
            Mode = static_cast<uint8_t>(r.Ax & 0x7F);
        }
        break;
    case 0x01:
        CursorShapeValue = r.Cx;
        CrtcRegisters[CrtcCursorStart] = static_cast<uint8_t>(r.Cx >> 8);
        CrtcRegisters[CrtcCursorEnd] = static_cast<uint8_t>(r.Cx & 0xFF);
        break;
    case 0x02: {
        CursorRowValue = static_cast<uint8_t>(r.Dx >> 8);
        CursorColumnValue = static_cast<uint8_t>(r.Dx & 0xFF);
        uint16_t position = static_cast<uint16_t>(CursorRowValue * Columns + CursorColumnValue);
        CrtcRegisters[CrtcCursorHigh] = static_cast<uint8_t>(position >> 8);
        CrtcRegisters[CrtcCursorLow] = static_cast<uint8_t>(position);
        break;
    }
    case 0x03:
        r.Cx = CursorShapeValue;
        r.Dx = static_cast<uint16_t>((CursorRowValue << 8) | CursorColumnValue);
        break;
    case 0x06:
        ScrollUp(r);
        break;
    case 0x08: {
        size_t at = static_cast<size_t>((CursorRowValue * Columns + CursorColumnValue) * 2);
        r.Ax = static_cast<uint16_t>((Text[at + 1] << 8) | Text[at]);
        break;
    }
    case 0x0F:
        r.Ax = static_cast<uint16_t>((Columns << 8) | Mode);
        r.Bx &= 0x00FF;
        break;
    default:
        break;
    }
}

void SimulatedPc::KeyboardBios(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x16, r.Ax, r.Bx, r.Cx, r.Dx);
    uint8_t function = static_cast<uint8_t>(r.Ax >> 8);
    bool enhanced = function == 0x10 || function == 0x11;
    auto plain = [&](uint16_t word) {
        // The original functions hide the E0h marker of the grey keys.
        return (!enhanced && (word & 0xFF) == 0xE0) ? static_cast<uint16_t>(word & 0xFF00) : word;
    };
    switch (function) {
    case 0x00:
    case 0x10:
        while (Keyboard.BufferEmpty()) {
            Advance(Costs.InterruptNs);
        }
        r.Ax = plain(Keyboard.BufferTake());
        break;
    case 0x01:
    case 0x11:
        if (Keyboard.BufferEmpty()) {
            r.Flags |= ZeroFlag;
        } else {
            r.Flags &= static_cast<uint16_t>(~ZeroFlag);
            r.Ax = plain(Keyboard.BufferPeek());
        }
        break;
    default:
        break;
    }
}

void SimulatedPc::SystemBios(Registers& r) {
    Record(TraceKind::Interrupt, 0x15, r.Ax, r.Bx, r.Cx, r.Dx);
    if ((r.Ax >> 8) == 0x86) {
        int64_t microseconds = (static_cast<int64_t>(r.Cx) << 16) | r.Dx;
        Advance(Costs.InterruptNs + microseconds * 1000);
        r.Flags &= static_cast<uint16_t>(~CarryFlag);
    } else {
        Advance(Costs.InterruptNs);
        r.Flags |= CarryFlag;
    }
}

// The Windows functions of the multiplex interrupt as a Windows DOS box
// answers them; they return nothing the program looks at.
void SimulatedPc::Multiplex(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x2F, r.Ax, r.Bx, r.Cx, r.Dx);
    switch (r.Ax) {
    case WindowsBeginCriticalSection:
        ++CriticalSectionDepth;
        break;
    case WindowsEndCriticalSection:
        CriticalSectionDepth = std::max(0, CriticalSectionDepth - 1);
        break;
    case WindowsSetFocus:
        FocusIsRequested = true;
        break;
    default:
        break;
    }
}

void SimulatedPc::HoldBreak() {
    Advance(Costs.InterruptNs);
    Record(TraceKind::HoldBreak, 0, 0);
    BreakIsHeld = true;
}

void SimulatedPc::ExitToDos(uint8_t code) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Exit, 0, code);
    BreakIsHeld = false;
    HasExited = true;
    ExitCodeValue = code;
}
