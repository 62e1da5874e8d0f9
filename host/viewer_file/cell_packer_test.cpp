// The cell packer against the unpacker the viewer runs: every document the
// tests have and the packer's edge cases come back unchanged, unpacked
// apart and in place, and in-place unpacking needs exactly the margin the
// packer gives.
#include "host/viewer_file/cell_packer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/cell_unpacker.h"
#include "host/compiler/compiler_test_support.h"
#include "host/compiler/document_format.h"
#include "host/compiler/import_fault.h"

namespace {

constexpr size_t LargestDocument = 65440;

std::vector<uint8_t> Cells(int count, uint8_t character, uint8_t attribute) {
    std::vector<uint8_t> cells;
    for (int i = 0; i < count; ++i) {
        cells.push_back(character);
        cells.push_back(attribute);
    }
    return cells;
}

std::vector<uint8_t> Unpack(const PackedCells& packed, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    EXPECT_TRUE(UnpackCells(out.data(), out.data() + out.size(), packed.Bytes.data(),
                            packed.Bytes.data() + packed.Bytes.size()));
    return out;
}

// The unpacked bytes when the packed ones end `margin` bytes past the
// output, in the same buffer.
std::vector<uint8_t> UnpackInPlace(const PackedCells& packed, size_t bytes, size_t margin) {
    std::vector<uint8_t> buffer(bytes + margin, 0xEE);
    if (packed.Bytes.size() > buffer.size()) {
        ADD_FAILURE() << "no room for " << packed.Bytes.size() << " packed bytes in " << buffer.size();
        return {};
    }
    uint8_t* in = buffer.data() + buffer.size() - packed.Bytes.size();
    std::copy(packed.Bytes.begin(), packed.Bytes.end(), in);
    bool filled = UnpackCells(buffer.data(), buffer.data() + bytes, in, buffer.data() + buffer.size());
    buffer.resize(bytes);
    return filled ? buffer : std::vector<uint8_t>();
}

void ExpectRoundTrip(const std::vector<uint8_t>& cells, const std::string& what) {
    PackedCells packed = PackCells(cells);
    EXPECT_EQ(Unpack(packed, cells.size()), cells) << what;
    EXPECT_EQ(UnpackInPlace(packed, cells.size(), packed.Margin), cells) << what << ", in place";
}

std::vector<uint8_t> ImportedCells(const std::string& path, DocumentFormat format) {
    ImportedDocument document;
    ImportFault fault;
    EXPECT_TRUE(ImportDocument(ReadFileBytes(path), format, document, fault)) << path << ": " << fault.What;
    return document.Cells.Bytes();
}

TEST(CellPacker, EveryDocumentOfTheTestsComesBack) {
    std::vector<uint8_t> own = ImportedCells(PROJECT_DOCUMENT_PATH, DocumentFormat::Source);
    ASSERT_EQ(own.size(), 20640u);
    ExpectRoundTrip(own, "the project's document");
    int art = 0;
    if (std::filesystem::is_directory(ART_EXAMPLES_DIR)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ART_EXAMPLES_DIR)) {
            if (entry.path().extension() == ".ans") {
                ExpectRoundTrip(ImportedCells(entry.path().string(), DocumentFormat::Ansi), entry.path().string());
                std::string raw = ReadFileBytes(entry.path().string());
                raw.resize(raw.size() & ~size_t{1});
                ExpectRoundTrip(std::vector<uint8_t>(raw.begin(), raw.end()), entry.path().string() + " as raw cells");
                ++art;
            }
        }
    }
    RecordProperty("art_examples", art);
}

TEST(CellPacker, TheProjectsDocumentPacksToAThirdAndUnpacksInPlaceWithoutMargin) {
    std::vector<uint8_t> own = ImportedCells(PROJECT_DOCUMENT_PATH, DocumentFormat::Source);
    PackedCells packed = PackCells(own);
    EXPECT_LT(packed.Bytes.size(), own.size() / 3);
    EXPECT_EQ(packed.Margin, 0u);
}

struct EdgeCase {
    const char* Name;
    std::vector<uint8_t> Cells;
    size_t MostBytes;  // packed
};

std::vector<uint8_t> NoTwoCellsEqual(int count) {
    std::vector<uint8_t> cells;
    for (int i = 0; i < count; ++i) {
        cells.push_back(static_cast<uint8_t>(i));
        cells.push_back(static_cast<uint8_t>(i >> 8));
    }
    return cells;
}

TEST(CellPacker, EdgeCasesComeBack) {
    const EdgeCase cases[] = {
        {"no cells", {}, 0},
        {"one cell", Cells(1, 'A', 0x07), 3},
        {"two equal cells", Cells(2, ' ', 0x07), 3},
        {"all cells equal, the largest document", Cells(LargestDocument / 2, ' ', 0x07), 3 * (32720 / 65 + 1)},
        // The longest run a token holds, and one cell more.
        {"the longest run", Cells(65, 0xDB, 0x1F), 3},
        {"one past the longest run", Cells(66, 0xDB, 0x1F), 6},
        // Distinct cells whose attributes change at every 256th cell: text
        // tokens of 64 characters.
        {"no two cells equal", NoTwoCellsEqual(LargestDocument / 2), 32720 + 2 * (32720 / 64 + 1)},
    };
    for (const EdgeCase& edge : cases) {
        PackedCells packed = PackCells(edge.Cells);
        EXPECT_LE(packed.Bytes.size(), edge.MostBytes) << edge.Name;
        EXPECT_EQ(Unpack(packed, edge.Cells.size()), edge.Cells) << edge.Name;
        EXPECT_EQ(UnpackInPlace(packed, edge.Cells.size(), packed.Margin), edge.Cells) << edge.Name << ", in place";
    }
}

TEST(CellPacker, NoTwoAttributesInARowPacksAsPlainCells) {
    std::vector<uint8_t> cells;
    for (int i = 0; i < 1000; ++i) {
        cells.push_back(static_cast<uint8_t>(i * 7));
        cells.push_back(static_cast<uint8_t>(i * 13 + (i >> 8)));
    }
    PackedCells packed = PackCells(cells);
    EXPECT_EQ(Unpack(packed, cells.size()), cells);
    // 16 cells tokens of up to 64 cells: the packed form is larger, and
    // unpacking it in place needs room for the difference.
    EXPECT_EQ(packed.Bytes.size(), cells.size() + 16);
    EXPECT_EQ(packed.Margin, 16u);
    EXPECT_EQ(UnpackInPlace(packed, cells.size(), packed.Margin), cells);
}

// A screen of blanks, then cells that pack to more than they are: the
// writer is furthest ahead after the blanks, further than at the end, and
// in place it catches up with its input unless the margin makes up for it.
TEST(CellPacker, TheMarginIsWhatInPlaceUnpackingNeeds) {
    std::vector<uint8_t> cells = Cells(2000, ' ', 0x07);
    for (int i = 0; i < 640; ++i) {
        cells.push_back(static_cast<uint8_t>(i * 7));
        cells.push_back(static_cast<uint8_t>(i * 13 + (i >> 8)));
    }
    PackedCells packed = PackCells(cells);
    ASSERT_EQ(packed.Margin, 10u);
    EXPECT_EQ(UnpackInPlace(packed, cells.size(), packed.Margin), cells);
    EXPECT_NE(UnpackInPlace(packed, cells.size(), packed.Margin - 1), cells);
}

TEST(CellPacker, MatchesReachBackOverTheWholeLargestDocument) {
    // A row at the top, then blank rows up to the end, then the top row
    // again: a match 32,560 cells back.
    std::vector<uint8_t> cells = NoTwoCellsEqual(80);
    std::vector<uint8_t> blank = Cells(32720 - 160, ' ', 0x07);
    cells.insert(cells.end(), blank.begin(), blank.end());
    std::vector<uint8_t> row = NoTwoCellsEqual(80);
    cells.insert(cells.end(), row.begin(), row.end());
    PackedCells packed = PackCells(cells);
    EXPECT_EQ(Unpack(packed, cells.size()), cells);
    EXPECT_LT(packed.Bytes.size(), 160u + 1500u + 10u);
}

}  // namespace
