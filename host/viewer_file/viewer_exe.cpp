#include "host/viewer_file/viewer_exe.h"

#include <algorithm>

#include "control/carried_block.h"

namespace {

constexpr size_t DescriptorBytes = 16;
constexpr size_t HeaderBytes = 48;
constexpr size_t Paragraph = 16;
constexpr size_t PageBytes = 512;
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
    if (layout.ImageBytes != templ.size() - DescriptorBytes || layout.ImageBytes % Paragraph != 0 ||
        layout.CarriedStart % Paragraph != 0 || layout.CarriedStart < layout.BssEnd ||
        layout.BssEnd < layout.ImageBytes || layout.Entry >= layout.ImageBytes) {
        fault = "the viewer template's descriptor does not match its " + std::to_string(templ.size()) + " bytes";
        return false;
    }
    return true;
}

bool MakeViewerExe(const std::vector<uint8_t>& templ, const CarriedData& carried, std::vector<uint8_t>& exe,
                   std::string& fault) {
    ViewerTemplateLayout layout;
    if (!ReadTemplateLayout(templ, layout, fault)) return false;
    const std::vector<uint8_t>& block = carried.Block;
    if (block.size() < CarriedTextsAt || block.size() % Paragraph != 0 || WordAt(block, CarriedBytesAt) != block.size() ||
        WordAt(block, StoredDocumentBytesAt) != carried.Document.size() || carried.Document.size() % Paragraph != 0) {
        fault = "the carried block does not describe itself and its document";
        return false;
    }
    if (layout.CarriedStart + block.size() > SegmentBytes) {
        fault = "the texts take " + std::to_string(block.size()) + " bytes; the program's segment has room for " +
                std::to_string(SegmentBytes - layout.CarriedStart);
        return false;
    }
    const size_t loadBytes = layout.ImageBytes + block.size() + carried.Document.size();
    // The start-up stack tops the memory, above the loaded bytes; the move
    // (with interrupts off, no stack in use) may write over it.
    const size_t memoryTop = std::max(loadBytes + StartupStackBytes,
                                      layout.CarriedStart + block.size() + WordAt(block, DocumentBytesAt));
    const size_t fileBytes = HeaderBytes + loadBytes;
    exe.assign(HeaderBytes, 0);
    exe[0] = 'M';
    exe[1] = 'Z';
    PutWord(exe, 0x02, fileBytes % PageBytes);
    PutWord(exe, 0x04, (fileBytes + PageBytes - 1) / PageBytes);
    PutWord(exe, 0x08, HeaderBytes / Paragraph);
    PutWord(exe, 0x0A, (memoryTop - loadBytes) / Paragraph);
    PutWord(exe, 0x0C, (memoryTop - loadBytes) / Paragraph);
    PutWord(exe, 0x0E, (memoryTop - StartupStackBytes) / Paragraph);
    PutWord(exe, 0x10, StartupStackBytes);
    PutWord(exe, 0x14, layout.Entry);
    PutWord(exe, 0x18, 0x1C);
    PutWord(exe, 0x1C, layout.ImageBytes);
    PutWord(exe, 0x1E, layout.BssEnd);
    PutWord(exe, 0x20, layout.CarriedStart);
    exe.insert(exe.end(), templ.begin() + DescriptorBytes, templ.end());
    exe.insert(exe.end(), block.begin(), block.end());
    exe.insert(exe.end(), carried.Document.begin(), carried.Document.end());
    return true;
}

bool ReadViewerExe(const std::vector<uint8_t>& exe, CarriedData& carried, std::string& fault) {
    fault = "not a viewer file: ";
    if (exe.size() < HeaderBytes || exe[0] != 'M' || exe[1] != 'Z' || WordAt(exe, 0x08) != HeaderBytes / Paragraph) {
        fault += "no MZ header of " + std::to_string(HeaderBytes) + " bytes";
        return false;
    }
    const size_t blockAt = HeaderBytes + WordAt(exe, 0x1C);
    if (blockAt + CarriedTextsAt > exe.size()) {
        fault += "no carried block after the program";
        return false;
    }
    const size_t blockBytes = WordAt(exe, blockAt + CarriedBytesAt);
    const size_t storedBytes = WordAt(exe, blockAt + StoredDocumentBytesAt);
    if (blockBytes < CarriedTextsAt || blockAt + blockBytes + storedBytes != exe.size()) {
        fault += "the carried block and the document do not end the file";
        return false;
    }
    carried.Block.assign(exe.begin() + blockAt, exe.begin() + blockAt + blockBytes);
    carried.Document.assign(exe.begin() + blockAt + blockBytes, exe.end());
    fault.clear();
    return true;
}
