/*
 * Tests SiteFolder against real folders, each test in a TestDirectory of its own. Write runs
 * Prepare and then Commit, as a caller would, and Contents reads back what is on disk to compare
 * with Expected or with a snapshot taken before. The tests cover new, replaced, empty and linked
 * targets, targets that must be refused, and a prepared folder that is never committed. Many also
 * check the names left in the test directory, so a forgotten partial folder fails them.
 */
#include "host/site/site_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/test_directory.h"

namespace {

// The two sites share index.html and kit/a.conf with different bytes, and each has one .EXE the
// other lacks. A replacement that merged the folders would leave OLD.EXE behind and be noticed.
const std::vector<SiteKitFile> FirstSite = {{"index.html", "page"}, {"OLD.EXE", "MZ1"}, {"kit/a.conf", "a"}};
const std::vector<SiteKitFile> SecondSite = {{"index.html", "page 2"}, {"NEW.EXE", "MZ2"}, {"kit/a.conf", "b"}};

bool Write(const std::string& path, const std::vector<SiteKitFile>& files, std::string& error) {
    SiteFolder site;
    // Commit runs only after a successful Prepare. The SiteFolder ends with this call, so after a
    // failure its destructor discards whatever was prepared.
    return site.Prepare(path, files, error) && site.Commit(error);
}

// Every file under `root`, as "path=bytes", sorted.
std::vector<std::string> Contents(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Only regular files give an entry, so a folder shows up just through the files in it.
        if (entry.is_regular_file()) {
            found.push_back(std::filesystem::relative(entry.path(), root).string() + "=" +
                            ReadFileBytes(entry.path().string()));
        }
    }
    // Directory iteration has no fixed order; sorting lets two results be compared directly.
    std::sort(found.begin(), found.end());
    return found;
}

// What Contents should return for a site made of `files`: the files themselves plus the list file
// that SiteFolder adds, sorted the same way.
std::vector<std::string> Expected(const std::vector<SiteKitFile>& files) {
    std::vector<std::string> expected{std::string(SiteListName) + "=" + SiteListText(files)};
    for (const SiteKitFile& file : files) expected.push_back(file.Path + "=" + file.Bytes);
    std::sort(expected.begin(), expected.end());
    return expected;
}

TEST(SiteFolder, MakesANewFolderThenReplacesItWhole) {
    TestDirectory dir;
    std::string error;
    ASSERT_TRUE(Write(dir.File("site"), FirstSite, error)) << error;
    EXPECT_EQ(Contents(dir.File("site")), Expected(FirstSite));
    // The trailing slash must name the same folder as the first call did, not something inside it.
    ASSERT_TRUE(Write(dir.File("site/"), SecondSite, error)) << error;
    EXPECT_EQ(Contents(dir.File("site")), Expected(SecondSite)) << "OLD.EXE is gone, the rest is new";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"site"}) << "no partial or old folder is left";
}

TEST(SiteFolder, AnEmptyFolderIsFilledAndALinkToAFolderIsFollowed) {
    TestDirectory dir;
    std::string error;
    ASSERT_EQ(mkdir(dir.File("empty").c_str(), 0755), 0);
    ASSERT_TRUE(Write(dir.File("empty"), FirstSite, error)) << error;
    EXPECT_EQ(Contents(dir.File("empty")), Expected(FirstSite));
    struct stat status;
    ASSERT_EQ(stat(dir.File("empty").c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0755u) << "the replaced folder's permissions stay";
    // The link's target is relative, so it resolves from the folder that holds the link and not
    // from the working directory.
    ASSERT_EQ(symlink("empty", dir.File("link").c_str()), 0);
    ASSERT_TRUE(Write(dir.File("link"), SecondSite, error)) << error;
    // is_symlink looks at the link itself, so this fails if the swap put a real folder in its
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
    EXPECT_EQ(Contents(dir.File("empty")), Expected(SecondSite));
}

TEST(SiteFolder, RefusesWhatItDidNotWriteAndChangesNothing) {
    // Each case puts something at "site" that must be refused, and gives a part of the fault
    // expected for it.
    const struct {
        const char* What;
        std::function<void(const TestDirectory&)> Make;
        const char* Fault;
    } cases[] = {
        {"a file", [](const TestDirectory& dir) { dir.Write("site", "mine"); }, "is not a folder"},
        {"a folder of other files",
         [](const TestDirectory& dir) {
             mkdir(dir.File("site").c_str(), 0777);
             dir.Write("site/notes.txt", "mine");
         },
         "did not write"},
        {"a site with a file added",
         [](const TestDirectory& dir) {
             std::string error;
             Write(dir.File("site"), FirstSite, error);
             // kit/ belongs to the site, so the stray file is found only by looking inside the
             // subfolders; the fault names its path from the site's root.
             dir.Write("site/kit/notes.txt", "mine");
         },
         "holds kit/notes.txt"},
        {"a site with a folder added",
         [](const TestDirectory& dir) {
             std::string error;
             Write(dir.File("site"), FirstSite, error);
             // Even an empty folder counts as something added; the fault marks it with a slash at
             // the end.
             mkdir(dir.File("site/more").c_str(), 0777);
         },
         "holds more/"},
        {"a list that is not the tool's",
         [](const TestDirectory& dir) {
             mkdir(dir.File("site").c_str(), 0777);
             // The list's name alone is not enough: this one names index.html correctly but lacks
             // the opening line that says what wrote the folder.
             dir.Write(std::string("site/") + SiteListName, "index.html\n");
             dir.Write("site/index.html", "mine");
         },
         "did not write"},
    };
    for (const auto& c : cases) {
        TestDirectory dir;
        c.Make(dir);
        // In the first case "site" is a file, which a directory iterator cannot open, so its bytes
        // are the snapshot instead.
        const std::vector<std::string> before = std::filesystem::is_directory(dir.File("site"))
                                                    ? Contents(dir.File("site"))
                                                    : std::vector<std::string>{ReadFileBytes(dir.File("site"))};
        std::string error;
        EXPECT_FALSE(Write(dir.File("site"), SecondSite, error)) << c.What;
        EXPECT_NE(error.find(dir.File("site") + ": "), std::string::npos) << c.What << ": " << error;
        EXPECT_NE(error.find(c.Fault), std::string::npos) << c.What << ": " << error;
        const std::vector<std::string> after = std::filesystem::is_directory(dir.File("site"))
                                                   ? Contents(dir.File("site"))
                                                   : std::vector<std::string>{ReadFileBytes(dir.File("site"))};
        EXPECT_EQ(after, before) << c.What;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"site"}) << c.What;
    }
}

TEST(SiteFolder, APreparedFolderThatIsNotCommittedLeavesNothing) {
    TestDirectory dir;
    std::string error;
    {
        // The inner block ends the SiteFolder's life before the check, so its destructor has to
        // remove the prepared folder.
        SiteFolder site;
        ASSERT_TRUE(site.Prepare(dir.File("site"), FirstSite, error)) << error;
    }
    EXPECT_TRUE(dir.Names().empty());
    // Missing parent folders are not created; the write fails and leaves nothing.
    EXPECT_FALSE(Write(dir.File("no/such/site"), FirstSite, error));
    EXPECT_NE(error.find("no/such/site: cannot be made"), std::string::npos) << error;
    EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
