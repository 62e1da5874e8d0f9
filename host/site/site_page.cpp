/*
 * Turns a viewer's document and texts into the files of its web site. SiteTitle and SiteViewerName
 * each derive a name, falling back when their first source gives nothing, and SiteFiles passes
 * both to FillSitePage while it copies the kit. All of it works on strings in memory and keeps no
 * state between calls; nothing is written to disk here.
 */
#include "host/site/site_page.h"

#include "host/cp437/cp437_text.h"

namespace {

constexpr size_t CodeBytes = 4;   // "@X" and two digits
constexpr size_t DosNameChars = 8;

// `text` without the writer's colour codes ("@" and the three bytes after it).
std::string WithoutCodes(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '@') {
            // Three bytes after "@" are dropped whatever they are. A code cut short by the end of
            // the text carries `i` past the size, which just ends the loop.
            i += CodeBytes;
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

// `text` without spaces at either end.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // A character other than a space exists here, so find_last_not_of cannot fail. For "  ab " the
    // first is at 2 and the last at 3, giving a length of 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `text` as HTML text: the characters that could start markup escaped.
std::string HtmlText(const std::string& text) {
    // Each input character is replaced once, so the "&" of an entity just written is not escaped
    // again.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Small letters are refused, so the caller has to capitalise first.
bool DosNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string SiteTitle(const std::string& textsTitle, const std::optional<SauceRecord>& sauce,
                      const std::string& documentPath) {
    // Codes go before spaces: "@X07 " becomes a lone space, which then trims to nothing and lets
    // the SAUCE record decide.
    const std::string fromTexts = Trimmed(WithoutCodes(textsTitle));
    if (!fromTexts.empty()) return Cp437ToUtf8(fromTexts);
    if (sauce) {
        const std::string title = Trimmed(sauce->Title);
        const std::string group = Trimmed(sauce->Group);
        if (!title.empty() && !group.empty()) return Cp437ToUtf8(title) + " (" + Cp437ToUtf8(group) + ")";
        if (!title.empty() || !group.empty()) return Cp437ToUtf8(title.empty() ? group : title);
    }
    // The file name is used as it stands, without the code page 437 conversion the other sources
    // get.
    return BaseName(documentPath);
}

std::string SiteViewerName(const std::string& documentPath) {
    const std::string base = BaseName(documentPath);
    std::string name;
    // The limit counts characters kept, not read: "my group!.nfo" loses its space and "!" and
    // still gives MYGROUP. A name that starts with a dot stops at once and becomes VIEWER.
    for (size_t i = 0; i < base.size() && base[i] != '.' && name.size() < DosNameChars; ++i) {
        const char c = base[i] >= 'a' && base[i] <= 'z' ? static_cast<char>(base[i] - 'a' + 'A') : base[i];
        if (DosNameChar(c)) name += c;
    }
    return (name.empty() ? std::string("VIEWER") : name) + ".EXE";
}

std::string FillSitePage(const std::string& page, const std::string& title, const std::string& viewerName) {
    const struct {
        const char* Name;
        std::string Value;
    } fields[] = {{"@TITLE@", HtmlText(title)}, {"@VIEWER@", HtmlText(viewerName)}, {"@MORE@", ""}};
    std::string out;
    // One pass over the template: values go straight to `out` and are not scanned again, so a
    // title that contains "@VIEWER@" stays as typed.
    for (size_t i = 0; i < page.size();) {
        bool filled = false;
        for (const auto& field : fields) {
            const std::string name = field.Name;
            // compare stops at the end of the page, so an unfinished "@TIT" there matches no field
            // and is copied as text.
            if (page.compare(i, name.size(), name) == 0) {
                out += field.Value;
                i += name.size();
                filled = true;
                break;
            }
        }
        if (!filled) out += page[i++];
    }
    return out;
}

bool SiteFiles(const std::vector<SiteKitFile>& kit, const std::string& title, const std::string& viewerName,
               const std::string& exe, std::vector<SiteKitFile>& files, std::string& error) {
    // `files` must not be the same vector as `kit`, which this would empty before it is read.
    files.clear();
    bool paged = false;
    for (const SiteKitFile& file : kit) {
        if (file.Path == SitePageTemplate) {
            files.push_back({file.Path, FillSitePage(file.Bytes, title, viewerName)});
            paged = true;
        } else {
            files.push_back(file);
        }
    }
    if (!paged) {
        error = std::string("the site's files have no page template (") + SitePageTemplate + ")";
        return false;
    }
    // The viewer comes last, after the kit's files in their own order. On the failure above,
    // `files` still holds the kit's copies.
    files.push_back({viewerName, exe});
    return true;
}
