/*
 * Creates folders by climbing to the nearest one that exists and making the missing ones on the
 * way back down, opens files without following a link at the last name, and judges a path by its
 * own type before it is opened. The three functions stand alone and share no state. Failures come
 * back as text: an empty string means nothing is wrong, and the opener pairs -1 with its reason.
 */
#include "core/profile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace core {

namespace fs = std::filesystem;

namespace {

bool IsSymlink(const fs::path& file) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(file, ec));
}

}  // namespace

std::string MakePrivateFolder(const fs::path& folder) {
    std::error_code ec;
    // A relative path ends here too: "a/b" asks for "a", which asks for "", and that counts as
    // done.
    if (folder.empty() || fs::is_directory(folder, ec)) return {};
    const fs::path parent = folder.parent_path();
    if (parent != folder) {
        if (std::string why = MakePrivateFolder(parent); !why.empty()) return why;
    }
    // EEXIST passes because another process may have made the folder since the check above; the
    // next line still rejects a plain file of that name.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    if (!fs::is_directory(folder, ec)) return std::strerror(ENOTDIR);
    return {};
}

int OpenPrivateFile(const fs::path& file, int flags, std::string& why) {
    // Non-blocking, so a FIFO left at the name cannot hang the start.
    const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        // ELOOP can also come from links in the folders above, so the name itself is looked at
        // before it is blamed.
        why = errno == ELOOP && IsSymlink(file) ? kSymlinkRefused : std::strerror(errno);
        return -1;
    }
    // Files an older build made readable by everyone are closed to others now.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) {
        ::fchmod(fd, st.st_mode & S_IRWXU);
    }
    return fd;
}

std::string UnsafeToOpen(const fs::path& file) {
    std::error_code ec;
    switch (fs::symlink_status(file, ec).type()) {
        case fs::file_type::symlink: return kSymlinkRefused;
        case fs::file_type::fifo:
        case fs::file_type::socket:
        case fs::file_type::block:
        case fs::file_type::character:
        case fs::file_type::unknown: return "it is not a regular file";
        default: return {};
    }
}

}  // namespace core
