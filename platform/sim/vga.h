// The simulated VGA adapter: its text memory, the CRT controller, the
// attribute controller, the Miscellaneous Output register (which puts the
// CRT controller and Input Status #1 at the colour or the monochrome
// ports) and the memory window text memory shows through. Each register
// file is a model of its own; this one decodes the ports.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/sim/vga_attribute.h"
#include "platform/sim/vga_crtc.h"
#include "platform/sim/video_modes.h"

constexpr size_t TextMemoryBytes = 0x8000;

// The display as the CRT controller sees it at one moment.
struct DisplaySnapshot {
    int64_t TimeNs = 0;
    CrtcRegisterFile Crtc{};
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

class VgaModel {
public:
    VgaModel() : Text(TextMemoryBytes, 0) {}

    // A read of `port` at `nowNs`: true, with `value`, for a port the
    // adapter answers.
    bool PortIn(uint16_t port, int64_t nowNs, uint8_t& value) const;
    // A write of `port`: false for a port the adapter does not answer.
    // `crtcWritten` tells whether it wrote the selected CRT controller
    // register.
    bool PortOut(uint16_t port, uint8_t value, bool& crtcWritten);

    // A block move into segment B800h. Text memory is there only while the
    // adapter maps it to the colour window; in the monochrome one (B000h)
    // the bytes go nowhere.
    void WriteWindow(uint16_t offset, const uint8_t* source, uint16_t count);

    // What a mode set programs: the ports, the window, the CRT controller
    // (index 0) and the attribute controller's mode control.
    void Program(const TextMode& mode);

    // The display as it stands at `nowNs`.
    DisplaySnapshot Snapshot(int64_t nowNs) const;

    bool ColourPorts() const { return (MiscOutput & MiscOutputColourPorts) != 0; }
    TextWindow Window() const { return WindowValue; }

    std::vector<uint8_t> Text;
    CrtcModel Crtc;
    AttributeControllerModel Attribute;

private:
    uint8_t MiscOutput = 0;
    TextWindow WindowValue = TextWindow::Colour;
};
