#pragma once
// The debug log: plain lines in order, readable by tests and the automation dump, and optionally
// kept in a file of the profile folder.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace core {

class Log {
public:
    void Line(std::string text);

    const std::vector<std::string>& Lines() const { return lines_; }
    // Lines written since the previous call; used by the automation dump.
    std::vector<std::string> TakeNew();
    void Clear();

    // Optional mirror (the log file, standard error with --verbose).
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::size_t readUpTo_ = 0;
    std::function<void(const std::string&)> sink_;
};

// This run's log file. Opening moves the previous run's file to `previous` (replacing the one
// before) and starts `current` empty, readable by the player alone; a symbolic link found at
// `current` is moved like a file, never followed. Each line is flushed as it is written, so the file is whole
// after a crash. Once a line would take the file past `capBytes`, one last line says so and
// nothing more is written: a runaway log cannot fill the disk, and the file stays within the cap.
class LogFile {
public:
    static constexpr std::uintmax_t kDefaultCap = 1024 * 1024;

    LogFile(const std::filesystem::path& current, const std::filesystem::path& previous,
            std::uintmax_t capBytes = kDefaultCap);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // False when the file could not be created; `error` says why.
    bool open() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    bool full() const { return full_; }

    void Write(const std::string& line);

private:
    std::FILE* file_ = nullptr;
    std::uintmax_t cap_;
    std::string lastLine_;
    std::uintmax_t written_ = 0;
    bool full_ = false;
    std::string error_;
};

inline constexpr const char* kLogFileName = "snake.log";
inline constexpr const char* kPreviousLogFileName = "snake.previous.log";

}  // namespace core
