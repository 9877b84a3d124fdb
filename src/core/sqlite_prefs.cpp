#include "core/sqlite_prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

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

// Why a file could not be used, and what to do about it.
enum class Fault { None, Damaged, Foreign, NoPermission };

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

bool IsPermissionCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_READONLY ||
           primary == SQLITE_AUTH;
}

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Problem Classify(int rc, sqlite3* db) {
    if (IsDamageCode(rc)) return {Fault::Damaged, Errmsg(db)};
    if (IsPermissionCode(rc)) return {Fault::NoPermission, Errmsg(db)};
    return {Fault::Damaged, Errmsg(db)};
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
            if (result != "ok") p = {Fault::Damaged, "integrity check: " + result};
        } else {
            p = Classify(rc, db);
        }
    } else {
        p = Classify(rc, db);
    }
    sqlite3_finalize(st);
    return p;
}

// Reads every row, refusing values that are not a 32-bit integer or a float of the stated type.
Problem ReadAll(sqlite3* db, std::map<std::string, PrefValue>& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        Problem p{Fault::Foreign, Errmsg(db)};
        if (IsDamageCode(rc) || IsPermissionCode(rc)) p = Classify(rc, db);
        return p;
    }
    Problem p;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const int valueType = sqlite3_column_type(st, 2);
        const std::string key = k ? k : "";
        const std::string type = t ? t : "";
        if (type == "int" && valueType == SQLITE_INTEGER) {
            const std::int64_t v = sqlite3_column_int64(st, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                p = {Fault::Damaged, "key \"" + key + "\" holds " + std::to_string(v) + ", beyond a 32-bit integer"};
                break;
            }
            out[key] = static_cast<std::int32_t>(v);
        } else if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            out[key] = static_cast<float>(sqlite3_column_double(st, 2));
        } else {
            p = {Fault::Damaged, "key \"" + key + "\" has a value that is not a stored " +
                                     (type.empty() ? std::string("int or float") : type)};
            break;
        }
    }
    if (p.fault == Fault::None && rc != SQLITE_ROW && rc != SQLITE_DONE) p = Classify(rc, db);
    sqlite3_finalize(st);
    return p;
}

// Checks the file's layout and reads it; a brand-new empty file gets the layout.
Problem Prepare(sqlite3* db, std::map<std::string, PrefValue>& values) {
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
            return q;
        }
        return {};
    }
    if (*appId != kApplicationId) return {Fault::Foreign, "it is not this game's preference file"};
    if (*version != kSchemaVersion) {
        return {Fault::Foreign, "its layout version is " + std::to_string(*version) + ", expected " +
                                    std::to_string(kSchemaVersion)};
    }
    return ReadAll(db, values);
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
// into the fresh store) to a name that does not exist yet.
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

}  // namespace

struct PrefsOpener {
    static std::unique_ptr<SqlitePrefs> Make(sqlite3* db, const fs::path& file, std::map<std::string, PrefValue> v,
                                             PrefReport report) {
        return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, file, std::move(v), std::move(report)));
    }
};

SqlitePrefs::SqlitePrefs(sqlite3* db, fs::path path, std::map<std::string, PrefValue> values, PrefReport report)
    : db_(db), path_(std::move(path)), loaded_(std::move(values)), report_(std::move(report)) {}

SqlitePrefs::~SqlitePrefs() { sqlite3_close(db_); }

std::map<std::string, PrefValue> SqlitePrefs::Load() { return std::move(loaded_); }

void SqlitePrefs::Write(const std::string& key, const PrefValue& value) {
    if (writeFailed_) return;
    const auto fail = [&](const std::string& why) {
        writeFailed_ = true;
        if (report_) {
            report_("Preferences: could not save \"" + key + "\" to " + path_.string() + " (" + why +
                    "); progress will not be saved for the rest of this session.");
        }
    };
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

OpenedPrefs OpenPrefsFile(const fs::path& file, const PrefReport& report) {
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

    fs::path movedAside;
    std::string damage;
    // Twice at most: once as found, once fresh after a damaged file was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Problem p;
        std::map<std::string, PrefValue> values;
        if (rc != SQLITE_OK) {
            p = Classify(rc, db);
            if ((rc & 0xff) == SQLITE_CANTOPEN) p.fault = Fault::NoPermission;
        } else {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            p = Prepare(db, values);
            if (p.fault == Fault::None && sqlite3_db_readonly(db, "main") == 1) {
                p = {Fault::NoPermission, "the file is read-only"};
            }
        }
        if (p.fault == Fault::None) {
            if (!movedAside.empty()) {
                say("Preferences: " + file.string() + " could not be read (" + damage + "); it was kept as " +
                    movedAside.string() + " and a fresh store was started.");
            }
            OpenedPrefs out;
            out.store = std::make_unique<PreferenceStore>(PrefsOpener::Make(db, file, std::move(values), report));
            out.persistent = true;
            out.movedAside = movedAside;
            return out;
        }
        sqlite3_close(db);
        if (p.fault == Fault::NoPermission) return memoryOnly(p.why, std::move(values));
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
