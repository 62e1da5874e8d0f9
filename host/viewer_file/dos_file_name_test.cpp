/*
 * Runs one table of file names through IsDosName and DosShortName, covering names DOS takes as
 * they stand and names that need an alias.
 */
#include "host/viewer_file/dos_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DosFileName, IsTheNameOrTheAliasDosSees) {
    struct Case {
        const char* Name;
        bool Fits;
        const char* Seen;
    };
    // "café.exe" in UTF-8 has two bytes for its last stem letter, and each becomes "_", hence
    // "CAF__~1.EXE"; "a+b.exe" is short enough yet still gets "~1" for its replaced character.
    for (const Case& c : {Case{"TOLV_NFO.EXE", true, "TOLV_NFO.EXE"},
                          Case{"ours.exe", true, "OURS.EXE"},
                          Case{"A", true, "A"},
                          Case{"12345678.EXE", true, "12345678.EXE"},
                          Case{"123456789.EXE", false, "123456~1.EXE"},
                          Case{"our viewer.exe", false, "OURVIE~1.EXE"},
                          Case{"a+b.exe", false, "A_B~1.EXE"},
                          Case{"v.exec", false, "V~1.EXE"},
                          Case{"my.art.viewer.exe", false, "MYARTV~1.EXE"},
                          Case{"café.exe", false, "CAF__~1.EXE"},
                          Case{".hidden", false, "HIDDEN~1"}}) {
        EXPECT_EQ(IsDosName(c.Name), c.Fits) << c.Name;
        EXPECT_EQ(DosShortName(c.Name), c.Seen) << c.Name;
    }
}

}  // namespace
