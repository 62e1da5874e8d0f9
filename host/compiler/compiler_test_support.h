// Fixtures for the compiler's tests: files in a fresh directory, and SAUCE
// records made to order.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/compiler/sauce_record.h"

// A fresh directory for one test's files, removed with everything in it.
class TestDirectory {
public:
    TestDirectory() {
        std::string pattern = testing::TempDir() + "document_compiler_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
        Path_ = pattern;
    }
    ~TestDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    std::string File(const std::string& name) const { return (Path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
        EXPECT_TRUE(out.good()) << File(name);
        return File(name);
    }
    // Names of the files in the directory, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path Path_;
};

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record for an ANSI file of `width` cells (0: none given).
inline SauceRecord AnsiSauce(int width, uint8_t flags = 0) {
    SauceRecord record;
    record.Title = "Title";
    record.Author = "Author";
    record.Group = "Group";
    record.Date = "19990101";
    record.DataType = static_cast<uint8_t>(SauceDataType::Character);
    record.FileType = SauceAnsiFile;
    record.TInfo[0] = static_cast<uint16_t>(width);
    record.Flags = flags;
    return record;
}

// `data`, an end-of-file byte and `record`, as art tools save a file.
inline std::string WithSauce(const std::string& data, SauceRecord record) {
    record.FileSize = static_cast<uint32_t>(data.size());
    return data + "\x1A" + EncodeSauce(record);
}
