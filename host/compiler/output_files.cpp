#include "host/compiler/output_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/picture/png_file.h"
#include "host/picture/screen_picture.h"

namespace {

// Links followed before a name is given up as a loop, as many as Linux
// follows in one lookup.
constexpr int MaxLinkHops = 40;

// Names tried for a partial file before giving up: one left by an earlier
// run of the same process number is stepped over, never reused.
constexpr int PartialAttempts = 100;

enum class TargetKind {
    NewFile,      // nothing there yet: made whole by a rename
    RegularFile,  // replaced whole by a rename
    Stream,       // a FIFO or character device, written straight into
};

// What an output's name leads to, as looked at before anything is written.
struct Target {
    TargetKind Kind = TargetKind::NewFile;
    std::string WritePath;  // the name given, or where its links lead
    std::string Identity;   // the same for every name of one file
    struct stat Existing {};  // of a regular file or stream
    std::string Partial;    // of a file made by a rename, once written
};

// One existing file, whatever name it is reached by.
std::string FileIdentity(const struct stat& status) {
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The folder part of `path` with its final slash; empty for a bare name.
std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file not made yet is named by its folder's real path and its own name.
std::string NewFileIdentity(const std::string& path) {
    const std::string folder = Parent(path).empty() ? std::string(".") : Parent(path);
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr) return path;
    return std::string(real) + "/" + path.substr(Parent(path).size());
}

// What a name the compiler will not write is, for its fault.
const char* OddKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "neither a file, a FIFO nor a character device";
}

// Follows the links from `path`, which lead to nothing yet, to the name of
// the file to make.
bool FollowToNewFile(const std::string& path, std::string& name, std::string& error) {
    name = path;
    for (int hops = 0;; ++hops) {
        struct stat status;
        if (lstat(name.c_str(), &status) != 0) {
            if (errno == ENOENT) return true;
            error = path + ": cannot be looked at: " + strerror(errno);
            return false;
        }
        if (!S_ISLNK(status.st_mode)) {
            error = path + ": changed while it was looked at";
            return false;
        }
        if (hops == MaxLinkHops) {
            error = path + ": more than " + std::to_string(MaxLinkHops) + " symbolic links in a row";
            return false;
        }
        char text[PATH_MAX];
        const ssize_t length = readlink(name.c_str(), text, sizeof text - 1);
        if (length < 0) {
            error = path + ": its link cannot be read: " + strerror(errno);
            return false;
        }
        const std::string leads(text, static_cast<size_t>(length));
        name = leads[0] == '/' ? leads : Parent(name) + leads;
    }
}

// Looks at what `path` leads to; false, with `error`, when it is nothing
// the compiler may write.
bool LookAt(const std::string& path, Target& target, std::string& error) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        target.Existing = status;
        target.Identity = FileIdentity(status);
        target.WritePath = path;
        if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
            target.Kind = TargetKind::Stream;
            return true;
        }
        if (!S_ISREG(status.st_mode)) {
            error = path + ": is " + OddKind(status.st_mode) + ", not a file to write";
            return false;
        }
        target.Kind = TargetKind::RegularFile;
        struct stat name;
        if (lstat(path.c_str(), &name) != 0 || !S_ISLNK(name.st_mode)) return true;
        char real[PATH_MAX];
        if (realpath(path.c_str(), real) == nullptr) {
            error = path + ": cannot be followed: " + strerror(errno);
            return false;
        }
        target.WritePath = real;
        return true;
    }
    if (errno != ENOENT) {
        error = path + ": cannot be looked at: " + strerror(errno);
        return false;
    }
    target.Kind = TargetKind::NewFile;
    if (!FollowToNewFile(path, target.WritePath, error)) return false;
    target.Identity = NewFileIdentity(target.WritePath);
    return true;
}

// Names the place written in a fault: the name given, and where it leads
// when that differs.
std::string Where(const std::string& path, const Target& target) {
    if (target.WritePath == path || target.Kind == TargetKind::Stream) return path;
    return path + " (a link to " + target.WritePath + ")";
}

// Writes all of `bytes` to `fd`, through short writes and interruptions.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Writes `bytes` beside the target as a new partial file with the target's
// permissions (and owner, where it may), its name in `target.Partial`.
bool WritePartial(const std::string& path, Target& target, const std::string& bytes, std::string& error) {
    const bool replacing = target.Kind == TargetKind::RegularFile;
    int fd = -1;
    for (int attempt = 0; attempt < PartialAttempts && fd < 0; ++attempt) {
        target.Partial = target.WritePath + ".partial" + std::to_string(getpid()) +
                         (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        fd = open(target.Partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = Where(path, target) + ": cannot be written: " + strerror(errno);
        target.Partial.clear();
        return false;
    }
    bool kept = true;
    if (replacing) {
        // Giving a file away needs the right to; without it the file is the
        // runner's, and set-user and set-group bits are not carried over.
        const bool owned = fchown(fd, target.Existing.st_uid, target.Existing.st_gid) == 0;
        kept = fchmod(fd, target.Existing.st_mode & (owned ? 07777 : 0777)) == 0;
    }
    const bool written = kept && WriteAll(fd, bytes);
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        error = Where(path, target) + ": cannot be written: " + strerror(!written ? writeErrno : errno);
        unlink(target.Partial.c_str());
        target.Partial.clear();
        return false;
    }
    return true;
}

// Writes `bytes` straight into a FIFO or character device.
bool WriteStream(const std::string& path, const std::string& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened for writing: " + strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        error = path + ": cannot be written: " + strerror(!written ? writeErrno : errno);
        return false;
    }
    return true;
}

// While it lives, a reader that goes away makes a write fail with EPIPE
// instead of ending the process with partial files left behind.
class BrokenPipeAsFault {
public:
    BrokenPipeAsFault() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &Previous_);
    }
    ~BrokenPipeAsFault() { sigaction(SIGPIPE, &Previous_, nullptr); }

private:
    struct sigaction Previous_ {};
};

}  // namespace

void OutputFiles::Add(const std::string& path, std::string contents) {
    Pending file;
    file.Path = path;
    file.Contents = std::move(contents);
    Files_.push_back(std::move(file));
}

void OutputFiles::AddPng(const std::string& path, int width, int height, std::vector<uint8_t> rgb,
                         const std::array<uint32_t, 16>& palette) {
    Pending file;
    file.Palette = palette;
    file.Path = path;
    file.Png = true;
    file.Width = width;
    file.Height = height;
    file.Rgb = std::move(rgb);
    Files_.push_back(std::move(file));
}

void OutputFiles::AddInput(const std::string& path) { Inputs_.push_back(path); }

// Sets the output for standard output aside (its picture made first, as
// any fault must come before a file is written), then writes the files.
bool OutputFiles::Commit(std::string& error) {
    std::vector<Pending> files;
    Pending* standard = nullptr;
    for (Pending& file : Files_) {
        if (file.Path == "-") {
            standard = &file;
        } else {
            files.push_back(file);
        }
    }
    if (standard != nullptr && standard->Png &&
        !EncodePalettePng(standard->Width, standard->Height, standard->Rgb, VgaPalette, standard->Contents, error)) {
        error = "-: " + error;
        return false;
    }
    const std::string standardBytes = standard != nullptr ? standard->Contents : std::string();
    Files_ = std::move(files);
    if (!CommitFiles(error)) return false;
    StandardOutput_ = standardBytes;
    return true;
}

// Looks at every name and makes every picture first, then writes the
// partial files, then the FIFOs and devices, then renames the partial files
// into place: each step that can be undone comes before the next.
bool OutputFiles::CommitFiles(std::string& error) {
    std::vector<Target> targets(Files_.size());
    for (size_t i = 0; i < Files_.size(); ++i) {
        if (!LookAt(Files_[i].Path, targets[i], error)) return false;
        for (size_t k = 0; k < i; ++k) {
            if (targets[k].Identity == targets[i].Identity) {
                error = Files_[i].Path + ": is the same file as " + Files_[k].Path + ", and both are written";
                return false;
            }
        }
        for (const std::string& input : Inputs_) {
            struct stat status;
            if (stat(input.c_str(), &status) == 0 && FileIdentity(status) == targets[i].Identity) {
                error = Files_[i].Path + ": is the same file as " + input + ", which is read";
                return false;
            }
        }
    }
    for (Pending& file : Files_) {
        if (!file.Png) continue;
        if (!EncodePalettePng(file.Width, file.Height, file.Rgb, file.Palette, file.Contents, error)) {
            error = file.Path + ": " + error;
            return false;
        }
    }

    auto removePartials = [&]() {
        for (Target& target : targets) {
            if (!target.Partial.empty()) unlink(target.Partial.c_str());
            target.Partial.clear();
        }
    };
    for (size_t i = 0; i < Files_.size(); ++i) {
        if (targets[i].Kind == TargetKind::Stream) continue;
        if (!WritePartial(Files_[i].Path, targets[i], Files_[i].Contents, error)) {
            removePartials();
            return false;
        }
    }
    {
        const BrokenPipeAsFault brokenPipe;
        for (size_t i = 0; i < Files_.size(); ++i) {
            if (targets[i].Kind != TargetKind::Stream) continue;
            if (!WriteStream(Files_[i].Path, Files_[i].Contents, error)) {
                removePartials();
                return false;
            }
        }
    }
    for (size_t i = 0; i < Files_.size(); ++i) {
        Target& target = targets[i];
        if (target.Kind == TargetKind::Stream) continue;
        if (rename(target.Partial.c_str(), target.WritePath.c_str()) != 0) {
            error = Where(Files_[i].Path, target) + ": cannot be put in place: " + strerror(errno);
            removePartials();
            return false;
        }
        target.Partial.clear();
    }
    return true;
}
