// What every web site that `nfo_compile --site` writes carries besides the
// viewer file: the page's template (named "index.html"), its scripts, the
// DOSBox runtime and its licence, and the emulated machine's settings.
// The build decides where they come from: carried inside the tool, or, for
// the compiler in the maker page, read from the files the page gives it.
#pragma once

#include <string>
#include <vector>

struct SiteKitFile {
    std::string Path;   // inside the site, "/" between folders
    std::string Bytes;
};

// The kit's files; false with `error` saying why there are none.
bool LoadSiteKit(std::vector<SiteKitFile>& files, std::string& error);

// The name of the template among them.
inline const char* const SitePageTemplate = "index.html";
