/*
 * Serves interrupt 10h by changing the adapter, the BIOS data area and the cursor fields together.
 * Call picks the work by AH. The columns and rows that a mode set or a font load leaves in the
 * data area then give later calls their cell addresses and window limits.
 */
#include "platform/sim/video_bios.h"

#include <algorithm>

#include "platform/bios.h"
#include "platform/crtc.h"

namespace {

// Video control bit 7: the last mode set kept text memory.
constexpr uint8_t KeptMemoryBit = 0x80;
// The BIOS rounds a page's bytes up to 2 KiB.
constexpr uint16_t PageAlignment = 0x800;
constexpr uint8_t ModeSetKeepMemory = 0x80;
constexpr uint16_t BlankCell = 0x0720;
constexpr uint16_t ModeCursorShape = 0x0607;

}  // namespace

void VideoBiosModel::SetMode(uint8_t al, VgaModel& vga) {
    const bool keepMemory = al & ModeSetKeepMemory;
    // The number and the keep bit are recorded before the lookup, so a mode with no text entry
    // still changes what the mode query reports, but nothing on the adapter.
    Bda.SetByte(BdaVideoMode, static_cast<uint8_t>(al & ~ModeSetKeepMemory));
    Bda.SetByte(BdaVideoControl,
                static_cast<uint8_t>((Bda.Byte(BdaVideoControl) & ~KeptMemoryBit) | (keepMemory ? KeptMemoryBit : 0)));
    const TextMode* mode = FindTextMode(al);
    if (!mode) {
        return;
    }
    vga.Program(*mode);
    Bda.SetWord(BdaColumns, mode->Columns);
    Bda.SetWord(BdaPageBytes, mode->PageBytes);
    Bda.SetWord(BdaPageStart, 0);
    // This must follow Program, which sets the Miscellaneous Output bit that ColourPorts reads.
    Bda.SetWord(BdaCrtcBase, vga.ColourPorts() ? CrtcIndexPort : MonochromeCrtcIndexPort);
    Bda.SetByte(BdaRowsMinusOne, static_cast<uint8_t>(mode->Rows - 1));
    Bda.SetWord(BdaCharacterHeight, mode->CharacterHeight);
    if (!keepMemory) {
        for (size_t i = 0; i < TextMemoryBytes; i += 2) {
            // Cells are stored character first, so 0720h becomes 20h (a space), then attribute
            // 07h.
            vga.Text[i] = BlankCell & 0xFF;
            vga.Text[i + 1] = BlankCell >> 8;
        }
    }
    CursorColumn = 0;
    CursorRow = 0;
    CursorShape = ModeCursorShape;
}

void VideoBiosModel::LoadRomFont(uint8_t al, VgaModel& vga) {
    const uint8_t height = RomFontHeight(al);
    if (height == 0 || !FontLoadSetsScreen(al)) {
        return;
    }
    const uint8_t maximumScanLine = vga.Crtc.Register(CrtcMaximumScanLine);
    // The register holds the lines per row minus one (0Fh for 16); its other bits, among them Line
    // Compare bit 9, must survive.
    vga.Crtc.SetRegister(CrtcMaximumScanLine,
                         static_cast<uint8_t>((maximumScanLine & ~MaximumScanLineHeight) | (height - 1)));
    // With 400 displayed lines, height 16 gives 25 rows and height 8 gives 50; lines left over
    // make no row.
    const int rows = DisplayedLinesOf(vga.Crtc.Registers()) / height;
    const int pageBytes = rows * Bda.Word(BdaColumns) * 2;
    Bda.SetByte(BdaRowsMinusOne, static_cast<uint8_t>(rows - 1));
    Bda.SetWord(BdaCharacterHeight, height);
    // Rounds up to whole 2 KiB units: 50 rows of 80 columns take 8000 bytes and count as 8192.
    Bda.SetWord(BdaPageBytes, static_cast<uint16_t>((pageBytes + PageAlignment - 1) / PageAlignment * PageAlignment));
    CursorShape = height == 8 ? ModeCursorShape : static_cast<uint16_t>(((height - 3) << 8) | (height - 2));
    vga.Crtc.SetRegister(CrtcCursorStart, static_cast<uint8_t>(CursorShape >> 8));
    vga.Crtc.SetRegister(CrtcCursorEnd, static_cast<uint8_t>(CursorShape));
}

void VideoBiosModel::ScrollUp(const Registers& r, VgaModel& vga) {
    int lines = r.Ax & 0xFF;
    const uint8_t attribute = static_cast<uint8_t>(r.Bx >> 8);
    const int columns = Bda.Word(BdaColumns);
    const int top = r.Cx >> 8, left = r.Cx & 0xFF;
    // The window's lower right corner is held to the current rows and columns, so a larger DX does
    // not reach past the screen.
    const int bottom = std::min<int>(r.Dx >> 8, Bda.Byte(BdaRowsMinusOne));
    const int right = std::min(r.Dx & 0xFF, columns - 1);
    const int height = bottom - top + 1;
    // A scroll by the full height blanks the window, since no row then has a source inside it.
    if (lines == 0 || lines > height) {
        lines = height;
    }
    std::vector<uint8_t>& text = vga.Text;
    // Top to bottom matters: each row is copied from one further down, which must still hold its
    // old cells. Scrolling rows 0-24 by 1 moves row 1 to row 0 and blanks row 24.
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const size_t to = static_cast<size_t>((row * columns + column) * 2);
            const int fromRow = row + lines;
            if (fromRow <= bottom) {
                const size_t from = static_cast<size_t>((fromRow * columns + column) * 2);
                text[to] = text[from];
                text[to + 1] = text[from + 1];
            } else {
                text[to] = ' ';
                text[to + 1] = attribute;
            }
        }
    }
}

void VideoBiosModel::Call(Registers& r, VgaModel& vga) {
    const int columns = Bda.Word(BdaColumns);
    switch (r.Ax & 0xFF00) {
    case VideoSetMode:
        SetMode(static_cast<uint8_t>(r.Ax), vga);
        break;
    case VideoSetCursorShape:
        CursorShape = r.Cx;
        vga.Crtc.SetRegister(CrtcCursorStart, static_cast<uint8_t>(r.Cx >> 8));
        vga.Crtc.SetRegister(CrtcCursorEnd, static_cast<uint8_t>(r.Cx & 0xFF));
        break;
    case VideoSetCursorPosition: {
        CursorRow = static_cast<uint8_t>(r.Dx >> 8);
        CursorColumn = static_cast<uint8_t>(r.Dx & 0xFF);
        // Counted in cells, not bytes: row 24, column 79 on an 80-column screen is 1999 (07CFh),
        // split into 07h and CFh.
        const uint16_t position = static_cast<uint16_t>(CursorRow * columns + CursorColumn);
        vga.Crtc.SetRegister(CrtcCursorHigh, static_cast<uint8_t>(position >> 8));
        vga.Crtc.SetRegister(CrtcCursorLow, static_cast<uint8_t>(position));
        break;
    }
    case VideoReadCursor:
        r.Cx = CursorShape;
        r.Dx = static_cast<uint16_t>((CursorRow << 8) | CursorColumn);
        break;
    case VideoScrollUp:
        ScrollUp(r, vga);
        break;
    case VideoReadCell: {
        const size_t at = static_cast<size_t>((CursorRow * columns + CursorColumn) * 2);
        // The attribute goes to AH and the character to AL, so a blue-background 1Fh cell holding
        // 'v' (76h) reads as 1F76h.
        r.Ax = static_cast<uint16_t>((vga.Text[at + 1] << 8) | vga.Text[at]);
        break;
    }
    case VideoAttributeFunctions:
        // BL = 0 bright backgrounds, BL = 1 blink.
        if (r.Ax == VideoSetBlink && (r.Bx & 0xFF) <= 1) {
            vga.Attribute.SetBlink((r.Bx & 0xFF) != 0);
        }
        break;
    // Mode 3 set with memory kept, at 80 columns, reports AX = 5083h.
    case VideoGetMode:
        // AL: the mode, bit 7 set when its mode set kept memory; AH: the
        // columns; BH: the active page.
        r.Ax = static_cast<uint16_t>((columns << 8) | Bda.Byte(BdaVideoMode) |
                                     (Bda.Byte(BdaVideoControl) & KeptMemoryBit));
        // BH is cleared because page 0 is always the one reported; BL stays as passed.
        r.Bx &= 0x00FF;
        break;
    case VideoCharacterGenerator:
        if ((r.Ax & 0xFF) == FontInformation) {
            // Font information: CX the character height, DL the rows
            // minus one (ES:BP, the font's address, is not modelled).
            r.Cx = Bda.Word(BdaCharacterHeight);
            r.Dx = static_cast<uint16_t>((r.Dx & 0xFF00) | Bda.Byte(BdaRowsMinusOne));
        } else {
            LoadRomFont(static_cast<uint8_t>(r.Ax), vga);
        }
        break;
    // A function not handled above returns with the registers and the adapter untouched.
    default:
        break;
    }
}
