#pragma once
// Helpers shared by the test files: a temporary folder that cleans up after itself, files read and
// written whole, the game's own binary run with a command line, SQL run on a store file, and the
// log lines about stored values read into range.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sqlite_prefs.h"

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("snake-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

struct Result {
    int status;
    std::string out, err;
};

// Runs a shell command line with `input` on its standard input; its output and errors land in
// `scratch`. A run killed by a signal has status -1.
inline Result RunCommand(const std::string& command, const TempDir& scratch, const std::string& input = "") {
    const std::filesystem::path in = scratch / "stdin.txt", out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    WriteFile(in, input);
    const std::string cmd = command + " < '" + in.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
}

// Runs the game's binary with `args` (already quoted where they need it).
inline Result RunSnake(const std::string& args, const TempDir& scratch, const std::string& input = "") {
    return RunCommand(std::string("'") + SNAKE_BINARY + "' " + args, scratch, input);
}

// Runs SQL on a store file from outside the game, as another program (or damage) would.
inline void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The lines among `lines` that tell of the stored value of `key` being read into its range.
inline int RangeReports(const std::vector<std::string>& lines, const std::string& key) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind("Preferences: " + key + " holds ", 0) == 0 ? 1 : 0;
    return n;
}

// An opened progress store with the lines it reported. The store reports into `messages` for as
// long as it lives, so an opening is never copied or moved.
struct Opened {
    Opened(const std::filesystem::path& file, std::chrono::milliseconds wait)
        : prefs(platform::OpenPrefsFile(file, [this](const std::string& m) { messages.push_back(m); }, wait)) {}
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    // First, so it outlives the store: closing the store reports its last lines into it.
    std::vector<std::string> messages;
    platform::OpenedPrefs prefs;
};

}  // namespace testing_support
