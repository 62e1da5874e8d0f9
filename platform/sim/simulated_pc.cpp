/*
 * Connects the program's port, memory and interrupt calls to the device models and keeps them on
 * one virtual clock. Calls that cost time go through Advance, which delivers keyboard bytes and
 * retraces in time order, so device state can change in the middle of a program call. Record
 * stamps events with the current clock, so its place before or after Advance decides which time
 * the trace shows.
 */
#include "platform/sim/simulated_pc.h"

#include <algorithm>

#include "platform/dos_services.h"
#include "platform/keyboard.h"
#include "platform/sim/keyboard_bios.h"
#include "platform/sim/system_bios.h"

namespace {

// Not owned: whoever installs a machine keeps it alive until another pointer, or null, replaces
// it.
SimulatedPc* Active = nullptr;

}  // namespace

SimulatedPc& ActivePc() {
    return *Active;
}

void SetActivePc(SimulatedPc* pc) {
    Active = pc;
}

SimulatedPc::SimulatedPc() {
    Video.SetMode(3, Vga);
    StartProgram();
    // The member has no default value, so it must be set before the first Advance. The first
    // retrace comes part way into frame 0, and later ones follow at steps of FrameNs.
    NextRetraceNs = RetraceStartLine * LineNs;
}

void SimulatedPc::SetProgramPath(const std::string& path) {
    Dos.SetProgramPath(path);
}

void SimulatedPc::SetCommandTail(const std::string& tail) {
    Dos.SetCommandTail(tail);
}

void SimulatedPc::SetStartMode(uint8_t mode, uint16_t fontLoad) {
    Video.SetMode(mode, Vga);
    // For 1112h the high byte 11h matches and the low byte 12h selects the font. Zero, or any
    // other high byte, leaves the screen as the mode set made it.
    if (fontLoad >> 8 == 0x11) {
        Video.LoadRomFont(static_cast<uint8_t>(fontLoad), Vga);
    }
}

void SimulatedPc::StartProgram() {
    Dos.StartProgram(VectorTable);
}

void SimulatedPc::SetCursor(uint8_t column, uint8_t row) {
    // The scripting side counts from 1 and the BIOS model from 0, so a 0 passed here would wrap to
    // 255.
    Video.SetCursor(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void SimulatedPc::SetCursorShape(uint16_t shape) {
    Video.SetCursorShape(shape);
}

void SimulatedPc::SetCell(uint16_t offset, uint8_t character, uint8_t attribute) {
    Vga.Text[offset % TextMemoryBytes] = character;
    Vga.Text[(offset + 1) % TextMemoryBytes] = attribute;
}

uint16_t SimulatedPc::LineCompare() const {
    return LineCompareOf(Vga.Crtc.Registers());
}

uint16_t SimulatedPc::DisplayStart() const {
    return DisplayStartOf(Vga.Crtc.Registers());
}

DisplaySnapshot SimulatedPc::Display() const {
    return Vga.Snapshot(NowNs);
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
    // The pacer runs before the loop looks for deliveries, so keys it feeds in for times up to the
    // target are handled in this same step.
    if (Pacer) {
        Pacer(target);
    }
    for (;;) {
        int64_t keyAt = Keyboard.NextDeliveryNs();
        int64_t next = std::min(keyAt, NextRetraceNs);
        // An event exactly at the target is still handled now. Both times are worked out afresh on
        // each pass, because handling one event can change what comes next.
        if (next > target) {
            break;
        }
        // A key scheduled for a time already past is delivered now; the clock must not run
        // backwards.
        NowNs = std::max(NowNs, next);
        // When a key and a retrace fall on the same moment, the key goes first and the retrace
        // follows on the next pass.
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
    // Checked after the events up to the target are handled. Landing exactly on the limit is
    // allowed; one nanosecond more throws.
    if (NowNs > TimeLimitNs) {
        throw SimulationTimeLimit();
    }
}

void SimulatedPc::OnKeyboardByte(const KeyboardModel::Delivery& delivery) {
    KeyboardModel::Effect effect = Keyboard.Interpret(delivery.Byte);
    if (effect == KeyboardModel::Effect::ControlBreak || effect == KeyboardModel::Effect::ControlC) {
        // This runs inside Advance, so a break can arrive during any call that costs time. The
        // trace event is written only if DeliverBreak returns.
        const uint8_t ignoredAt = DeliverBreak(VectorTable, effect == KeyboardModel::Effect::ControlBreak);
        Record(TraceKind::BreakIgnored, ignoredAt, 0);
    }
}

uint8_t SimulatedPc::PortIn(uint16_t port) {
    int64_t cost = Costs.PortAccessNs;
    if (port == KeyboardDataPort && IdleHook && Keyboard.Quiet() && Keyboard.BufferEmpty()) {
        // A hook result of 300 ms makes the read cost 300,001,000 ns at the default port cost. A
        // key the hook scheduled for 300 ms ahead therefore arrives during this read. Negative
        // results count as no wait.
        cost += std::max<int64_t>(0, IdleHook(NowNs));
    }
    Advance(cost);
    if (port == KeyboardDataPort) {
        // Read after Advance, so a byte delivered during this access is the one returned.
        const uint8_t latch = Keyboard.Latch();
        Keyboard.NoteLatchRead(NowNs);
        return latch;
    }
    uint8_t value;
    if (Vga.PortIn(port, NowNs, value)) {
        return value;
    }
    // Nothing answers: the bus floats high.
    return 0xFF;
}

void SimulatedPc::PortOut(uint16_t port, uint8_t value) {
    Record(TraceKind::PortWrite, port, value);
    Advance(Costs.PortAccessNs);
    bool crtcWritten = false;
    Vga.PortOut(port, value, crtcWritten);
    if (crtcWritten) {
        // Logs the value the register holds after the write, read back from the model, beside the
        // raw port write recorded above.
        Record(TraceKind::CrtcWrite, Vga.Crtc.Index(), Vga.Crtc.Register(Vga.Crtc.Index()));
    }
}

void SimulatedPc::TextMove(uint16_t offset, const uint8_t* source, uint16_t count) {
    Record(TraceKind::TextMove, offset, count);
    if (TextWatch) {
        TextWatch(offset, source, count);
    }
    // The bytes land before their time is charged, so a retrace during the copy sees the finished
    // block. At the default 250 ns a byte, 4000 bytes take 1 ms.
    Vga.WriteWindow(offset, source, count);
    Advance(Costs.TextByteNs * count);
}

// The program's copy within its own memory: no cost on the clock.
void SimulatedPc::DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count) {
    Record(TraceKind::DocumentMove, offset, count);
    Dos.ReadDocument(destination, offset, count);
}

void SimulatedPc::VideoBios(Registers& r) {
    Advance(Costs.InterruptNs);
    // Must come before the call, which gets the registers by reference and can overwrite the
    // request with its answer.
    Record(TraceKind::Interrupt, 0x10, r.Ax, r.Bx, r.Cx, r.Dx);
    Video.Call(r, Vga);
}

void SimulatedPc::VideoBiosAt(Registers& r, const uint8_t* table) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x10, r.Ax, r.Bx, r.Cx, r.Dx);
    Video.CallAt(r, table, Vga);
}

void SimulatedPc::KeyboardBios(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x16, r.Ax, r.Bx, r.Cx, r.Dx);
    // The callback lets the service spend time while it works; each use can deliver keys, or throw
    // at the time limit.
    KeyboardBiosCall(r, Keyboard, [this] { Advance(Costs.InterruptNs); });
}

void SimulatedPc::SystemBios(Registers& r) {
    Record(TraceKind::Interrupt, 0x15, r.Ax, r.Bx, r.Cx, r.Dx);
    const int64_t waitNs = SystemBiosCall(r);
    // The wait is one clock step, yet keys and retraces inside it are still handled at their own
    // times.
    Advance(Costs.InterruptNs + waitNs);
}

void SimulatedPc::Multiplex(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x2F, r.Ax, r.Bx, r.Cx, r.Dx);
    Windows.Call(r);
}

void SimulatedPc::DosCall(Registers& r) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x21, r.Ax, r.Bx, r.Cx, r.Dx);
    Dos.Call(r);
}

FarPointer SimulatedPc::GetVector(uint8_t vector) {
    Advance(Costs.InterruptNs);
    // Rebuilds the AX value of the DOS call, function in the high byte and vector in the low:
    // vector 23h is logged as 3523h.
    Record(TraceKind::Interrupt, 0x21, static_cast<uint16_t>(DosGetVector | vector));
    return VectorTable.Get(vector);
}

// Recorded with the new handler's offset in DX (its segment goes in DS).
void SimulatedPc::SetVector(uint8_t vector, FarPointer handler) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Interrupt, 0x21, static_cast<uint16_t>(DosSetVector | vector), 0, 0, handler.Offset);
    VectorTable.Set(vector, handler);
}

void SimulatedPc::ExitToDos(uint8_t code) {
    Advance(Costs.InterruptNs);
    Record(TraceKind::Exit, 0, code);
    // DOS must finish the exit, with the vector table at hand, before the throw, since nothing
    // after it runs.
    Dos.Exit(VectorTable, code);
    throw ProgramExit{code};
}
