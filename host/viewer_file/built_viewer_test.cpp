// The build's own viewer file against what the tool and the simulated PC's
// loader make of the same document and texts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/viewer_file/viewer_exe.h"
#include "host/loader/program_loader.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file carries what the host tests run: the same block, the same document.
TEST(BuiltViewer, CarriesWhatTheSimulatedPcLoads) {
    CarriedData carried;
    std::string fault;
    ASSERT_TRUE(ReadViewerExe(ReadAll(DOS_EXE_PATH), carried, fault)) << fault;
    if (!BUILT_FOR_PROJECT_DOCUMENT) GTEST_SKIP() << "the build carries another document";
    const CarriedData loaded = BuiltCarriedData();
    EXPECT_EQ(carried.Block, loaded.Block);
    EXPECT_EQ(carried.Document, loaded.Document);
}

// `nfo_compile --exe` for the project's document writes the build's
// executable, byte for byte.
TEST(BuiltViewer, ExeOfTheProjectsDocumentIsTheBuildsExecutable) {
    if (!BUILT_FOR_PROJECT_DOCUMENT) GTEST_SKIP() << "the build carries another document";
    std::string dir = testing::TempDir() + "built_viewer_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string exe = dir + "/OWN.EXE";
    const std::string command =
        std::string("'") + NFO_COMPILE_PATH + "' --quiet '--exe=" + exe + "' '" + PROJECT_DOCUMENT_PATH + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::vector<uint8_t> written = ReadAll(exe);
    std::filesystem::remove_all(dir);
    const std::vector<uint8_t> built = ReadAll(DOS_EXE_PATH);
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(written == built) << written.size() << " bytes written, " << built.size() << " built";
}

}  // namespace
