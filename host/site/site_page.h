// The page of a viewer's web site: its title, the viewer file's name, and
// the template filled with them.
#pragma once

#include <optional>
#include <string>

#include <vector>

#include "host/compiler/sauce_record.h"
#include "host/site/site_kit.h"

// What the page is called (UTF-8): the texts file's bar title without its
// colour codes when a texts file is given, else the SAUCE record's title
// and group, else the document's file name. `textsTitle` is in code page
// 437 with the writer's colour codes, or empty.
std::string SiteTitle(const std::string& textsTitle, const std::optional<SauceRecord>& sauce,
                      const std::string& documentPath);

// The viewer file's name on the site, a DOS name: the document's name up
// to its first dot, in capitals, of the characters DOS takes, at most 8,
// and ".EXE" ("VIEWER.EXE" when nothing is left).
std::string SiteViewerName(const std::string& documentPath);

// `page` with "@TITLE@" (the title), "@VIEWER@" (the viewer file's name)
// and "@MORE@" (nothing, on a site) filled in, each as HTML text.
std::string FillSitePage(const std::string& page, const std::string& title, const std::string& viewerName);

// The files of a site: the kit's, its page filled in, and the viewer file
// `exe` as `viewerName`; false with `error` when the kit has no page.
bool SiteFiles(const std::vector<SiteKitFile>& kit, const std::string& title, const std::string& viewerName,
               const std::string& exe, std::vector<SiteKitFile>& files, std::string& error);
