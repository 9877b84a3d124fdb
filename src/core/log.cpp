/*
 * Keeps debug lines in memory and writes them to a capped file. Each line goes to the sink first,
 * if one is set, and then into a list that TakeNew reads from a moving mark. LogFile does its
 * setup once in the constructor; if that fails, file_ stays null and Write drops every line.
 */
#include "core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/profile_files.h"

namespace core {

namespace fs = std::filesystem;

void Log::Line(std::string text) {
    if (sink_) sink_(text);
    lines_.push_back(std::move(text));
    // Long soaks must not grow without bound; keep the most recent lines.
    constexpr std::size_t kKeep = 20000;
    // Trimming waits for twice the kept amount, so the costly erase at the front is rare: at 40001
    // lines it drops 20001, and a read mark of 30000 becomes 9999.
    if (lines_.size() > 2 * kKeep) {
        const std::size_t drop = lines_.size() - kKeep;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        readUpTo_ = readUpTo_ > drop ? readUpTo_ - drop : 0;
    }
}

std::vector<std::string> Log::TakeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(readUpTo_), lines_.end());
    readUpTo_ = lines_.size();
    return out;
}

void Log::Clear() {
    lines_.clear();
    readUpTo_ = 0;
}

// ---- the log file ----

LogFile::LogFile(const std::filesystem::path& current, const std::filesystem::path& previous, std::uintmax_t capBytes)
    : cap_(capBytes),
      lastLine_("Log: " + current.filename().string() + " is full (" + std::to_string(capBytes) +
                " bytes); later lines are not written to it") {
    std::error_code ec;
    if (const std::string why = MakePrivateFolder(current.parent_path()); !why.empty()) {
        error_ = "cannot write " + current.string() + ": cannot create its folder: " + why;
        return;
    }
    // A symbolic link is moved aside as it is, never followed to its target.
    if (fs::exists(fs::symlink_status(current, ec))) fs::rename(current, previous, ec);
    std::string why;
    // The descriptor is closed at once and a failure is passed over, so a first run with no
    // previous file still gets its log.
    if (const int moved = OpenPrivateFile(previous, O_RDONLY, why); moved >= 0) ::close(moved);
    const int fd = OpenPrivateFile(current, O_WRONLY | O_CREAT | O_TRUNC, why);
    if (fd >= 0) {
        file_ = ::fdopen(fd, "w");
        if (!file_) {
            // Read errno before close, which may overwrite it.
            why = std::strerror(errno);
            ::close(fd);
        }
    }
    if (!file_) error_ = "cannot write " + current.string() + ": " + why;
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::Write(const std::string& line) {
    if (!file_ || full_) return;
    // The extra byte is the newline. With a cap of 200 and an 80-character closing line, a
    // 19-character line still fits while written_ is at most 99.
    const std::uintmax_t bytes = line.size() + 1;
    // Room is kept for the closing line, so the file never grows past the cap.
    if (written_ + bytes + lastLine_.size() + 1 > cap_) {
        full_ = true;
        std::fprintf(file_, "%s\n", lastLine_.c_str());
        std::fflush(file_);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    written_ += bytes;
}

}  // namespace core
