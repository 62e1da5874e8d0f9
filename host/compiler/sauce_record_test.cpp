/*
 * Tests splitting a file into data and record, mostly by encoding a record, appending it to a few
 * bytes and splitting the result again. The plain tests cover the fields, comments, widths, the
 * end-of-file byte and a file without a record. The SauceFaults cases give SplitSauce a comment
 * count that the file does not bear out, and check the byte and the wording of the fault.
 */
#include "host/compiler/sauce_record.h"

#include <gtest/gtest.h>

#include "host/compiler/compiler_test_support.h"

namespace {

TEST(SauceRecord, ReadsTheFieldsAndSplitsOffTheRecordAndEndOfFileByte) {
    SauceRecord record = AnsiSauce(80, SauceIceColours);
    record.Title = "A title of thirty-five characters!!";
    const std::string file = WithSauce("art", record);
    ASSERT_EQ(file.size(), 3u + 1u + SauceRecordBytes);

    SauceSplit split;
    ImportFault fault;
    ASSERT_TRUE(SplitSauce(file, split, fault)) << fault.What;
    ASSERT_TRUE(split.Sauce.has_value());
    EXPECT_EQ(split.Data(), "art");
    // Body still holds the end-of-file byte that Data() leaves off.
    EXPECT_EQ(split.Body, "art\x1A");
    EXPECT_EQ(split.Sauce->Title, "A title of thirty-five characters!!");
    EXPECT_EQ(split.Sauce->Author, "Author");
    EXPECT_EQ(split.Sauce->Group, "Group");
    EXPECT_EQ(split.Sauce->Date, "19990101");
    EXPECT_EQ(split.Sauce->FileSize, 3u);
    EXPECT_EQ(split.Sauce->Width(), 80);
    EXPECT_TRUE(split.Sauce->IceColours());
    EXPECT_TRUE(split.Sauce->Comments.empty());
}

TEST(SauceRecord, ReadsTheCommentBlockBeforeTheRecord) {
    SauceRecord record = AnsiSauce(0);
    // One line needs padding, which must be gone after reading; the other fills its 64 bytes, so
    // nothing may be cut from it.
    record.Comments = {"first comment line", std::string(64, 'x')};
    const std::string file = WithSauce("art", record);
    ASSERT_EQ(file.size(), 3u + 1u + 5u + 2u * SauceCommentBytes + SauceRecordBytes);

    SauceSplit split;
    ImportFault fault;
    ASSERT_TRUE(SplitSauce(file, split, fault)) << fault.What;
    EXPECT_EQ(split.Data(), "art");
    ASSERT_TRUE(split.Sauce.has_value());
    EXPECT_EQ(split.Sauce->Comments, record.Comments);
    EXPECT_EQ(split.Sauce->Width(), 0) << "no width given";
    EXPECT_FALSE(split.Sauce->IceColours());
}

TEST(SauceRecord, GivesTheWidthOfTheCharacterArtThatHasOne) {
    for (const uint8_t type : {SauceAsciiFile, SauceAnsiFile, SaucePcboardFile, SauceAvatarFile, SauceTundraDrawFile,
                               uint8_t{3}, SauceSourceFile}) {
        SauceRecord typed = AnsiSauce(132);
        typed.FileType = type;
        const bool hasWidth = type != 3 && type != SauceSourceFile;  // RIPscrip's is in pixels; source has none
        EXPECT_EQ(typed.Width(), hasWidth ? 132 : 0) << "FileType " << int{type};
    }
}

TEST(SauceRecord, KeepsAnEndOfFileByteThatTheRecordCountsAsData) {
    // A BIN whose last attribute is 1Ah, saved without an end-of-file byte.
    SauceRecord record;
    record.DataType = static_cast<uint8_t>(SauceDataType::BinaryText);
    record.FileType = 40;
    // Equal to the two bytes of Body, which is what makes Data() keep the 1Ah.
    record.FileSize = 2;
    const std::string file = std::string("A\x1A") + EncodeSauce(record);
    SauceSplit split;
    ImportFault fault;
    ASSERT_TRUE(SplitSauce(file, split, fault));
    EXPECT_EQ(split.Data(), std::string("A\x1A"));
    EXPECT_EQ(split.Sauce->Width(), 80);
}

TEST(SauceRecord, AFileWithoutARecordIsAllData) {
    // At 306 bytes the file is long enough to hold a record, so the test gets past the size check
    // to the comparison of the id.
    const std::string file = std::string(300, 'a') + "SAUCE0";
    SauceSplit split;
    ImportFault fault;
    ASSERT_TRUE(SplitSauce(file, split, fault));
    EXPECT_FALSE(split.Sauce.has_value());
    EXPECT_EQ(split.Data(), file);
}

struct SauceFaultCase {
    const char* Name;
    std::string File;
    size_t Offset;
    const char* Says;
};

// Lets googletest print a case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const SauceFaultCase& c) { return out << c.Name; }

class SauceFaults : public testing::TestWithParam<SauceFaultCase> {};

TEST_P(SauceFaults, NameTheByteAndWhatWasExpected) {
    SauceSplit split;
    ImportFault fault;
    ASSERT_FALSE(SplitSauce(GetParam().File, split, fault));
    EXPECT_EQ(fault.Offset, GetParam().Offset);
    EXPECT_NE(fault.What.find(GetParam().Says), std::string::npos) << fault.What;
}

// Changes the count byte after encoding, because EncodeSauce takes the count from Comments and so
// writes a block that matches it.
std::string WithCountedComments(const std::string& before, int comments) {
    SauceRecord record = AnsiSauce(80);
    std::string bytes = EncodeSauce(record);
    bytes[104] = static_cast<char>(comments);
    return before + bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, SauceFaults,
    testing::Values(
        SauceFaultCase{"CommentBlockMissing", WithCountedComments(std::string(200, 'a'), 2), 200 - 133,
                       "expected the COMNT block of the 2 comment lines"},
        SauceFaultCase{"CommentBlockCutOff", WithCountedComments("ab", 1), 2 + 104, "only 2 bytes before"}),
    [](const testing::TestParamInfo<SauceFaultCase>& info) { return info.param.Name; });

}  // namespace
