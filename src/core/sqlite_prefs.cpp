#include "core/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/text.h"

namespace core {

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
// open, I/O) is about the moment or the machine, and the file is left exactly as it is.
enum class Fault { None, Damaged, Foreign, Unusable };

struct Problem {
    Fault fault = Fault::None;
    std::string why;
};

// Holds values read from a file the game may not write: the player keeps their progress on screen,
// but nothing is saved.
class SnapshotPrefs : public PrefBackend {
public:
    explicit SnapshotPrefs(std::map<std::string, PrefValue> values) : values_(std::move(values)) {}
    std::map<std::string, PrefValue> Load() override { return std::move(values_); }
    void Write(const std::string&, const PrefValue&) override {}
    std::string Describe() const override { return "memory only"; }

private:
    std::map<std::string, PrefValue> values_;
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
    if (IsBusyCode(rc)) return {Fault::Unusable, "another program holds it locked: " + Errmsg(db)};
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
            if (result != "ok") p = {Fault::Damaged, "integrity check: " + Printable(result)};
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
std::string ReadRow(sqlite3_stmt* st, std::string& key, PrefValue& value) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return "a key that is not text";
    // The full length, so a key with a NUL inside is seen whole rather than cut at the NUL.
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    key.assign(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    if (const std::string bad = PrefKeyProblem(key); !bad.empty()) return "a key that cannot be used (" + bad + ")";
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
Problem ReadAll(sqlite3* db, std::map<std::string, PrefValue>& out, std::vector<std::string>& skipped) {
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
        PrefValue value;
        const std::string why = ReadRow(st, key, value);
        if (why.empty()) {
            out[key] = value;
        } else {
            skipped.push_back("key \"" + Printable(key) + "\" holds " + why);
        }
    }
    Problem p;
    if (rc != SQLITE_DONE) p = Classify(rc, db);
    sqlite3_finalize(st);
    return p;
}

// Checks the file's layout and reads it; a brand-new empty file gets the layout.
Problem Prepare(sqlite3* db, std::map<std::string, PrefValue>& values, std::vector<std::string>& skipped) {
    if (Problem p = CheckIntegrity(db); p.fault != Fault::None) return p;
    Problem p;
    const auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_master", p);
    if (!objects) return p;
    const auto appId = QueryInt(db, "PRAGMA application_id", p);
    if (!appId) return p;
    const auto version = QueryInt(db, "PRAGMA user_version", p);
    if (!version) return p;
    if (*objects == 0 && *appId == 0 && *version == 0) {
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
};

ProfileLock LockProfile(const fs::path& file, std::chrono::milliseconds wait) {
    ProfileLock lock;
    const std::string path = file.string() + kPrefsLockSuffix;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder where the lock cannot be made cannot hold a writable store either; the opening
    // below finds that out and says so.
    if (fd < 0) return lock;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.state = ProfileLock::State::Held;
            lock.fd = fd;
            return lock;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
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

// What another copy has saved so far, read without writing anything; empty when it cannot be read.
std::map<std::string, PrefValue> ReadSnapshot(const fs::path& file) {
    std::map<std::string, PrefValue> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        std::vector<std::string> skipped;
        if (ReadAll(db, values, skipped).fault != Fault::None) values.clear();
    }
    sqlite3_close(db);
    return values;
}

}  // namespace

struct PrefsOpener {
    static std::unique_ptr<SqlitePrefs> Make(sqlite3* db, const fs::path& file, std::map<std::string, PrefValue> v,
                                             PrefReport report, int lockFd) {
        return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, file, std::move(v), std::move(report), lockFd));
    }
};

SqlitePrefs::SqlitePrefs(sqlite3* db, fs::path path, std::map<std::string, PrefValue> values, PrefReport report,
                         int lockFd)
    : db_(db), lockFd_(lockFd), path_(std::move(path)), loaded_(std::move(values)), report_(std::move(report)) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_close(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::map<std::string, PrefValue> SqlitePrefs::Load() { return std::move(loaded_); }

void SqlitePrefs::Write(const std::string& key, const PrefValue& value) {
    if (writeFailed_) return;
    const auto fail = [&](const std::string& why) {
        writeFailed_ = true;
        if (report_) {
            report_("Preferences: could not save \"" + Printable(key) + "\" to " + path_.string() + " (" + why +
                    "); progress will not be saved for the rest of this session.");
        }
    };
    if (const std::string bad = PrefKeyProblem(key); !bad.empty()) {
        // Such a key would read back as another key, or not at all; it stays in memory only.
        if (report_) report_("Preferences: refused to save the key \"" + Printable(key) + "\": " + bad + ".");
        return;
    }
    if (const auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // SQLite would store NaN as NULL; keep the file valid and say which key was refused.
        if (report_) report_("Preferences: refused to save \"" + key + "\" = NaN to " + path_.string() + ".");
        return;
    }
    sqlite3_stmt* st = nullptr;
    // Autocommit: the statement is its own transaction, synced in full before it returns.
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, *i);
        } else {
            sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, static_cast<double>(std::get<float>(value)));
        }
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE) fail(Errmsg(db_));
    sqlite3_finalize(st);
}

OpenedPrefs OpenPrefsFile(const fs::path& file, const PrefReport& report, std::chrono::milliseconds waitForProfile) {
    const auto say = [&](const std::string& text) {
        if (report) report(text);
    };
    const auto memoryOnly = [&](const std::string& why, std::map<std::string, PrefValue> values = {}) {
        say("Preferences: cannot write " + file.string() + " (" + why +
            "); progress will not be saved this session.");
        OpenedPrefs out;
        out.store = std::make_unique<PreferenceStore>(std::make_unique<SnapshotPrefs>(std::move(values)));
        return out;
    };

    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return memoryOnly("cannot create its folder: " + ec.message());
    }

    ProfileLock lock = LockProfile(file, waitForProfile);
    if (lock.state == ProfileLock::State::InUse) {
        say("Preferences: " + file.string() +
            " is in use by another copy of the game; this copy plays on with its progress in memory and saves nothing.");
        OpenedPrefs out;
        out.store = std::make_unique<PreferenceStore>(std::make_unique<SnapshotPrefs>(ReadSnapshot(file)));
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
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Problem p;
        std::map<std::string, PrefValue> values;
        std::vector<std::string> skipped;
        if (rc != SQLITE_OK) {
            p = Classify(rc, db);
            // Opening never reads the file's pages, so a refusal here is about access, not content.
            if (p.fault == Fault::Damaged) p.fault = Fault::Unusable;
        } else {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            p = Prepare(db, values, skipped);
            if (p.fault == Fault::None && sqlite3_db_readonly(db, "main") == 1) {
                p = {Fault::Unusable, "the file is read-only"};
            }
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
            out.store = std::make_unique<PreferenceStore>(
                PrefsOpener::Make(db, file, std::move(values), report, std::exchange(lock.fd, -1)));
            out.persistent = true;
            out.movedAside = movedAside;
            return out;
        }
        sqlite3_close(db);
        if (p.fault == Fault::Unusable) return memoryOnly(p.why, std::move(values));
        if (attempt == 1) return memoryOnly("a fresh store could not be made either: " + p.why);
        std::string why;
        auto target = MoveAside(file, why);
        if (!target) {
            return memoryOnly("it could not be read (" + p.why + ") and could not be moved aside: " + why);
        }
        movedAside = *target;
        damage = p.why;
    }
    return memoryOnly("unreachable");
}

}  // namespace core
