#include "platform/sim/simulated_pc.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/keyboard.h"
#include "platform/multiplex.h"
#include "platform/vga.h"

namespace {

// With Miscellaneous Output bit 0 clear, the CRT controller and Input
// Status #1 answer here instead of at 3D4h, 3D5h and 3DAh.
constexpr uint16_t MonochromeCrtcIndexPort = 0x3B4;
constexpr uint16_t MonochromeCrtcDataPort = 0x3B5;
constexpr uint16_t MonochromeInputStatus1Port = 0x3BA;
constexpr uint16_t MiscOutputWritePort = 0x3C2;
constexpr uint16_t MiscOutputReadPort = 0x3CC;
constexpr uint16_t ColourCrtcBase = 0x3D4;
constexpr uint8_t OverflowVerticalDisplayEnd8 = 0x02;
constexpr uint8_t OverflowVerticalDisplayEnd9 = 0x40;
constexpr uint8_t CrtcVerticalDisplayEnd = 0x12;
constexpr uint8_t KeptMemoryBit = 0x80;
constexpr uint16_t PageAlignment = 0x800;
constexpr uint8_t CrtcProtectBit = 0x80;
constexpr uint8_t InputStatusDisplayOff = 0x01;
constexpr uint8_t ModeSetKeepMemory = 0x80;
constexpr uint16_t BlankCell = 0x0720;
constexpr uint16_t ModeCursorShape = 0x0607;

// The ports of the CRT controller and Input Status #1 that answer.
struct CrtcPorts {
    uint16_t Index;
    uint16_t Data;
    uint16_t Status;
};

std::string Address(FarPointer pointer) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", pointer.Segment, pointer.Offset);
    return text;
}

SimulatedPc* Active = nullptr;

}  // namespace

SimulatedPc& ActivePc() {
    return *Active;
}

void SetActivePc(SimulatedPc* pc) {
    Active = pc;
}

SimulatedPc::SimulatedPc() : Text(TextMemoryBytes, 0) {
    SetMode(3);
    StartProgram();
    NextRetraceNs = RetraceStartLine * LineNs;
    SetProgramPath("C:\\TOLV_NFO.EXE");
}

void SimulatedPc::SetProgramPath(const std::string& path) {
    const std::string strings = std::string("COMSPEC=C:\\COMMAND.COM") + '\0' + "PATH=C:\\" + '\0' + '\0';
    Environment.assign(strings.begin(), strings.end());
    if (!path.empty()) {
        Environment.push_back(1);
        Environment.push_back(0);
        Environment.insert(Environment.end(), path.begin(), path.end());
        Environment.push_back(0);
    }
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

void SimulatedPc::SetStartMode(uint8_t mode, uint16_t fontLoad) {
    SetMode(mode);
    if (fontLoad >> 8 == 0x11) {
        LoadRomFont(static_cast<uint8_t>(fontLoad));
    }
}

void SimulatedPc::StartProgram() {
    for (uint8_t i = 0; i < PspVectors.size(); ++i) {
        PspVectors[i] = VectorTable.Get(static_cast<uint8_t>(VectorTerminate + i));
    }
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
    snapshot.AttributeMode = AttributeModeValue;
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
        OnBreak(effect == KeyboardModel::Effect::ControlBreak);
    }
}

// On Ctrl-Break the BIOS raises interrupt 1Bh, whose handler as DOS left it
// makes DOS raise 23h; on Ctrl-C DOS raises 23h when it finds the key.
// DOS is taken to do so at once, as it does at its next check, whatever
// its break checking flag. Each interrupt goes where its vector leads.
void SimulatedPc::OnBreak(bool controlBreak) {
    if (controlBreak) {
        FarPointer handler = VectorTable.Get(VectorControlBreak);
        if (handler == ProgramIgnoringHandler) {
            Record(TraceKind::BreakIgnored, VectorControlBreak, 0);
            return;
        }
        if (handler != DosControlBreakHandler) {
            throw ProgramTerminated("interrupt 1Bh leads to " + Address(handler) + ", where no handler is");
        }
    }
    RaiseControlC();
}

// Interrupt 23h: the shell's handler ends the program.
void SimulatedPc::RaiseControlC() {
    FarPointer handler = VectorTable.Get(VectorControlC);
    if (handler == ProgramIgnoringHandler) {
        Record(TraceKind::BreakIgnored, VectorControlC, 0);
        return;
    }
    if (handler == ShellControlCHandler) {
        throw ProgramTerminated("Ctrl-Break or Ctrl-C ended the program");
    }
    throw ProgramTerminated("interrupt 23h leads to " + Address(handler) + ", where no handler is");
}

uint8_t SimulatedPc::PortIn(uint16_t port) {
    int64_t cost = Costs.PortAccessNs;
    if (port == KeyboardDataPort && IdleHook && Keyboard.Quiet() && Keyboard.BufferEmpty()) {
        cost += std::max<int64_t>(0, IdleHook(NowNs));
    }
    Advance(cost);
    CrtcPorts crtc = ColourPorts() ? CrtcPorts{CrtcIndexPort, CrtcDataPort, InputStatus1Port}
                                   : CrtcPorts{MonochromeCrtcIndexPort, MonochromeCrtcDataPort,
                                               MonochromeInputStatus1Port};
    if (port == KeyboardDataPort) {
        const uint8_t latch = Keyboard.Latch();
        Keyboard.NoteLatchRead(NowNs);
        return latch;
    }
    if (port == crtc.Index) {
        return CrtcIndex;
    }
    if (port == crtc.Data) {
        return CrtcIndex < CrtcRegisterCount ? CrtcRegisters[CrtcIndex] : 0xFF;
    }
    if (port == crtc.Status) {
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
    if (port == MiscOutputReadPort) {
        return MiscOutput;
    }
    // Nothing answers: the bus floats high.
    return 0xFF;
}

void SimulatedPc::PortOut(uint16_t port, uint8_t value) {
    Record(TraceKind::PortWrite, port, value);
    Advance(Costs.PortAccessNs);
    if (port == MiscOutputWritePort) {
        MiscOutput = value;
        return;
    }
    uint16_t indexPort = ColourPorts() ? CrtcIndexPort : MonochromeCrtcIndexPort;
    uint16_t dataPort = ColourPorts() ? CrtcDataPort : MonochromeCrtcDataPort;
    if (port == indexPort) {
        CrtcIndex = value;
        return;
    }
    if (port != dataPort || CrtcIndex >= CrtcRegisterCount) {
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

// A block move to segment B800h. Text memory is there only while the
// adapter maps it to the colour window; in the monochrome one (B000h) the
// bytes go nowhere.
void SimulatedPc::TextMove(uint16_t offset, const uint8_t* source, uint16_t count) {
    Record(TraceKind::TextMove, offset, count);
    if (TextWatch) {
        TextWatch(offset, source, count);
    }
    if (Window == TextWindow::Colour) {
        for (uint16_t i = 0; i < count; ++i) {
            Text[(offset + i) % TextMemoryBytes] = source[i];
        }
    }
    Advance(Costs.TextByteNs * count);
}

// The program's copy within its own memory: no cost on the clock.
void SimulatedPc::DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count) {
    Record(TraceKind::DocumentMove, offset, count);
    if (offset + count > Document.size()) {
        throw std::out_of_range("the program read bytes " + std::to_string(offset) + " to " +
                                std::to_string(offset + count) + " of a " + std::to_string(Document.size()) +
                                "-byte document");
    }
    std::copy(Document.begin() + offset, Document.begin() + offset + count, destination);
}

// The BIOS mode set of interrupt 10h function 00h, AL = mode (bit 7: keep
// text memory). For a text mode: the adapter's ports, memory window and CRT
// controller set to the mode's values (display start 0, no split), text
// memory blanked, the cursor home in the mode's shape, and the BIOS data
// area filled in. Of any other mode only the number is kept: the simulated
// adapter shows text alone.
void SimulatedPc::SetMode(uint8_t al) {
    bool keepMemory = al & ModeSetKeepMemory;
    Bda.SetByte(BdaVideoMode, static_cast<uint8_t>(al & ~ModeSetKeepMemory));
    Bda.SetByte(BdaVideoControl,
                static_cast<uint8_t>((Bda.Byte(BdaVideoControl) & ~KeptMemoryBit) | (keepMemory ? KeptMemoryBit : 0)));
    const TextMode* mode = FindTextMode(al);
    if (!mode) {
        return;
    }
    CrtcRegisters = mode->Crtc;
    CrtcIndex = 0;
    AttributeModeValue = Mode3AttributeMode;
    MiscOutput = mode->MiscOutput;
    Window = mode->Window;
    Bda.SetWord(BdaColumns, mode->Columns);
    Bda.SetWord(BdaPageBytes, mode->PageBytes);
    Bda.SetWord(BdaPageStart, 0);
    Bda.SetWord(BdaCrtcBase, ColourPorts() ? ColourCrtcBase : MonochromeCrtcIndexPort);
    Bda.SetByte(BdaRowsMinusOne, static_cast<uint8_t>(mode->Rows - 1));
    Bda.SetWord(BdaCharacterHeight, mode->CharacterHeight);
    if (!keepMemory) {
        for (size_t i = 0; i < TextMemoryBytes; i += 2) {
            Text[i] = BlankCell & 0xFF;
            Text[i + 1] = BlankCell >> 8;
        }
    }
    CursorColumnValue = 0;
    CursorRowValue = 0;
    CursorShapeValue = ModeCursorShape;
}

// A ROM font load of interrupt 10h function 11h. The glyphs themselves are
// not kept (nothing the program does reads them back). The 1xh forms also
// set the screen up for the font, as the BIOS does: the character height in
// the CRT controller, as many rows as fit the displayed scan lines, the
// cursor on the font's last lines but one, and all of it in the data area.
void SimulatedPc::LoadRomFont(uint8_t al) {
    uint8_t height = RomFontHeight(al);
    if (height == 0 || !FontLoadSetsScreen(al)) {
        return;
    }
    uint8_t& maximumScanLine = CrtcRegisters[CrtcMaximumScanLine];
    maximumScanLine = static_cast<uint8_t>((maximumScanLine & ~MaximumScanLineHeight) | (height - 1));
    uint8_t overflow = CrtcRegisters[CrtcOverflow];
    int displayedLines = CrtcRegisters[CrtcVerticalDisplayEnd] + ((overflow & OverflowVerticalDisplayEnd8) << 7) +
                         ((overflow & OverflowVerticalDisplayEnd9) << 3) + 1;
    int rows = displayedLines / height;
    int pageBytes = rows * Bda.Word(BdaColumns) * 2;
    Bda.SetByte(BdaRowsMinusOne, static_cast<uint8_t>(rows - 1));
    Bda.SetWord(BdaCharacterHeight, height);
    Bda.SetWord(BdaPageBytes, static_cast<uint16_t>((pageBytes + PageAlignment - 1) / PageAlignment * PageAlignment));
    CursorShapeValue = height == 8 ? ModeCursorShape : static_cast<uint16_t>(((height - 3) << 8) | (height - 2));
    CrtcRegisters[CrtcCursorStart] = static_cast<uint8_t>(CursorShapeValue >> 8);
    CrtcRegisters[CrtcCursorEnd] = static_cast<uint8_t>(CursorShapeValue);
}

// BIOS scroll up of a window of page 0; zero lines blanks the window.
void SimulatedPc::ScrollUp(const Registers& registers) {
    int lines = registers.Ax & 0xFF;
    uint8_t attribute = static_cast<uint8_t>(registers.Bx >> 8);
    int columns = Bda.Word(BdaColumns);
    int top = registers.Cx >> 8, left = registers.Cx & 0xFF;
    int bottom = std::min<int>(registers.Dx >> 8, Bda.Byte(BdaRowsMinusOne));
    int right = std::min(registers.Dx & 0xFF, columns - 1);
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) {
        lines = height;
    }
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            size_t to = static_cast<size_t>((row * columns + column) * 2);
            int fromRow = row + lines;
            if (fromRow <= bottom) {
                size_t from = static_cast<size_t>((fromRow * columns + column) * 2);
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
    int columns = Bda.Word(BdaColumns);
    switch (r.Ax & 0xFF00) {
    case VideoSetMode:
        SetMode(static_cast<uint8_t>(r.Ax));
        break;
    case VideoSetCursorShape:
        CursorShapeValue = r.Cx;
        CrtcRegisters[CrtcCursorStart] = static_cast<uint8_t>(r.Cx >> 8);
        CrtcRegisters[CrtcCursorEnd] = static_cast<uint8_t>(r.Cx & 0xFF);
        break;
    case VideoSetCursorPosition: {
        CursorRowValue = static_cast<uint8_t>(r.Dx >> 8);
        CursorColumnValue = static_cast<uint8_t>(r.Dx & 0xFF);
        uint16_t position = static_cast<uint16_t>(CursorRowValue * columns + CursorColumnValue);
        CrtcRegisters[CrtcCursorHigh] = static_cast<uint8_t>(position >> 8);
        CrtcRegisters[CrtcCursorLow] = static_cast<uint8_t>(position);
        break;
    }
    case VideoReadCursor:
        r.Cx = CursorShapeValue;
        r.Dx = static_cast<uint16_t>((CursorRowValue << 8) | CursorColumnValue);
        break;
    case VideoScrollUp:
        ScrollUp(r);
        break;
    case VideoReadCell: {
        size_t at = static_cast<size_t>((CursorRowValue * columns + CursorColumnValue) * 2);
        r.Ax = static_cast<uint16_t>((Text[at + 1] << 8) | Text[at]);
        break;
    }
    case VideoAttributeFunctions:
        // BL = 0 bright backgrounds, BL = 1 blink.
        if (r.Ax == VideoSetBlink && (r.Bx & 0xFF) <= 1) {
            AttributeModeValue = static_cast<uint8_t>((AttributeModeValue & ~AttributeModeBlink) |
                                                      ((r.Bx & 0xFF) ? AttributeModeBlink : 0));
        }
        break;
    case VideoGetMode:
        // AL: the mode, bit 7 set when its mode set kept memory; AH: the
        // columns; BH: the active page.
        r.Ax = static_cast<uint16_t>((columns << 8) | Bda.Byte(BdaVideoMode) |
                                     (Bda.Byte(BdaVideoControl) & KeptMemoryBit));
        r.Bx &= 0x00FF;
        break;
    case VideoCharacterGenerator:
        if ((r.Ax & 0xFF) == FontInformation) {
            // Font information: CX the character height, DL the rows
            // minus one (ES:BP, the font's address, is not modelled).
            r.Cx = Bda.Word(BdaCharacterHeight);
            r.Dx = static_cast<uint16_t>((r.Dx & 0xFF00) | Bda.Byte(BdaRowsMinusOne));
        } else {
            LoadRomFont(static_cast<uint8_t>(r.Ax));
        }
        break;
    default:
        break;
    }
}

void SimulatedPc::KeyboardBios(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x16, r.Ax, r.Bx, r.Cx, r.Dx);
    uint16_t function = r.Ax & 0xFF00;
    bool enhanced = function == KeyboardReadEnhancedKey || function == KeyboardCheckEnhancedKey;
    auto plain = [&](uint16_t word) {
        // The original functions hide the E0h marker of the grey keys.
        return (!enhanced && (word & 0xFF) == 0xE0) ? static_cast<uint16_t>(word & 0xFF00) : word;
    };
    switch (function) {
    case KeyboardReadKey:
    case KeyboardReadEnhancedKey:
        while (Keyboard.BufferEmpty()) {
            Advance(Costs.InterruptNs);
        }
        r.Ax = plain(Keyboard.BufferTake());
        break;
    case KeyboardCheckKey:
    case KeyboardCheckEnhancedKey:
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
    if ((r.Ax & 0xFF00) == SystemWait) {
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

// The DOS services the program calls with the general registers: 33h gets
// (AL = 0, into DL) or sets (AL = 1, from DL) break checking.
void SimulatedPc::DosCall(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x21, r.Ax, r.Bx, r.Cx, r.Dx);
    if (r.Ax == DosGetBreakChecking) {
        r.Dx = static_cast<uint16_t>((r.Dx & 0xFF00) | (BreakCheckingOn ? 1 : 0));
    } else if (r.Ax == DosSetBreakChecking) {
        BreakCheckingOn = (r.Dx & 0xFF) != 0;
    }
}

FarPointer SimulatedPc::GetVector(uint8_t vector) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x21, static_cast<uint16_t>(DosGetVector | vector));
    return VectorTable.Get(vector);
}

// Recorded with the new handler's offset in DX (its segment goes in DS).
void SimulatedPc::SetVector(uint8_t vector, FarPointer handler) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x21, static_cast<uint16_t>(DosSetVector | vector), 0, 0, handler.Offset);
    VectorTable.Set(vector, handler);
}

// DOS service 4Ch: interrupts 22h to 24h back as the PSP kept them, then
// the program is gone.
void SimulatedPc::ExitToDos(uint8_t code) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Exit, 0, code);
    for (uint8_t i = 0; i < PspVectors.size(); ++i) {
        VectorTable.Set(static_cast<uint8_t>(VectorTerminate + i), PspVectors[i]);
    }
    HasExited = true;
    ExitCodeValue = code;
    throw ProgramExit{code};
}
