#pragma once
// The preference store's backing file: one SQLite database per profile. Every value is loaded once
// at start. The store's saver writes changes from its worker, each batch one transaction in SQLite's
// write-ahead log with no sync of its own: once written the changes survive a crash or a kill, and a
// sync (a checkpoint of the log) follows within a second, so a power cut loses at most that second.
// A file system without the shared memory the log needs keeps the rollback journal with a full sync
// at every transaction instead.
//
// A file that cannot be used is never overwritten. Only a file SQLite calls corrupt or not a
// database, or one that is not this game's, is renamed aside (prefs.db.damaged-YYYYMMDD-HHMMSS) and
// a fresh store takes its place. A file that is busy, locked, read-only, on a full disk or cannot be
// opened is left as it is and the game runs on a memory-only store, showing the progress it could
// still read (a file another program holds locked is read as it lies on disk). A symbolic link, a
// FIFO or a device at the file's name is neither followed nor touched. One message names the file and says whether the
// session starts from the beginning because nothing could be read.
// A single bad row (a key that is not printable text, a value of the wrong kind or beyond 32 bits)
// is skipped with one message of its own; the rest of the store is kept.
//
// One copy of the game owns a profile at a time: the store holds an advisory lock on
// prefs.db.lock beside the file for as long as it is open. A second copy waits a moment for it,
// then plays on with the values it could read, in memory only, so two copies never race on the
// coin bank. A lock that cannot be taken at all (a folder of that name, no permission, a file
// system without locks) is treated the same way. The profile's folder is made 0700 and its files
// 0600.

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/prefs.h"

struct sqlite3;

namespace platform {

class SqlitePrefs : public core::PrefBackend {
public:
    ~SqlitePrefs() override;

    std::map<std::string, core::PrefValue> Load() override;
    core::PrefWriteResult Write(const core::PrefChanges& changes) override;
    std::string Sync() override;
    std::string Describe() const override { return path_.string(); }

private:
    friend struct PrefsOpener;
    SqlitePrefs(sqlite3* db, std::filesystem::path path, std::map<std::string, core::PrefValue> values, int lockFd);

    sqlite3* db_;
    int lockFd_;  // the profile's lock, released when the store closes
    std::filesystem::path path_;
    std::map<std::string, core::PrefValue> loaded_;
    std::set<std::string> refused_;  // keys already named as refused, so a retry does not name them again
};

struct OpenedPrefs {
    std::unique_ptr<core::PreferenceStore> store;
    bool persistent = false;  // false: memory only, nothing will be saved
    bool inUse = false;       // another copy of the game holds the profile, or its lock could not be taken
    std::filesystem::path movedAside;  // where a damaged file went, if one was found
};

// How long a second copy waits for the profile, and then how long the opening waits for a file
// another program holds locked, before it plays on without saving: long enough for a copy that is
// just quitting, or another program's short transaction, to let go.
inline constexpr std::chrono::milliseconds kProfileWait{1500};
// How long one save waits for another program holding the file before it fails and is tried again.
inline constexpr std::chrono::milliseconds kSaveBusyWait{500};

// Opens (creating when needed) the store file at `file`, recovering as described above. Never
// throws for a bad file; `report` gets one message for the opening at most, plus one per skipped row.
OpenedPrefs OpenPrefsFile(const std::filesystem::path& file, const core::PrefReport& report,
                          std::chrono::milliseconds waitForProfile = kProfileWait, core::SaveMode mode = core::kDefaultSaveMode);

inline constexpr const char* kPrefsFileName = "prefs.db";
inline constexpr const char* kPrefsLockSuffix = ".lock";

}  // namespace platform
