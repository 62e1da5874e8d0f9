/*
 * Checks an 80-cell grid against the viewer's limits and turns it into the bytes of its image.
 * MakeViewerImage tests the width, then the row count, then deals with bit 7, pads a short grid
 * and takes the bytes last, so that they include these changes. It works on a copy and leaves the
 * caller's grid alone. A failure leaves `image` empty, while `notes` is only added to and keeps
 * what it held before.
 */
#include "host/compiler/viewer_image.h"

#include "host/compiler/import_fault.h"
#include "host/compiler/screen_width.h"

// Works in place: C4h becomes 44h, the same colours without bit 7. The count lets the caller add
// no note when nothing changed.
size_t FoldBlinkBit(CellGrid& cells) {
    size_t folded = 0;
    for (int row = 0; row < cells.Rows(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            Cell cell = cells.At(row, column);
            if ((cell.Attribute & 0x80) != 0) {
                cell.Attribute &= 0x7F;
                cells.Set(row, column, cell);
                ++folded;
            }
        }
    }
    return folded;
}

bool MakeViewerImage(const CellGrid& cells, bool iceColours, BlinkBit blinkBit,
                     std::vector<uint8_t>& image, std::vector<std::string>& notes, std::string& fault) {
    image.clear();
    // The width is not mended here: a narrower document has to go through FitScreenWidth first.
    if (cells.Width() != ScreenWidthCells) {
        fault = "the image's rows are " + std::to_string(ScreenWidthCells) + " cells wide, the document's " +
                std::to_string(cells.Width());
        return false;
    }
    // 409 rows take 65440 bytes; 410 would take 65600, past the segment's 65536.
    if (cells.Rows() > MaxImageRows) {
        fault = "the document has " + std::to_string(cells.Rows()) + " rows; the viewer carries at most " +
                std::to_string(MaxImageRows) + " (" + std::to_string(MaxImageRows * 160) +
                " bytes, what one 64 KiB segment holds)";
        return false;
    }
    CellGrid fitted = cells;
    // Keep and Ice match neither branch, so their attributes reach the image unchanged.
    // `iceColours` only chooses the wording of the fault.
    if (blinkBit == BlinkBit::Refuse) {
        for (int row = 0; row < cells.Rows(); ++row) {
            for (int column = 0; column < cells.Width(); ++column) {
                const uint8_t attribute = cells.At(row, column).Attribute;
                if ((attribute & 0x80) == 0) continue;
                fault = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                        ": attribute " + HexByte(attribute) + " has bit 7 set, meant as " +
                        (iceColours ? "a bright background (iCE colours)" : "blink") +
                        ", which would blink on the viewer's screen; --blink=keep keeps it blinking, "
                        "--blink=fold gives it the dark background";
                return false;
            }
        }
    } else if (blinkBit == BlinkBit::Fold) {
        if (const size_t folded = FoldBlinkBit(fitted)) {
            notes.push_back("cleared bit 7 of " + std::to_string(folded) +
                            " attributes: those cells show the dark background and do not blink");
        }
    }
    if (fitted.Rows() < MinImageRows) {
        notes.push_back("padded from " + std::to_string(fitted.Rows()) + " to " + std::to_string(MinImageRows) +
                        " rows, one page, with blank rows in attribute 07h");
        fitted.GrowTo(MinImageRows);
    }
    image = fitted.Bytes();
    return true;
}
