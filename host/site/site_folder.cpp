/*
 * Writes a site into a prepared folder beside the target and then puts it in the target's place in
 * one step. Prepare checks that an existing target is empty or holds nothing beyond what its list
 * file names, then fills the prepared folder, list included. Commit, called after Prepare has
 * succeeded, swaps or renames the folder into place. Partial_ names the folder that is still to be
 * removed, and Discard removes it; the target itself is not changed before Commit.
 */
#include "host/site/site_folder.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "host/site/folder_exchange.h"

namespace {

// Doubles as the mark by which ReadList knows a folder written here. It is compared in full, so
// with a changed text, folders that carry the old one are refused.
const char ListHeading[] =
    "Written by nfo_compile --site. Run again, it replaces this folder whole; it keeps no other file.\n";

// Names tried for the prepared folder before giving up: one left by an
// earlier run of the same process number is stepped over.
constexpr int PartialAttempts = 100;

// The names in folder `path`, without "." and "..".
bool ListFolder(const std::string& path, std::vector<std::string>& names, std::string& error) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) {
        error = strerror(errno);
        return false;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    return true;
}

// Removes `path` and everything in it, as far as it can.
void RemoveTree(const std::string& path) {
    struct stat status;
    // lstat does not follow symbolic links, so a link is unlinked below and the folder it points
    // to keeps its contents.
    if (lstat(path.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) {
        std::vector<std::string> names;
        std::string ignored;
        if (ListFolder(path, names, ignored)) {
            for (const std::string& name : names) RemoveTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// The first line and the listed paths of a site's list file.
bool ReadList(const std::string& path, std::set<std::string>& listed) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    fclose(file);
    if (text.compare(0, sizeof ListHeading - 1, ListHeading) != 0) return false;
    size_t at = sizeof ListHeading - 1;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // A last line without its newline means the list was cut short, and the whole list is
        // refused.
        if (end == std::string::npos) return false;
        listed.insert(text.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

// The first entry under `folder` (as "inner/path") that is not a listed
// file or a folder on the way to one; empty when there is none.
std::string Stranger(const std::string& folder, const std::string& inner, const std::set<std::string>& listed) {
    std::vector<std::string> names;
    std::string error;
    if (!ListFolder(folder + (inner.empty() ? "" : "/" + inner), names, error)) return inner;
    for (const std::string& name : names) {
        const std::string path = inner.empty() ? name : inner + "/" + name;
        struct stat status;
        if (lstat((folder + "/" + path).c_str(), &status) != 0) return path;
        if (S_ISDIR(status.st_mode)) {
            // The set is sorted, so the first path not before "img/" shows whether anything listed
            // lies in img: "img/logo.png" does, "index.html" does not. A folder that leads to no
            // listed file, even an empty one, is thus a stranger.
            const auto after = listed.lower_bound(path + "/");
            if (after == listed.end() || after->compare(0, path.size() + 1, path + "/") != 0) return path + "/";
            const std::string stranger = Stranger(folder, path, listed);
            if (!stranger.empty()) return stranger;
        } else if (!S_ISREG(status.st_mode) || listed.count(path) == 0) {
            return path;
        }
    }
    return "";
}

// Writes `bytes` as the new file `path`.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
    // The x makes fopen fail when the name exists, so two site files with the same path, or one
    // named like the list file, end in an error rather than an overwrite.
    FILE* file = fopen(path.c_str(), "wbx");
    if (file == nullptr) {
        error = strerror(errno);
        return false;
    }
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept because fclose can change errno. fclose also writes out what is still buffered, so its
    // result counts as much as fwrite's.
    const int writeErrno = errno;
    const bool closed = fclose(file) == 0;
    if (!written || !closed) {
        error = strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

// Makes every folder on the way to file `path` inside `root`.
bool MakeFoldersFor(const std::string& root, const std::string& path, std::string& error) {
    // For "a/b/c.html" this makes a, then a/b, and leaves c.html to the caller. A folder that an
    // earlier file needed is already there, hence EEXIST is accepted.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = root + "/" + path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            error = strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string SiteListText(const std::vector<SiteKitFile>& files) {
    std::string text = ListHeading;
    for (const SiteKitFile& file : files) text += file.Path + "\n";
    // The list names itself too, or Stranger would report the list file on the next run.
    return text + SiteListName + "\n";
}

bool SiteFolder::Prepare(const std::string& path, const std::vector<SiteKitFile>& files, std::string& error) {
    Discard();
    Given_ = path;
    // Trailing slashes go, so that "out/" gets "out.partial123" as a sibling, not ".partial123"
    // inside it.
    Target_ = path;
    while (Target_.size() > 1 && Target_.back() == '/') Target_.pop_back();
    struct stat status;
    // When stat fails, the else branch below reads its errno, so no call that may change errno can
    // come between.
    Replacing_ = stat(Target_.c_str(), &status) == 0;
    if (Replacing_) {
        if (!S_ISDIR(status.st_mode)) {
            error = path + ": is not a folder; --site writes a folder of its own";
            return false;
        }
        // With links resolved, Commit replaces the real folder and a link to it stays as it is.
        // The prepared folder also lands beside the real one, which matters because a rename
        // cannot cross file systems.
        char real[PATH_MAX];
        if (realpath(Target_.c_str(), real) == nullptr) {
            error = path + ": cannot be followed: " + strerror(errno);
            return false;
        }
        Target_ = real;
        std::vector<std::string> names;
        if (!ListFolder(Target_, names, error)) {
            error = path + ": cannot be read: " + error;
            return false;
        }
        if (!names.empty()) {
            std::set<std::string> listed;
            if (!ReadList(Target_ + "/" + SiteListName, listed)) {
                error = path + ": is a folder that nfo_compile --site did not write (it has no " + SiteListName +
                        "), and not empty; name a new or empty folder";
                return false;
            }
            const std::string stranger = Stranger(Target_, "", listed);
            if (!stranger.empty()) {
                error = path + ": holds " + stranger + ", which nfo_compile --site did not write; move it away " +
                        "or name another folder";
                return false;
            }
        }
    } else if (errno != ENOENT) {
        error = path + ": cannot be looked at: " + strerror(errno);
        return false;
    }

    // mkdir both tests and claims a name: EEXIST moves on to "-1", "-2" and so forth, while
    // another error ends the search at once.
    for (int attempt = 0; attempt < PartialAttempts && Partial_.empty(); ++attempt) {
        const std::string name = Target_ + ".partial" + std::to_string(getpid()) +
                                 (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        if (mkdir(name.c_str(), 0777) == 0) {
            Partial_ = name;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (Partial_.empty()) {
        error = path + ": cannot be made: " + strerror(errno);
        return false;
    }
    // status was filled by stat only when the target exists; the new folder then takes over its
    // permission bits.
    if (Replacing_) chmod(Partial_.c_str(), status.st_mode & 07777);
    std::vector<SiteKitFile> all = files;
    all.push_back({SiteListName, SiteListText(files)});
    for (const SiteKitFile& file : all) {
        if (!MakeFoldersFor(Partial_, file.Path, error) ||
            !WriteNewFile(Partial_ + "/" + file.Path, file.Bytes, error)) {
            error = path + "/" + file.Path + ": cannot be written: " + error;
            Discard();
            return false;
        }
    }
    return true;
}

// After a swap Partial_ names the old contents, so the closing Discard deletes those. After a
// plain rename nothing is left under that name, so Partial_ is cleared first. On failure Discard
// removes the new folder and the target stays as it was.
bool SiteFolder::Commit(std::string& error) {
    if (Replacing_) {
        if (!ExchangeFolders(Partial_, Target_, error)) {
            error = Given_ + ": cannot be replaced: " + error;
            Discard();
            return false;
        }
    } else if (rename(Partial_.c_str(), Target_.c_str()) != 0) {
        error = Given_ + ": cannot be put in place: " + strerror(errno);
        Discard();
        return false;
    } else {
        Partial_.clear();
    }
    Discard();
    return true;
}

// Clearing the name makes a second call do nothing, so Prepare can start with one.
void SiteFolder::Discard() {
    if (!Partial_.empty()) RemoveTree(Partial_);
    Partial_.clear();
}
