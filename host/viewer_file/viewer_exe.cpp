/*
 * Joins a viewer template and the carried data into a DOS executable, and takes such a file apart
 * again. MakeViewerExe checks the template through ReadTemplateLayout and the carried block
 * against its own size words, packs the document where that pays, and writes header, image, block
 * and document in that order. ReadViewerExe finds these parts again from the sizes stored in the
 * header and the block, and undoes the packing, flag and size word included.
 */
#include "host/viewer_file/viewer_exe.h"

#include <algorithm>

#include "document/cell_unpacker.h"
#include "host/mz/mz_header.h"
#include "host/viewer_file/cell_packer.h"
#include "platform/carried_block_layout.h"

namespace {

constexpr size_t DescriptorBytes = 16;
constexpr size_t HeaderBytes = 48;
constexpr size_t SegmentBytes = 0x10000;
constexpr uint16_t StartupStackBytes = 0x100;

}  // namespace

bool ReadTemplateLayout(const std::vector<uint8_t>& templ, ViewerTemplateLayout& layout, std::string& fault) {
    if (templ.size() < DescriptorBytes || std::string(templ.begin(), templ.begin() + 4) != "DTPL") {
        fault = "the viewer template has no \"DTPL\" descriptor";
        return false;
    }
    layout.ImageBytes = WordAt(templ, 4);
    layout.Entry = WordAt(templ, 6);
    layout.CarriedStart = WordAt(templ, 8);
    layout.BssEnd = WordAt(templ, 10);
    // A template of 80 bytes must give 64 image bytes, as the descriptor is not part of the image.
    // The carried block has to start on a paragraph and above both the image and the uninitialised
    // data, or moving it there would overwrite them.
    if (layout.ImageBytes != templ.size() - DescriptorBytes || layout.ImageBytes % Paragraph != 0 ||
        layout.CarriedStart % Paragraph != 0 || layout.CarriedStart < layout.BssEnd ||
        layout.CarriedStart < layout.ImageBytes || layout.Entry >= layout.ImageBytes) {
        fault = "the viewer template's descriptor does not match its " + std::to_string(templ.size()) + " bytes";
        return false;
    }
    return true;
}

bool MakeViewerExe(const std::vector<uint8_t>& templ, const CarriedData& carried, std::vector<uint8_t>& exe,
                   std::string& fault, DocumentStorage storage) {
    ViewerTemplateLayout layout;
    if (!ReadTemplateLayout(templ, layout, fault)) return false;
    // The size test comes first, as the words read after it lie in the block's fixed part. The
    // packed flag must be clear, since it is set below when packing happens.
    if (carried.Block.size() < CarriedTextsAt || carried.Block.size() % Paragraph != 0 ||
        WordAt(carried.Block, CarriedBytesAt) != carried.Block.size() ||
        WordAt(carried.Block, StoredDocumentBytesAt) != carried.Document.size() ||
        carried.Document.size() % Paragraph != 0 || (carried.Block[CarriedFlagsAt] & PackedDocumentFlag)) {
        fault = "the carried block does not describe itself and its document";
        return false;
    }
    std::vector<uint8_t> block = carried.Block;
    std::vector<uint8_t> stored = carried.Document;
    if (storage == DocumentStorage::Packed && !stored.empty()) {
        PackedCells packed = PackCells(stored);
        // The start-up code unpacks in place, so a packed form that needs a margin is dropped for
        // the plain document. The stored size is kept without its padding, so a reader knows where
        // the packed bytes end.
        if (packed.Margin == 0 && packed.Bytes.size() < stored.size()) {
            stored = std::move(packed.Bytes);
            block[CarriedFlagsAt] |= PackedDocumentFlag;
            PutWord(block, StoredDocumentBytesAt, stored.size());
        }
    }
    const size_t storedBytes = PadToParagraph(stored.size());
    if (layout.CarriedStart + block.size() > SegmentBytes) {
        fault = "the texts take " + std::to_string(block.size()) + " bytes; the program's segment has room for " +
                std::to_string(SegmentBytes - layout.CarriedStart);
        return false;
    }
    const size_t loadBytes = layout.ImageBytes + block.size() + storedBytes;
    // The start-up stack tops the memory, above the loaded bytes; the move
    // (with interrupts off, no stack in use) may write over it.
    const size_t memoryTop = std::max(loadBytes + StartupStackBytes,
                                      layout.CarriedStart + block.size() + WordAt(block, DocumentBytesAt));
    const size_t fileBytes = HeaderBytes + loadBytes;
    // exe is first touched here, after the last refusal. The zeros stand for the header fields not
    // written below, such as the relocation count and CS.
    exe.assign(HeaderBytes, 0);
    exe[0] = 'M';
    exe[1] = 'Z';
    PutWord(exe, MzLastPageBytes, fileBytes % MzPageBytes);
    PutWord(exe, MzPages, (fileBytes + MzPageBytes - 1) / MzPageBytes);
    PutWord(exe, MzHeaderParagraphs, HeaderBytes / Paragraph);
    // Equal limits fix the memory asked for. With a 64-byte image, CarriedStart 512 and a plain
    // document of 4000 bytes, the moved data ends 512 - 64 = 448 bytes above the load image, which
    // is more than the stack's 256, so 28 paragraphs are asked for.
    PutWord(exe, MzMinimumParagraphs, (memoryTop - loadBytes) / Paragraph);
    PutWord(exe, MzMaximumParagraphs, (memoryTop - loadBytes) / Paragraph);
    PutWord(exe, MzInitialSs, (memoryTop - StartupStackBytes) / Paragraph);
    PutWord(exe, MzInitialSp, StartupStackBytes);
    PutWord(exe, MzInitialIp, layout.Entry);
    PutWord(exe, MzRelocationTable, MzStandardFieldsBytes);
    PutWord(exe, MzImageBytes, layout.ImageBytes);
    PutWord(exe, MzDataEnd, layout.BssEnd);
    PutWord(exe, MzStackTop, layout.CarriedStart);
    exe.insert(exe.end(), templ.begin() + DescriptorBytes, templ.end());
    exe.insert(exe.end(), block.begin(), block.end());
    exe.insert(exe.end(), stored.begin(), stored.end());
    exe.resize(fileBytes, 0);
    return true;
}

bool ReadViewerExe(const std::vector<uint8_t>& exe, CarriedData& carried, std::string& fault) {
    // The prefix stays for each refusal and is cleared on success.
    fault = "not a viewer file: ";
    if (exe.size() < HeaderBytes || exe[0] != 'M' || exe[1] != 'Z' || WordAt(exe, MzHeaderParagraphs) != HeaderBytes / Paragraph) {
        fault += "no MZ header of " + std::to_string(HeaderBytes) + " bytes";
        return false;
    }
    const size_t blockAt = HeaderBytes + WordAt(exe, MzImageBytes);
    if (blockAt + CarriedTextsAt > exe.size()) {
        fault += "no carried block after the program";
        return false;
    }
    const size_t blockBytes = WordAt(exe, blockAt + CarriedBytesAt);
    const size_t storedBytes = WordAt(exe, blockAt + StoredDocumentBytesAt);
    // The sizes must add up to the file's exact length, so a file cut short or with bytes added at
    // the end is refused.
    if (blockBytes < CarriedTextsAt || blockAt + blockBytes + PadToParagraph(storedBytes) != exe.size()) {
        fault += "the carried block and the document do not end the file";
        return false;
    }
    carried.Block.assign(exe.begin() + blockAt, exe.begin() + blockAt + blockBytes);
    const auto stored = exe.begin() + blockAt + blockBytes;
    carried.Document.assign(stored, stored + storedBytes);
    if (carried.Block[CarriedFlagsAt] & PackedDocumentFlag) {
        std::vector<uint8_t> document(WordAt(carried.Block, DocumentBytesAt));
        if (!UnpackCells(document.data(), document.data() + document.size(), carried.Document.data(),
                         carried.Document.data() + carried.Document.size())) {
            fault += "its packed document does not unpack to the " + std::to_string(document.size()) +
                     " bytes its carried block gives";
            return false;
        }
        carried.Document = std::move(document);
        carried.Block[CarriedFlagsAt] &= static_cast<uint8_t>(~PackedDocumentFlag);
        PutWord(carried.Block, StoredDocumentBytesAt, carried.Document.size());
    }
    fault.clear();
    return true;
}
