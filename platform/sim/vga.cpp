/*
 * Decodes port accesses, passing those for the CRT controller to its model and answering the
 * status and Miscellaneous Output ports itself. Which CRT controller ports answer is worked out
 * afresh on each access from Miscellaneous Output, which a mode set or a port write can change.
 * Block moves land in the text memory that Snapshot copies out.
 */
#include "platform/sim/vga.h"

#include "platform/crtc.h"
#include "platform/sim/frame_timing.h"
#include "platform/vga.h"

namespace {

// The ports of the CRT controller and Input Status #1 that answer.
struct CrtcPorts {
    uint16_t Index;
    uint16_t Data;
    uint16_t Status;
};

CrtcPorts AnsweringPorts(bool colour) {
    return colour ? CrtcPorts{CrtcIndexPort, CrtcDataPort, InputStatus1Port}
                  : CrtcPorts{MonochromeCrtcIndexPort, MonochromeCrtcDataPort, MonochromeInputStatus1Port};
}

}  // namespace

bool VgaModel::PortIn(uint16_t port, int64_t nowNs, uint8_t& value) const {
    const CrtcPorts crtc = AnsweringPorts(ColourPorts());
    if (port == crtc.Index) {
        value = Crtc.Index();
    } else if (port == crtc.Data) {
        value = Crtc.ReadData();
    } else if (port == crtc.Status) {
        // Both bits follow from the time alone, so a polling loop ends only if the caller's clock
        // moves on between reads.
        value = static_cast<uint8_t>((InRetrace(nowNs) ? VerticalRetraceBit : 0) |
                                     (DisplayOff(nowNs) ? InputStatusDisplayOff : 0));
    } else if (port == MiscOutputReadPort) {
        value = MiscOutput;
    } else {
        return false;
    }
    return true;
}

bool VgaModel::PortOut(uint16_t port, uint8_t value, bool& crtcWritten) {
    crtcWritten = false;
    // The ports are settled before the write, so a new Miscellaneous Output value moves the CRT
    // controller from the next access on.
    const CrtcPorts crtc = AnsweringPorts(ColourPorts());
    if (port == MiscOutputWritePort) {
        MiscOutput = value;
    } else if (port == crtc.Index) {
        Crtc.SelectIndex(value);
    } else if (port == crtc.Data) {
        // True also when write protection kept the old value; false for an index past the register
        // file.
        crtcWritten = Crtc.WriteData(value);
    } else {
        return false;
    }
    return true;
}

void VgaModel::WriteWindow(uint16_t offset, const uint8_t* source, uint16_t count) {
    if (WindowValue != TextWindow::Colour) {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        // An offset past the 32 KiB wraps to the start: 7FFFh + 1 lands on byte 0.
        Text[(offset + i) % TextMemoryBytes] = source[i];
    }
}

DisplaySnapshot VgaModel::Snapshot(int64_t nowNs) const {
    DisplaySnapshot snapshot;
    snapshot.TimeNs = nowNs;
    snapshot.Crtc = Crtc.Registers();
    snapshot.Text = Text;
    snapshot.AttributeMode = Attribute.ModeControl();
    return snapshot;
}

void VgaModel::Program(const TextMode& mode) {
    Crtc.Program(mode.Crtc);
    Attribute.Reset();
    MiscOutput = mode.MiscOutput;
    WindowValue = mode.Window;
}
