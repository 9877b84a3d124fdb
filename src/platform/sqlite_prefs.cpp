// The progress store's SQLite file (sqlite_prefs.h). In this file, in order:
//   the schema and its problems   classifying SQLite's codes, the integrity check, reading rows
//   the file                      moving a damaged file aside, the profile lock, claiming the file
//                                 for writing, the write-ahead log, read-only snapshots
//   the store                     a session that saves nothing, the store's writes and syncs,
//                                 and opening the file, step by step
#include "platform/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/profile_files.h"
#include "core/text.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// "SNKA": marks a file as ours, so a foreign database in the profile folder is never mistaken for one.
constexpr int kApplicationId = 0x534E4B41;
constexpr int kSchemaVersion = 1;

std::string CreateSchemaSql() {
    return "BEGIN;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
           " type TEXT NOT NULL CHECK(type IN ('int','float')), value NOT NULL);"
           "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
           "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
           "COMMIT;";
}

// Why a file could not be used. Only damage and a foreign layout are reasons to set the file
// aside: they will not go away by waiting. Everything else (busy, locked, full, read-only, cannot
// open, I/O) is about the moment or the machine, and the file is left exactly as it is. Busy is
// another program holding the file locked, which may still let it be read as it lies on disk.
enum class Fault { None, Damaged, Foreign, Busy, Unusable };

struct Problem {
    Fault fault = Fault::None;
    std::string why;
};

std::string Errmsg(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusyCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Problem Classify(int rc, sqlite3* db) {
    if (IsDamageCode(rc)) return {Fault::Damaged, Errmsg(db)};
    if (IsBusyCode(rc)) return {Fault::Busy, "another program holds it locked: " + Errmsg(db)};
    return {Fault::Unusable, Errmsg(db)};
}

// Runs a query returning one integer (a pragma); nullopt with `problem` set on failure.
std::optional<std::int64_t> QueryInt(sqlite3* db, const char* sql, Problem& problem) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::optional<std::int64_t> out;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        else if (rc == SQLITE_DONE) out = 0;
    }
    if (!out) problem = Classify(rc, db);
    sqlite3_finalize(st);
    return out;
}

Problem CheckIntegrity(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    Problem p;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string result = text ? text : "";
            if (result != "ok") p = {Fault::Damaged, "integrity check: " + core::Printable(result)};
        } else {
            p = Classify(rc, db);
        }
    } else {
        p = Classify(rc, db);
    }
    sqlite3_finalize(st);
    return p;
}

// One row as stored; empty `why` when it is a value the game can use.
std::string ReadRow(sqlite3_stmt* st, std::string& key, core::PrefValue& value) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return "a key that is not text";
    // The full length, so a key with a NUL inside is seen whole rather than cut at the NUL.
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    key.assign(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    if (const std::string bad = core::PrefKeyProblem(key); !bad.empty()) return "a key that cannot be used (" + bad + ")";
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string type = t ? t : "";
    const int valueType = sqlite3_column_type(st, 2);
    if (type == "int" && valueType == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(st, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            return std::to_string(v) + ", beyond a 32-bit integer";
        }
        value = static_cast<std::int32_t>(v);
        return {};
    }
    if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
        const double v = sqlite3_column_double(st, 2);
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
            return "a number beyond a finite 32-bit float";
        }
        value = static_cast<float>(v);
        return {};
    }
    return "a value that is not a stored " + (type == "int" || type == "float" ? type : std::string("int or float"));
}

// Reads every row; a row the game cannot use is left in the file, skipped, and described in
// `skipped`. A failure of the query itself is the returned problem.
Problem ReadAll(sqlite3* db, std::map<std::string, core::PrefValue>& out, std::vector<std::string>& skipped) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        // Our mark but not our table: a layout we do not know, which waiting will not change.
        Problem p = (rc & 0xff) == SQLITE_ERROR ? Problem{Fault::Foreign, Errmsg(db)} : Classify(rc, db);
        sqlite3_finalize(st);
        return p;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key;
        core::PrefValue value;
        const std::string why = ReadRow(st, key, value);
        if (why.empty()) {
            out[key] = value;
        } else {
            skipped.push_back("key \"" + core::Printable(key) + "\" holds " + why);
        }
    }
    Problem p;
    if (rc != SQLITE_DONE) p = Classify(rc, db);
    sqlite3_finalize(st);
    return p;
}

// Checks the file's layout and reads it; a brand-new empty file gets the layout when `create` is set
// and otherwise reads as a store with nothing in it.
Problem Prepare(sqlite3* db, std::map<std::string, core::PrefValue>& values, std::vector<std::string>& skipped,
                bool create) {
    if (Problem p = CheckIntegrity(db); p.fault != Fault::None) return p;
    Problem p;
    const auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_master", p);
    if (!objects) return p;
    const auto appId = QueryInt(db, "PRAGMA application_id", p);
    if (!appId) return p;
    const auto version = QueryInt(db, "PRAGMA user_version", p);
    if (!version) return p;
    if (*objects == 0 && *appId == 0 && *version == 0) {
        if (!create) return {};
        char* err = nullptr;
        const int rc = sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            Problem q = Classify(rc, db);
            if (err) q.why = err;
            sqlite3_free(err);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // A fresh file that could not get its layout (a full disk) is not damaged: say what
            // happened and leave it for the next launch to finish.
            if (q.fault == Fault::Damaged) q.fault = Fault::Unusable;
            return q;
        }
        return {};
    }
    if (*appId != kApplicationId) return {Fault::Foreign, "it is not this game's preference file"};
    if (*version != kSchemaVersion) {
        return {Fault::Foreign, "its layout version is " + std::to_string(*version) + ", expected " +
                                    std::to_string(kSchemaVersion)};
    }
    return ReadAll(db, values, skipped);
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames the file (and the journal files SQLite keeps beside it, which would otherwise be replayed
// into the fresh store) to a name that does not exist yet. Only ever called while this copy holds
// the profile's lock, so no other copy's journal can be taken along.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& why) {
    const std::string base = file.string() + ".damaged-" + Timestamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
    }
    return target;
}

// The profile's lock: an flock on a file beside the store, released by the system when the
// process ends however it ends, so a killed copy never leaves the profile locked.
struct ProfileLock {
    enum class State { Held, InUse, Unavailable } state = State::Unavailable;
    int fd = -1;
    std::string why;  // what kept an unavailable lock from being taken
};

ProfileLock LockProfile(const fs::path& file, std::chrono::milliseconds wait) {
    ProfileLock lock;
    const int fd = core::OpenPrivateFile(file.string() + kPrefsLockSuffix, O_RDWR | O_CREAT, lock.why);
    if (fd < 0) return lock;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.state = ProfileLock::State::Held;
            lock.fd = fd;
            return lock;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks, for one: nothing would keep a second copy out.
            lock.why = std::strerror(errno);
            ::close(fd);
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::close(fd);
    lock.state = ProfileLock::State::InUse;
    return lock;
}

// SQLite's busy handler for the opening: one deadline for all its statements together, so a file
// another program holds costs one wait, not one per statement.
int WaitUntil(void* deadline, int) {
    if (std::chrono::steady_clock::now() >= *static_cast<const std::chrono::steady_clock::time_point*>(deadline)) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 1;
}

// Takes the write lock and lets it go at once, so a file another program is in the middle of
// writing is found at the start rather than at the first coin.
Problem ClaimForWriting(sqlite3* db) {
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return {};
}

// Commits then go to the write-ahead log without a sync, which the saver does later off the frame.
// Where the log cannot be used (a file system without shared memory), the file keeps its rollback
// journal and each commit syncs in full, as set at the opening.
// In the browser the file keeps its rollback journal from the start: the page's file system offers
// no shared memory for the log, and the page copies the folder to IndexedDB file by file, so the
// database file alone holds every commit (its syncs cost nothing there).
void UseWriteAheadLog(sqlite3* db) {
#if defined(__EMSCRIPTEN__)
    (void)db;
#else
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        wal = mode && std::strcmp(mode, "wal") == 0;
    }
    sqlite3_finalize(st);
    if (wal) sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
#endif
}

// A file: URI for `file` with `query`; every byte that could mean something in a URI is escaped.
std::string FileUri(const fs::path& file, const char* query) {
    std::error_code ec;
    const fs::path full = fs::absolute(file, ec);
    std::string uri = "file:";
    for (const unsigned char c : (ec ? file : full).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

// What the file holds, read without writing anything: through SQLite's locks first, then, while
// another program holds it locked, as it lies on disk (SQLite then takes no lock and reads no
// journal). Nullopt when it cannot be read either way or is not a store of ours.
std::optional<std::map<std::string, core::PrefValue>> ReadSnapshot(const fs::path& file, std::chrono::milliseconds wait) {
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(FileUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::map<std::string, core::PrefValue> values;
        std::vector<std::string> skipped;
        Problem p = Classify(rc, db);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, static_cast<int>(wait.count()));
            p = Prepare(db, values, skipped, false);
        }
        sqlite3_close(db);
        if (p.fault == Fault::None) return values;
        if (p.fault != Fault::Busy) break;
    }
    return std::nullopt;
}

// Whether something lies at the store's name that could have held progress; a new empty file cannot.
bool HoldsSomething(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (!fs::exists(st)) return false;
    return !fs::is_regular_file(st) || fs::file_size(file, ec) > 0;
}

// A session that saves nothing, with its one line: `why` first, then what the player will see.
// `values` is what could be read from the file; nullopt when nothing could be read.
OpenedPrefs Unsaved(const fs::path& file, const std::string& why, std::optional<std::map<std::string, core::PrefValue>> values,
                    const core::PrefReport& report) {
    std::string line = "Preferences: " + why;
    if (values && !values->empty()) {
        line += "; this copy plays on with the progress it read, and progress will not be saved this session.";
    } else if (values || !HoldsSomething(file)) {
        line += "; progress will not be saved this session.";
    } else {
        line += "; no saved progress could be read, so this session starts from the beginning, and progress will "
                "not be saved.";
    }
    if (report) report(line);
    OpenedPrefs out;
    // Values read from a file the game may not write: the player keeps their progress on screen,
    // but nothing is saved.
    out.store = std::make_unique<core::PreferenceStore>(values.value_or(std::map<std::string, core::PrefValue>{}));
    return out;
}

}  // namespace

struct PrefsOpener {
    static std::unique_ptr<SqlitePrefs> Make(sqlite3* db, const fs::path& file, std::map<std::string, core::PrefValue> v,
                                             int lockFd) {
        return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, file, std::move(v), lockFd));
    }
};

SqlitePrefs::SqlitePrefs(sqlite3* db, fs::path path, std::map<std::string, core::PrefValue> values, int lockFd)
    : db_(db), lockFd_(lockFd), path_(std::move(path)), loaded_(std::move(values)) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_close(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::map<std::string, core::PrefValue> SqlitePrefs::Load() { return std::move(loaded_); }

core::PrefWriteResult SqlitePrefs::Write(const core::PrefChanges& changes) {
    core::PrefWriteResult result;
    const auto refuse = [&](const std::string& key, const std::string& line) {
        if (refused_.insert(key).second) result.notes.push_back(line);
    };
    std::vector<const core::PrefChanges::value_type*> rows;
    for (const auto& entry : changes) {
        const auto& [key, value] = entry;
        if (const std::string bad = core::PrefKeyProblem(key); !bad.empty()) {
            // Such a key would read back as another key, or not at all; it stays in memory only.
            refuse(key, "Preferences: refused to save the key \"" + core::Printable(key) + "\": " + bad + ".");
        } else if (const auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
            // SQLite would store NaN as NULL; keep the file valid and say which key was refused.
            refuse(key, "Preferences: refused to save \"" + key + "\" = NaN to " + path_.string() + ".");
        } else {
            rows.push_back(&entry);
        }
    }
    if (rows.empty()) return result;
    // One transaction for the whole batch: a kill leaves all of it or none.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                -1, &st, nullptr);
    }
    for (std::size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
        const auto& [key, value] = *rows[i];
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const auto* n = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, *n);
        } else {
            sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, static_cast<double>(std::get<float>(value)));
        }
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = sqlite3_reset(st);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) result.failure = Errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
}

std::string SqlitePrefs::Sync() {
    // A passive checkpoint syncs the log, copies it into the file and syncs that; another
    // connection's checkpoint under way (busy) syncs it just the same.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return rc == SQLITE_OK || rc == SQLITE_BUSY ? std::string() : Errmsg(db_);
}

OpenedPrefs OpenPrefsFile(const fs::path& file, const core::PrefReport& report, std::chrono::milliseconds waitForProfile,
                          core::SaveMode mode) {
    const auto say = [&](const std::string& text) {
        if (report) report(text);
    };
    const auto cannotWrite = [&](const std::string& why) { return "cannot write " + file.string() + " (" + why + ")"; };

    if (file.has_parent_path()) {
        if (const std::string why = core::MakePrivateFolder(file.parent_path()); !why.empty()) {
            return Unsaved(file, cannotWrite("cannot create its folder: " + why), std::map<std::string, core::PrefValue>{},
                           report);
        }
    }
    // A link, and whatever it points at, is left alone; so is a FIFO, which SQLite would wait on for ever.
    if (const std::string why = core::UnsafeToOpen(file); !why.empty()) {
        return Unsaved(file, "cannot use " + file.string() + " (" + why + ")", {}, report);
    }

    // A profile this copy could not claim is treated alike whether another copy holds it or the lock
    // cannot be taken at all: either way a second copy could be saving to it.
    ProfileLock lock = LockProfile(file, waitForProfile);
    if (lock.state != ProfileLock::State::Held) {
        const std::string why =
            lock.state == ProfileLock::State::InUse
                ? file.string() + " is in use by another copy of the game"
                : "cannot lock " + file.string() + kPrefsLockSuffix + " (" + lock.why +
                      "), so another copy of the game could be saving to " + file.string();
        OpenedPrefs out = Unsaved(file, why, ReadSnapshot(file, std::chrono::milliseconds(250)), report);
        out.inUse = true;
        return out;
    }
    // Released on every way out that does not hand it to the store.
    struct Release {
        int& fd;
        ~Release() {
            if (fd >= 0) ::close(fd);
        }
    } release{lock.fd};

    fs::path movedAside;
    std::string damage;
    // Twice at most: once as found, once fresh after a damaged file was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Made here rather than by SQLite, so the file, and the journals SQLite gives the same mode,
        // are the player's alone. A failure is left for the opening below to name.
        std::string ignored;
        if (const int fd = core::OpenPrivateFile(file, O_RDONLY | O_CREAT, ignored); fd >= 0) ::close(fd);
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Problem p;
        std::map<std::string, core::PrefValue> values;
        std::vector<std::string> skipped;
        bool read = false;
        if (rc != SQLITE_OK) {
            p = Classify(rc, db);
            // Opening never reads the file's pages, so a refusal here is about access, not content.
            if (p.fault == Fault::Damaged) p.fault = Fault::Unusable;
        } else {
            auto deadline = std::chrono::steady_clock::now() + waitForProfile;
            sqlite3_busy_handler(db, WaitUntil, &deadline);
            sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            p = Prepare(db, values, skipped, true);
            read = p.fault == Fault::None;
            if (p.fault == Fault::None && sqlite3_db_readonly(db, "main") == 1) {
                p = {Fault::Unusable, "the file is read-only"};
            }
            if (p.fault == Fault::None) UseWriteAheadLog(db);
            if (p.fault == Fault::None) p = ClaimForWriting(db);
            // Later saves run off the frame and are tried again when they fail, so each waits only
            // a moment for another program.
            sqlite3_busy_timeout(db, static_cast<int>(kSaveBusyWait.count()));
        }
        if (p.fault == Fault::None) {
            if (!movedAside.empty()) {
                say("Preferences: " + file.string() + " could not be read (" + damage + "); it was kept as " +
                    movedAside.string() + " and a fresh store was started.");
            }
            for (const std::string& row : skipped) {
                say("Preferences: skipped a row of " + file.string() + ": " + row + "; the rest is kept.");
            }
            OpenedPrefs out;
            out.store = std::make_unique<core::PreferenceStore>(
                PrefsOpener::Make(db, file, std::move(values), std::exchange(lock.fd, -1)), report, mode);
            out.persistent = true;
            out.movedAside = movedAside;
            return out;
        }
        sqlite3_close(db);
        if (p.fault == Fault::Unusable || p.fault == Fault::Busy) {
            // Whatever can still be read is shown: the file held by another program, for one.
            return Unsaved(file, cannotWrite(p.why),
                           read ? std::optional(std::move(values)) : ReadSnapshot(file, std::chrono::milliseconds(0)),
                           report);
        }
        if (attempt == 1) return Unsaved(file, cannotWrite("a fresh store could not be made either: " + p.why), {}, report);
        std::string why;
        auto target = MoveAside(file, why);
        if (!target) {
            return Unsaved(file, cannotWrite("it could not be read (" + p.why + ") and could not be moved aside: " + why),
                           {}, report);
        }
        movedAside = *target;
        damage = p.why;
    }
    return Unsaved(file, cannotWrite("unreachable"), {}, report);
}

}  // namespace platform
