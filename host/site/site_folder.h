// The folder `nfo_compile --site` writes, as one output:
//
// - A name not taken yet becomes a new folder.
// - An empty folder, or one that an earlier --site wrote (it holds the
//   list of files it wrote, SiteListName, and nothing else), is replaced
//   whole: the new folder is written beside it and swapped into its place
//   in one step, then the old one is removed.
// - A file (or anything else that is not a folder), or a folder that holds
//   anything --site did not write, is refused before anything is written.
//
// A symbolic link to a folder is followed, and the link stays.
#pragma once

#include <string>
#include <vector>

#include "host/site/site_kit.h"

// The file in every site that lists the files --site wrote there.
inline const char* const SiteListName = "nfo_compile-site.txt";

class SiteFolder {
public:
    SiteFolder() = default;
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;
    ~SiteFolder() { Discard(); }

    // Looks at `path` and writes `files` and the list of them into a new
    // folder beside it; false with `error` naming the path and the fault,
    // and nothing left behind.
    bool Prepare(const std::string& path, const std::vector<SiteKitFile>& files, std::string& error);
    // Puts the prepared folder in place; false with `error` when it cannot,
    // and the folder at `path` as it was.
    bool Commit(std::string& error);
    // Removes the prepared folder, if any.
    void Discard();

private:
    std::string Given_;    // the name given, for faults
    std::string Target_;   // the folder replaced or made, links followed
    std::string Partial_;  // the prepared folder, while it exists
    bool Replacing_ = false;
};

// The text of the list file for `files`: a line saying what wrote the
// folder, then one path a line.
std::string SiteListText(const std::vector<SiteKitFile>& files);
