/*
 * Builds the carried block: a fixed header, the two status rows, a count byte, the closing lines
 * each as row and text, then zeros up to a whole paragraph. MakeCarriedData checks sizes first,
 * works in a local vector and fills in the header last, when the block's length is known. It
 * touches `carried` only after every check has passed, so a refusal leaves it as it was.
 */
#include "host/viewer_file/carried_block_writer.h"

#include "host/mz/mz_header.h"
#include "platform/carried_block_layout.h"

namespace {

// The length is stored in a single byte ahead of the text.
constexpr size_t MaxTextBytes = 255;

// Appends the length byte, then the text: "one" becomes 3, 'o', 'n', 'e'. A text that is too long
// leaves `bytes` unchanged. The limit is in bytes, not cells, so a line can pass the cell check
// below and still fail here.
bool PutText(std::vector<uint8_t>& bytes, const std::string& text, std::string& fault) {
    if (text.size() > MaxTextBytes) {
        fault = "a text of " + std::to_string(text.size()) + " bytes, colour codes included; the viewer draws at most " +
                std::to_string(MaxTextBytes);
        return false;
    }
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return true;
}

}  // namespace

CarriedData EmptyCarriedData() {
    CarriedData carried;
    carried.Block.assign(Paragraph, 0);
    PutWord(carried.Block, CarriedBytesAt, Paragraph);
    return carried;
}

bool MakeCarriedData(const std::vector<uint8_t>& document, const ViewerTexts& texts, bool backgroundIntensity,
                     CarriedData& carried, std::string& fault) {
    const size_t rows = document.size() / RowBytes;
    // The division rounds down, so the remainder is tested too: 4001 bytes would otherwise pass as
    // 25 rows. The upper bound also keeps the length within a 16-bit word: 409 rows are 65,440
    // bytes, 410 would be 65,600.
    if (document.size() % RowBytes != 0 || rows < MinDocumentRows || rows > MaxDocumentRows) {
        fault = "a document of " + std::to_string(document.size()) + " bytes; the viewer carries whole rows of " +
                std::to_string(RowBytes) + " bytes, " + std::to_string(MinDocumentRows) + " to " +
                std::to_string(MaxDocumentRows) + " of them";
        return false;
    }
    if (CodedTextCells(texts.BarTitle) > MaxBarTitleCells) {
        fault = "a bar title of " + std::to_string(CodedTextCells(texts.BarTitle)) + " cells; the bar holds " +
                std::to_string(MaxBarTitleCells);
        return false;
    }
    if (texts.ClosingLines.size() > MaxClosingLines) {
        fault = std::to_string(texts.ClosingLines.size()) + " closing lines; the closing screen holds " +
                std::to_string(MaxClosingLines);
        return false;
    }
    for (const std::string& line : texts.ClosingLines) {
        if (CodedTextCells(line) > LineCells) {
            fault = "a closing line of " + std::to_string(CodedTextCells(line)) + " cells; a row holds " +
                    std::to_string(LineCells);
            return false;
        }
    }
    std::vector<uint8_t> block(CarriedTextsAt, 0);
    const std::vector<PlacedText> closing = ClosingScreenTexts(texts);
    if (!PutText(block, StatusTopRowText(), fault) || !PutText(block, StatusBottomRowText(texts.BarTitle), fault)) {
        return false;
    }
    block.push_back(static_cast<uint8_t>(closing.size()));
    for (const PlacedText& line : closing) {
        block.push_back(line.Row);
        if (!PutText(block, line.Text, fault)) return false;
    }
    // Pad before writing the size, since the header states the padded length.
    block.resize(PadToParagraph(block.size()), 0);
    PutWord(block, CarriedBytesAt, block.size());
    PutWord(block, DocumentBytesAt, document.size());
    // Equal to the size in memory, because the document is stored unpacked here.
    PutWord(block, StoredDocumentBytesAt, document.size());
    block[CarriedFlagsAt] = backgroundIntensity ? BackgroundIntensityFlag : 0;
    block[ClosingCursorRowAt] = ClosingCursorRowFor(texts);
    carried.Block = std::move(block);
    carried.Document = document;
    return true;
}
