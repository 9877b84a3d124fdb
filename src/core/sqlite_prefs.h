#pragma once
// The preference store's backing file: one SQLite database per profile. Every value is loaded once
// at start; each write is its own transaction with a full sync, so a value is on disk when the write
// returns and survives a crash or a kill.
//
// A file that cannot be used is never overwritten: a damaged or foreign file is renamed aside
// (prefs.db.damaged-YYYYMMDD-HHMMSS) and a fresh store takes its place; a file or folder the game
// may not write leaves the game on a memory-only store. Either way one message names the file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/prefs.h"

struct sqlite3;

namespace core {

// Receives the store's messages for the player (and the log); one line each.
using PrefReport = std::function<void(const std::string&)>;

class SqlitePrefs : public PrefBackend {
public:
    ~SqlitePrefs() override;

    std::map<std::string, PrefValue> Load() override;
    void Write(const std::string& key, const PrefValue& value) override;
    std::string Describe() const override { return path_.string(); }

private:
    friend struct PrefsOpener;
    SqlitePrefs(sqlite3* db, std::filesystem::path path, std::map<std::string, PrefValue> values,
                PrefReport report);

    sqlite3* db_;
    std::filesystem::path path_;
    std::map<std::string, PrefValue> loaded_;
    PrefReport report_;
    bool writeFailed_ = false;  // reported once; later writes stay in memory quietly
};

struct OpenedPrefs {
    std::unique_ptr<PreferenceStore> store;
    bool persistent = false;  // false: memory only, nothing will be saved
    std::filesystem::path movedAside;  // where a damaged file went, if one was found
};

// Opens (creating when needed) the store file at `file`, recovering as described above. Never
// throws for a bad file; `report` gets at most one message for the opening.
OpenedPrefs OpenPrefsFile(const std::filesystem::path& file, const PrefReport& report);

inline constexpr const char* kPrefsFileName = "prefs.db";

}  // namespace core
