// The files of a site, for the compiler in the maker page: the page
// fetches them from its own folder (site_kit.json lists them) into the
// module's memory under SiteKitFolder before it asks for --site, so that
// the site it offers is the one nfo_compile --site writes.
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include "host/site/site_kit.h"

namespace {

const char* const SiteKitFolder = "/site_kit";

// Adds every file under SiteKitFolder/`inner` to `files`, as named in the site.
bool AddFiles(const std::string& inner, std::vector<SiteKitFile>& files) {
    const std::string folder = std::string(SiteKitFolder) + (inner.empty() ? "" : "/" + inner);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return false;
    bool read = true;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = inner.empty() ? name : inner + "/" + name;
        const std::string full = std::string(SiteKitFolder) + "/" + path;
        struct stat status;
        if (stat(full.c_str(), &status) != 0) {
            read = false;
        } else if (S_ISDIR(status.st_mode)) {
            read = AddFiles(path, files) && read;
        } else if (FILE* file = fopen(full.c_str(), "rb")) {
            std::string bytes(static_cast<size_t>(status.st_size), '\0');
            read = fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && read;
            fclose(file);
            files.push_back({path, std::move(bytes)});
        } else {
            read = false;
        }
    }
    closedir(listing);
    return read;
}

}  // namespace

bool LoadSiteKit(std::vector<SiteKitFile>& files, std::string& error) {
    files.clear();
    if (!AddFiles("", files) || files.empty()) {
        error = std::string("the page has not given the site's files (") + SiteKitFolder + ")";
        return false;
    }
    return true;
}
