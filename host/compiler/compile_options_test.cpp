/*
 * Runs whole command lines through ParseCompileOptions and checks the fields it fills in, or the
 * exact sentence it refuses with. Accepted lines are tested in two plain tests; refused ones are
 * rows of a table that one parameterised test goes through. Only the parser runs, so the file
 * names are made up and need not exist.
 */
#include "host/compiler/compile_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, because the parser skips argv[0]. The pointers borrow from
// `arguments`, which outlives the call; CompileOptions keeps its own strings, so nothing points
// back afterwards.
bool Parse(const std::vector<std::string>& arguments, CompileOptions& options, std::string& error) {
    std::vector<const char*> argv{"nfo_compile"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return ParseCompileOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(CompileOptions, TheBuildsCommandLineStillMakesTheImage) {
    CompileOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"doc.txt", "out.cpp", "out.bin"}, options, error)) << error;
    EXPECT_EQ(options.Document, "doc.txt");
    EXPECT_EQ(options.ImageSource, "out.cpp");
    EXPECT_EQ(options.ImageBytes, "out.bin");
    // No format is stored when none is named, which is what makes RunCompiler detect it.
    EXPECT_FALSE(options.Format.has_value());
    EXPECT_EQ(options.Blink, BlinkBit::Keep);
    EXPECT_FALSE(options.BlinkNamed);
    EXPECT_FALSE(options.StrictLineFeeds);
    // An image is to be made, so it has to meet the viewer's limits.
    EXPECT_TRUE(options.ChecksImage());
}

TEST(CompileOptions, ReadsEveryOption) {
    CompileOptions options;
    std::string error;
    // This line mixes flags with values after =, and ends in a single operand, so neither image
    // file is named.
    ASSERT_TRUE(Parse({"--format=bin", "--blink=fold", "--bin=a.bin", "--png=a.png", "--font=f.psf",
                       "--terminal=-", "--quiet", "--strict-lf", "art"},
                      options, error))
        << error;
    EXPECT_EQ(options.Format, DocumentFormat::Binary);
    EXPECT_EQ(options.Blink, BlinkBit::Fold);
    EXPECT_EQ(options.BinExport, "a.bin");
    EXPECT_EQ(options.PngExport, "a.png");
    EXPECT_EQ(options.Font, "f.psf");
    EXPECT_EQ(options.TerminalExport, "-");
    EXPECT_TRUE(options.Quiet);
    EXPECT_TRUE(options.StrictLineFeeds);
    EXPECT_FALSE(options.MakesImage());
    EXPECT_FALSE(options.ChecksImage()) << "exports alone take any height";
    // The same object is parsed into again and again. That works because each parse starts from
    // the defaults: here --help succeeds with no document, and the exports read above are gone.
    ASSERT_TRUE(Parse({"--help"}, options, error));
    EXPECT_TRUE(options.Help);
    ASSERT_TRUE(Parse({"-h"}, options, error));
    EXPECT_TRUE(options.Help);
    ASSERT_TRUE(Parse({"--version"}, options, error));
    EXPECT_TRUE(options.Version);
    // The values of --exe and --blink are separate words here. The two operands are both -, yet
    // they do not clash: the first is read and the second written, and only one output takes
    // standard output.
    ASSERT_TRUE(Parse({"--exe", "V.EXE", "--blink", "ice", "-", "--", "-"}, options, error)) << error;
    EXPECT_EQ(options.Exe, "V.EXE");
    EXPECT_EQ(options.Blink, BlinkBit::Ice);
    EXPECT_EQ(options.Document, "-") << "- is an operand, standard input";
    EXPECT_EQ(options.ImageSource, "-") << "after --, - is still standard output";
    ASSERT_TRUE(Parse({"--exe=V.EXE", "--texts=t.txt", "art"}, options, error)) << error;
    EXPECT_EQ(options.Exe, "V.EXE");
    EXPECT_EQ(options.Texts, "t.txt");
    EXPECT_TRUE(options.MakesImage());
    // Keep is also the default, so this shows that the word is accepted, not that it changes the
    // field.
    ASSERT_TRUE(Parse({"--blink=keep", "art"}, options, error));
    EXPECT_EQ(options.Blink, BlinkBit::Keep);
    EXPECT_FALSE(options.PlainDocument);
    ASSERT_TRUE(Parse({"--exe=v.exe", "--unpacked", "art"}, options, error)) << error;
    EXPECT_EQ(options.Exe, "v.exe");
    EXPECT_TRUE(options.PlainDocument);
    EXPECT_TRUE(options.ChecksImage()) << "with no output named, the document is checked";
}

// One refused command line and the whole message expected for it. Name becomes part of the test's
// name, so it must be unique in the table and made of letters and digits, without spaces.
struct UsageCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Says;
};

// GoogleTest prints a parameter with this, so a failure shows the case's name instead of the bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const UsageCase& c) { return out << c.Name; }

class UsageFaults : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageFaults, AreRefusedSayingWhy) {
    CompileOptions options;
    std::string error;
    ASSERT_FALSE(Parse(GetParam().Arguments, options, error));
    // The whole text is compared, so rewording a message in the parser means changing its row
    // here.
    EXPECT_EQ(error, GetParam().Says);
}

// A line is refused at the first check it fails, so a row should break one rule only.
// UnpackedWithoutExe names an IMAGE.cpp to show that an image is not a viewer. UnknownFormat also
// fixes the order of FormatNameList, which differs from the order in the help text. The two site
// rows write the folder with and without its closing slash, and in one the file inside is an
// output, in the other the document. The rows about empty, missing or unwanted values and unknown
// options expect messages that ParseCompileOptions passes on from SplitCommandLine.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageFaults,
    testing::Values(
        UsageCase{"NoDocument", {"--quiet"}, "no document named"},
        UsageCase{"UnpackedWithoutExe", {"--unpacked", "a", "a.cpp"},
                  "--unpacked: it says how --exe=FILE or --site=DIR stores the document, and neither is given"},
        UsageCase{"TooManyNames", {"a", "b", "c", "d"}, "more than DOCUMENT, IMAGE.cpp and IMAGE.bin named"},
        UsageCase{"UnknownFormat", {"--format=pcb", "a"},
                  "--format=pcb: the formats are source, text, ansi, bin, xbin, pcboard, avatar, icedraw, artworx and tundra"},
        UsageCase{"UnknownBlink", {"--blink=yes", "a"}, "--blink=yes: expected --blink=keep, --blink=fold or --blink=ice"},
        UsageCase{"EmptyFileName", {"--png=", "a"}, "--png=: expected FILE after ="},
        UsageCase{"EmptyNextWord", {"--png", "", "a"}, "--png : expected FILE, not an empty word"},
        UsageCase{"ValueMissingAtTheEnd", {"a", "--exe"}, "--exe: expected FILE after it"},
        UsageCase{"ValueForAFlag", {"--quiet=yes", "a"}, "--quiet=yes: --quiet takes no value"},
        UsageCase{"UnknownOption", {"--colour", "a"}, "--colour: no such option"},
        UsageCase{"UnknownShortOption", {"-q", "a"}, "-q: no such option"},
        UsageCase{"TwoOutputsOnStandardOutput", {"--exe=-", "--terminal=-", "a"},
                  "-: standard output is named for two outputs; it can take one"},
        UsageCase{"SameFileTwice", {"a", "b.cpp", "--png=b.cpp"}, "b.cpp: named for two of the files read and written"},
        UsageCase{"OverwritingTheDocument", {"a.ans", "a.ans"}, "a.ans: named for two of the files read and written"},
        UsageCase{"TextsWithoutAViewer", {"--texts=t.txt", "a"},
                  "--texts=t.txt: only a viewer carries texts; name it with --exe=FILE or --site=DIR"},
        UsageCase{"EmptySiteName", {"--site=", "a"}, "--site=: expected DIR after ="},
        UsageCase{"AnOutputInTheSite", {"--site=web/", "--exe=web/V.EXE", "a"},
                  "web/V.EXE: is in the folder --site=web/ replaces; name a file outside it"},
        UsageCase{"TheDocumentInTheSite", {"--site=web", "web/a.ans"},
                  "web/a.ans: is in the folder --site=web replaces; name a file outside it"},
        UsageCase{"OverwritingTheTexts", {"--texts=t.txt", "--exe=t.txt", "a"}, "t.txt: named for two of the files read and written"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.Name; });

}  // namespace
