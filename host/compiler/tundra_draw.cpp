/*
 * Reads a drawing in 24-bit colours into 80-column text cells with a palette of 16, in two passes.
 * The first walks the bytes with a cursor and the two current colours, and fills a row-by-row
 * vector of cells that still hold full RGB. Only then can ChoosePalette count the colours and give
 * at most 16 of them a place. The second pass turns each cell's colours into places and measures
 * how far the shown colours are from the wanted ones. Faults arise before any colour is placed,
 * and leave the document empty.
 */
#include "host/compiler/tundra_draw.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/compiler/art_look.h"
#include "host/picture/screen_picture.h"

namespace {

constexpr std::string_view Id = "\x18TUNDRA24";
constexpr int Width = 80;
constexpr size_t MaxRows = MaxDocumentCells / Width;
constexpr uint8_t Position = 0x01, Foreground = 0x02, Background = 0x04, Both = 0x06;
constexpr uint32_t LightGrey = 0xAAAAAA, Black = 0x000000;

uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

uint32_t Be32(std::string_view bytes, size_t at) {
    // The first byte is widened before the shift: as an int, a byte of 80h or more moved up by 24
    // bits would not fit.
    return static_cast<uint32_t>(Byte(bytes, at)) << 24 | Byte(bytes, at + 1) << 16 | Byte(bytes, at + 2) << 8 |
           Byte(bytes, at + 3);
}

// Drops the byte that is not used, so that two colours differing only there count as one in the
// maps.
uint32_t Colour(std::string_view bytes, size_t at) { return Be32(bytes, at) & 0xFFFFFF; }

// A cell before the palette is known. The defaults are what a cell never drawn on keeps when the
// vector grows past it.
struct RgbCell {
    uint8_t Character = BlankCharacter;
    uint32_t Foreground = LightGrey;
    uint32_t Background = Black;
};

// A 24-bit colour as the DAC's nearest 6-bit red, green and blue.
DacColour ToDac(uint32_t rgb) {
    // Adding 127 rounds to the nearest level: 80h gives (128 * 63 + 127) / 255 = 32, where plain
    // division would give 31.
    auto level = [](unsigned value) { return static_cast<uint8_t>((value * DacMaximum + 127) / 255); };
    return DacColour{level(rgb >> 16 & 0xFF), level(rgb >> 8 & 0xFF), level(rgb & 0xFF)};
}

// The colour as shown after its trip through 6 bits: 80h is stored as 32 and comes back as 82h.
// Errors are measured against this, so even a colour with its own place may have one.
uint32_t ShownRgb(const DocumentPalette& palette, size_t index) {
    const DacColour& colour = palette[index];
    return static_cast<uint32_t>(DacTo8Bits(colour.Red)) << 16 | static_cast<uint32_t>(DacTo8Bits(colour.Green)) << 8 |
           DacTo8Bits(colour.Blue);
}

double Distance(uint32_t a, uint32_t b) {
    double sum = 0;
    for (int shift : {16, 8, 0}) {
        const double d = static_cast<double>(a >> shift & 0xFF) - static_cast<double>(b >> shift & 0xFF);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// These three codes have blank glyphs in the PC's character set, so their foreground is not seen
// and takes no part in the choice of palette or in the errors.
bool ShowsForeground(uint8_t character) { return character != 0x00 && character != 0x20 && character != 0xFF; }

// Cells ranks a colour for the 16 places; AsBackground then decides who gets the low ones.
struct Use {
    size_t Cells = 0;
    size_t AsBackground = 0;
};

// The palette for `cells` and the place of each colour in it, as the
// header describes.
void ChoosePalette(const std::vector<RgbCell>& cells, TundraDrawDocument& document, DocumentPalette& palette,
                   std::map<uint32_t, size_t>& places) {
    std::map<uint32_t, Use> uses;
    for (const RgbCell& cell : cells) {
        if (ShowsForeground(cell.Character)) ++uses[cell.Foreground].Cells;
        Use& background = uses[cell.Background];
        ++background.Cells;
        ++background.AsBackground;
    }
    document.Colours = uses.size();
    std::vector<std::pair<uint32_t, Use>> ranked(uses.begin(), uses.end());
    // The map lists colours by ascending RGB and the sort is stable, so among equally used colours
    // the lower value stays ahead when the list is cut at 16.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second.Cells > b.second.Cells; });
    if (ranked.size() > 16) ranked.resize(16);

    // Places that no colour claims keep the VGA's colour, so a document with VGA colours alone
    // ends with a palette equal to the VGA's.
    for (size_t i = 0; i < 16; ++i) palette[i] = ToDac(VgaPalette[i]);
    bool taken[16] = {};
    std::vector<std::pair<uint32_t, Use>> placeless;
    for (const auto& [rgb, use] : ranked) {
        const DacColour dac = ToDac(rgb);
        size_t vga = 16;
        for (size_t i = 0; i < 16; ++i) {
            // Compared in 6 bits, so A90000h matches the VGA's red AA0000h. If both are used, the
            // more used one takes the place and the other goes to `placeless`.
            if (!taken[i] && ToDac(VgaPalette[i]) == dac) vga = i;
        }
        if (vga < 16) {
            taken[vga] = true;
            places[rgb] = vga;
        } else {
            placeless.push_back({rgb, use});
        }
    }
    // Backgrounds first into the lowest free places, which need no iCE colours.
    std::stable_sort(placeless.begin(), placeless.end(),
                     [](const auto& a, const auto& b) { return a.second.AsBackground > b.second.AsBackground; });
    // At most 16 colours are ranked and each takes one place, so the search below finds a free one
    // before it runs past 15.
    size_t free = 0;
    for (const auto& [rgb, use] : placeless) {
        while (taken[free]) ++free;
        taken[free] = true;
        palette[free] = ToDac(rgb);
        places[rgb] = free;
    }
}

}  // namespace

bool LooksLikeTundraDraw(std::string_view bytes) { return bytes.substr(0, Id.size()) == Id; }

bool ReadTundraDraw(std::string_view data, TundraDrawDocument& document, ImportFault& fault) {
    document = TundraDrawDocument{};
    auto fail = [&](size_t at, std::string what) {
        fault = ImportFault::AtByte(at, std::move(what));
        document = TundraDrawDocument{};
        return false;
    };
    if (!LooksLikeTundraDraw(data)) {
        return fail(0, "expected a TundraDraw file, which starts with 18h and \"TUNDRA24\"");
    }
    std::vector<RgbCell> cells;
    size_t row = 0, column = 0, rows = 0;
    uint32_t foreground = LightGrey, background = Black;
    for (size_t at = Id.size(); at < data.size(); ++at) {
        const uint8_t code = Byte(data, at);
        if (code == Position) {
            if (at + 8 >= data.size()) {
                return fail(at, "the cursor position is cut off: expected a row and a column of 4 bytes each");
            }
            const uint32_t newRow = Be32(data, at + 1), newColumn = Be32(data, at + 5);
            if (newColumn >= Width) {
                return fail(at + 5, "the cursor is put in column " + std::to_string(newColumn) +
                                        " (from 0); the rows have " + std::to_string(Width) + " columns");
            }
            // The first character drawn on a row makes the cells grow down to it, so without this
            // limit a 9-byte code could ask for billions of rows.
            if (newRow >= MaxRows) {
                return fail(at + 1, "the cursor is put on row " + std::to_string(newRow) +
                                        ", more rows than this tool reads (" + std::to_string(MaxRows) + ")");
            }
            row = newRow;
            column = newColumn;
            // Leaves `at` on the code's last byte; the loop's own step goes on to the next code.
            at += 8;
            continue;
        }
        uint8_t character = code;
        if (code == Foreground || code == Background || code == Both) {
            const size_t colours = code == Both ? 2 : 1;
            if (at + 1 + 4 * colours >= data.size()) {
                return fail(at, std::string("the colour block is cut off: expected a character and ") +
                                    (colours == 2 ? "two colours" : "a colour") + " of 4 bytes");
            }
            // Taken as it is, so the characters 01h, 02h, 04h and 06h can be drawn from a colour
            // block, though alone in the stream they are codes.
            character = Byte(data, at + 1);
            if (code != Background) foreground = Colour(data, at + 2);
            if (code == Background) background = Colour(data, at + 2);
            if (code == Both) background = Colour(data, at + 6);
            at += 1 + 4 * colours;
        }
        // A position code keeps the row below the limit, but the wrap after column 80 can reach
        // it. Filling the last row is no fault; only a further character is.
        if (row >= MaxRows) {
            return fail(at, "the drawing goes down past row " + std::to_string(MaxRows) +
                                ", more rows than this tool reads");
        }
        const size_t index = row * Width + column;
        // Grows by whole rows, which fills the rows that the cursor jumped over with default
        // cells. A move with nothing drawn after it adds no row.
        if (index >= cells.size()) cells.resize((row + 1) * Width);
        cells[index] = RgbCell{character, foreground, background};
        rows = std::max(rows, row + 1);
        if (++column == Width) {
            column = 0;
            ++row;
        }
    }
    cells.resize(rows * Width);

    DocumentPalette palette{};
    std::map<uint32_t, size_t> places;
    ChoosePalette(cells, document, palette, places);
    // The place of every colour: its own where it has one, else the nearest.
    std::map<uint32_t, size_t> nearest;
    // Two kinds of colour have no place: those beyond the 16 most used, and those that are only
    // the foreground of blanks. Of equally near places the lowest wins, and `nearest` keeps the
    // answer for later cells.
    auto place = [&](uint32_t rgb) {
        if (const auto found = places.find(rgb); found != places.end()) return found->second;
        if (const auto found = nearest.find(rgb); found != nearest.end()) return found->second;
        size_t best = 0;
        for (size_t i = 1; i < 16; ++i) {
            if (Distance(rgb, ShownRgb(palette, i)) < Distance(rgb, ShownRgb(palette, best))) best = i;
        }
        nearest[rgb] = best;
        return best;
    };
    document.Cells = CellGrid(Width);
    document.Cells.GrowTo(static_cast<int>(rows));
    for (size_t i = 0; i < cells.size(); ++i) {
        const RgbCell& cell = cells[i];
        // A blank's foreground counts as its own whatever place it gets, since nothing shows it.
        const bool ownForeground = !ShowsForeground(cell.Character) || places.count(cell.Foreground) != 0;
        const bool ownBackground = places.count(cell.Background) != 0;
        const size_t fore = place(cell.Foreground), back = place(cell.Background);
        if (!ownForeground || !ownBackground) ++document.NearestCells;
        if (ShowsForeground(cell.Character)) {
            document.LargestError = std::max(document.LargestError, Distance(cell.Foreground, ShownRgb(palette, fore)));
        }
        document.LargestError = std::max(document.LargestError, Distance(cell.Background, ShownRgb(palette, back)));
        // Place 8 and up sets the attribute's top bit, which means blinking unless the document
        // has iCE colours.
        document.IceColours = document.IceColours || back >= 8;
        document.Cells.Set(static_cast<int>(i / Width), static_cast<int>(i % Width),
                           Cell{cell.Character, static_cast<uint8_t>(back << 4 | fore)});
    }
    if (!IsBiosPalette(palette)) document.Palette = palette;
    return true;
}
