// libFuzzer target for the importers: every input is read as each format
// (ANSI art with LF read both ways), and what reads is carried on through
// the viewer's image and the exports, with the BIN export read back, which
// must give the same cells.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "host/compiler/bin_export.h"
#include "host/compiler/document_format.h"
#include "host/compiler/document_picture.h"
#include "host/compiler/screen_width.h"
#include "host/compiler/terminal_export.h"
#include "host/compiler/viewer_image.h"

namespace {

// The trap ends the process, so libFuzzer keeps the input that broke the rule, and unlike assert
// it also works with NDEBUG defined.
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

// Everything after the width step works on the fitted cells. A document that FitScreenWidth turns
// down ends here and counts as no failure.
void CarryOn(const ImportedDocument& document) {
    CellGrid cells;
    std::string note;
    std::string fault;
    if (!FitScreenWidth(document.Cells, cells, note, fault)) return;
    for (BlinkBit handling : {BlinkBit::Refuse, BlinkBit::Keep, BlinkBit::Fold}) {
        std::vector<uint8_t> image;
        std::vector<std::string> notes;
        // Turning the image down is a valid answer. A made image must have 160 bytes a row, 80
        // cells of two bytes, and be filled up to MinImageRows when the document is shorter.
        if (MakeViewerImage(cells, document.IceColours, handling, image, notes, fault)) {
            Check(image.size() == static_cast<size_t>(std::max(cells.Rows(), MinImageRows)) * 160);
        }
    }
    const std::string bin = EncodeBinWithSauce(cells, document.IceColours, document.Sauce);
    ImportedDocument again;
    ImportFault importFault;
    Check(ImportDocument(bin, DocumentFormat::Binary, again, importFault));
    // Compared with the fitted cells, from which the export was written; document.Cells may have
    // another width.
    Check(again.Cells.Bytes() == cells.Bytes());
    Check(again.IceColours == document.IceColours);
    Check(!EncodeTerminalText(cells, document.IceColours, document.Look).empty() || cells.Rows() == 0);
    if (document.Look.Palette) {
        for (const DacColour& colour : *document.Look.Palette) {
            Check(colour.Red <= DacMaximum && colour.Green <= DacMaximum && colour.Blue <= DacMaximum);
        }
    }
    if (document.Look.Font) {
        Check(document.Look.Font->Height == LookFontHeight);
        Check(document.Look.Font->GlyphCount() == LookFontGlyphs ||
              document.Look.Font->GlyphCount() == LookFontGlyphsTwoMaps);
    }
    // The row limit bounds the work for each input: 25 rows of 720 by 16 dots at 3 bytes come to
    // 864,000 bytes. The widths are 80 cells of 8 dots (640) and of 9 dots (720).
    if (cells.Rows() <= 25) {
        static const Font8x16 font{};
        Check(RenderDocument(cells, font).size() == static_cast<size_t>(cells.Rows()) * 640 * 16 * 3);
        const PictureLook look = PictureLookOf(document.Look, LetterSpacing::NineDots);
        Check(RenderDocument(cells, look.Font, document.IceColours, look.Screen).size() ==
              static_cast<size_t>(cells.Rows()) * 720 * 16 * 3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    DetectFormat("input", file);
    ImportChoices strict;
    strict.StrictLineFeeds = true;
    const std::pair<DocumentFormat, ImportChoices> readings[] = {
        {DocumentFormat::Source, {}}, {DocumentFormat::PlainText, {}}, {DocumentFormat::Ansi, {}},
        {DocumentFormat::Ansi, strict}, {DocumentFormat::Binary, {}},   {DocumentFormat::XBin, {}}};
    for (const auto& [format, choices] : readings) {
        ImportedDocument document;
        ImportFault fault;
        if (ImportDocument(file, format, document, fault, choices)) {
            CarryOn(document);
        } else {
            // A failed reading must give a reason and leave no rows; document is new for each
            // reading, so none can be left from an earlier one.
            Check(!fault.What.empty());
            Check(document.Cells.Rows() == 0);
        }
    }
    return 0;
}
