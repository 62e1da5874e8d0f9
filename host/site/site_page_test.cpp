/*
 * Checks the page functions on strings alone, with no files involved. Tables of cases drive the
 * title and the viewer name through their fallbacks, and two further tests cover the filling of
 * the template and the assembly of the whole site, including a kit without a page.
 */
#include "host/site/site_page.h"

#include <gtest/gtest.h>

namespace {

SauceRecord Sauce(const std::string& title, const std::string& group) {
    SauceRecord record;
    record.Title = title;
    record.Group = group;
    return record;
}

TEST(SitePage, TheTitleComesFromTheTextsThenSauceThenTheFileName) {
    // The rows go down the order of sources. In the first, dropping "@X0C", "@X07" and "@X0F"
    // leaves "ours nfo viewer v1", and the SAUCE record is ignored. In the second, bytes 10h and
    // 82h show the conversion from code page 437.
    const struct {
        std::string Texts;
        std::optional<SauceRecord> Sauce;
        std::string Expected;
    } cases[] = {
        {"@X0Cours@X07 nfo viewer v@X0F1", Sauce("Art", "Grp"), "ours nfo viewer v1"},
        {"  \x10 caf\x82 ", std::nullopt, "\u25BA caf\u00E9"},
        {"@X07 ", Sauce("Harrow deep ", "Moss"), "Harrow deep (Moss)"},
        {"", Sauce("", "Moss"), "Moss"},
        {"", Sauce("Alone", ""), "Alone"},
        {"", Sauce("", ""), "ours.ans"},
        {"", std::nullopt, "ours.ans"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SiteTitle(c.Texts, c.Sauce, "art/ours.ans"), c.Expected) << c.Texts;
    }
}

TEST(SitePage, TheViewerFileGetsADosName) {
    // "harrowdeep" is cut after 8 characters. Each accented letter in the last case is two UTF-8
    // bytes, neither a DOS name character, so only the T remains.
    const std::pair<std::string, std::string> cases[] = {
        {"art/ours.ans", "OURS.EXE"},       {"harrowdeep.ans", "HARROWDE.EXE"}, {"my group!.nfo", "MYGROUP.EXE"},
        {"x_1-b.tar.gz", "X_1-B.EXE"},      {".hidden", "VIEWER.EXE"},         {"\xC3\xA9t\xC3\xA9.nfo", "T.EXE"},
    };
    for (const auto& [document, name] : cases) EXPECT_EQ(SiteViewerName(document), name) << document;
}

TEST(SitePage, FillsTheTemplateWithHtmlTextOnce) {
    // The title below contains a field name, which must survive unfilled, and the page ends in the
    // start of one, which must be copied.
    const std::string page = "<title>@TITLE@</title><a href=\"@VIEWER@\">@VIEWER@</a>@MORE@@TIT";
    EXPECT_EQ(FillSitePage(page, "<b>&\"@VIEWER@'", "OURS.EXE"),
              "<title>&lt;b&gt;&amp;&quot;@VIEWER@&#39;</title><a href=\"OURS.EXE\">OURS.EXE</a>@TIT");
}

TEST(SitePage, TheSiteIsTheKitWithItsPageFilledAndTheViewer) {
    std::vector<SiteKitFile> files;
    std::string error;
    ASSERT_TRUE(SiteFiles({{"index.html", "<h1>@TITLE@</h1>"}, {"viewer.js", "code"}}, "Ours", "OURS.EXE", "MZ",
                          files, error))
        << error;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].Bytes, "<h1>Ours</h1>");
    EXPECT_EQ(files[1].Bytes, "code");
    EXPECT_EQ(files[2].Path, "OURS.EXE");
    EXPECT_EQ(files[2].Bytes, "MZ");
    // `files` still holds the three entries from the first call; the kit now lacks index.html, and
    // the error must name it.
    EXPECT_FALSE(SiteFiles({{"viewer.js", "code"}}, "Ours", "OURS.EXE", "MZ", files, error));
    EXPECT_NE(error.find("index.html"), std::string::npos) << error;
}

}  // namespace
