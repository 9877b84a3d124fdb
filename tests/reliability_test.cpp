// Hostile input and a hostile machine: a store that is busy, full or held by a second copy of the
// game is never set aside; one bad row costs only itself; scripts cannot crash the runner or poison
// a profile with their keys; the command line refuses values it cannot honour; coins and points
// stop at the 32-bit limit; any number stored under any key is read into the range the game uses.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <limits>
#include <sstream>
#include <thread>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "headless_game.h"
#include "platform/sqlite_prefs.h"
#include "flow/game_manager.h"
#include "flow/the_game_controller.h"
#include "presentation/ability_manager.h"
#include "snakes/snake.h"
#include "test_support.h"

namespace {

using namespace core;
using namespace platform;
using testing_support::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::Opened;

Opened Open(const fs::path& file, std::chrono::milliseconds wait = 50ms) { return Opened(file, wait); }

using testing_support::Exec;

std::vector<fs::path> SetAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
    }
    return out;
}

// A disk that fails in one way while it lives: every write finds it full, or every read fails. It
// stands in front of SQLite's own file system as the default, so the store meets it unawares.
class FaultyDisk {
public:
    enum class Fault { None, Full, ReadError };

    explicit FaultyDisk(Fault fault) {
        fault_ = fault;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = OpenFile;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() { sqlite3_vfs_unregister(&vfs_); }
    // Files opened through it meet the new fault from now on.
    void Set(Fault fault) { fault_ = fault; }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

private:
    // Our header, with the real file's state right behind it.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = real_->xOpen(real_, name, f->real, flags, outFlags);
        f->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
        return rc;
    }

    static inline Fault fault_ = Fault::None;
    static inline sqlite3_vfs* real_ = nullptr;
    // Version 2: the shared memory of the store's write-ahead log, but no memory mapping, which the
    // store does not use.
    static constexpr sqlite3_io_methods kMethods = {
        2,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return fault_ == Fault::ReadError ? SQLITE_IOERR_READ : Real(f)->pMethods->xRead(Real(f), buf, n, at);
        },
        [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            return fault_ == Fault::Full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), buf, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
        nullptr,
        nullptr,
    };
    sqlite3_vfs vfs_{};
};

// ---- the store ----

TEST(StoreFaults, OnlyAFileThatIsNotAStoreIsSetAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;               // the file before the launch
        std::function<std::function<void()>(const fs::path&)> during;  // held while the store opens
        const char* message;  // part of the one message the opening gives
    };
    const auto holdExclusive = [](const fs::path& f) -> std::function<void()> {
        // Another program (an editor, a backup tool) in the middle of its own transaction.
        auto* db = new sqlite3*(nullptr);
        EXPECT_EQ(sqlite3_open(f.c_str(), db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(*db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        return [db] {
            sqlite3_exec(*db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(*db);
            delete db;
        };
    };
    const auto withCoins = [](const fs::path& f) { Open(f).prefs.store->SetInt("Coins", 7); };
    const std::vector<Case> cases = {
        {"busy: another program holds it locked", withCoins, holdExclusive, "locked"},
        {"a full disk on a fresh profile", [](const fs::path&) {},
         [](const fs::path&) -> std::function<void()> {
             auto disk = std::make_shared<FaultyDisk>(FaultyDisk::Fault::Full);
             return [disk] {};
         },
         "full"},
        {"a disk that cannot be read", withCoins,
         [](const fs::path&) -> std::function<void()> {
             auto disk = std::make_shared<FaultyDisk>(FaultyDisk::Fault::ReadError);
             return [disk] {};
         },
         "I/O"},
        {"cannot be opened: a folder where the file should be", [](const fs::path& f) { fs::create_directory(f); },
         nullptr, "unable to open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        c.make(file);
        const std::string before = fs::is_regular_file(file) ? testing_support::ReadFile(file) : "";
        // Whatever holds the trouble is let go before the checks, as another program would be.
        std::optional<Opened> opened;
        {
            const std::function<void()> release = c.during ? c.during(file) : nullptr;
            opened.emplace(file, 50ms);
            if (release) release();
        }
        Opened& o = *opened;
        EXPECT_FALSE(o.prefs.persistent);
        EXPECT_TRUE(o.prefs.movedAside.empty());
        EXPECT_TRUE(SetAside(dir.path()).empty());
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_NE(o.messages[0].find(file.string()), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find(c.message), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find("will not be saved"), std::string::npos) << o.messages[0];
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(testing_support::ReadFile(file), before);
        }
        // The play goes on in memory.
        o.prefs.store->SetInt("Coins", 11);
        EXPECT_EQ(o.prefs.store->GetInt("Coins"), 11);
        o.prefs.store.reset();
        // Once the trouble is gone the file opens as it was.
        if (fs::is_regular_file(file) && !before.empty()) {
            Opened again = Open(file);
            EXPECT_TRUE(again.prefs.persistent);
            EXPECT_TRUE(again.messages.empty());
            EXPECT_EQ(again.prefs.store->GetInt("Coins"), 7);
        }
    }
}

// A save that fails for a passing reason is kept and tried again, with one line when it starts
// failing and one when it lands; what is still unsaved at exit is named in one line.
TEST(StoreFaults, ASaveThatFailsForAWhileIsKeptAndLandsOnceItCan) {
    // The trouble may pass while the game runs or outlast it.
    struct Case {
        const char* what;
        bool fullDisk;     // else another program holds the store in the middle of its own write
        bool passesFirst;  // the trouble passes before the game quits
        const char* why;   // in the lines that name the trouble
    };
    const std::vector<Case> cases = {
        {"a full disk that is cleared", true, true, "full"},
        {"a full disk until the game quits", true, false, "full"},
        {"another program that lets go", false, true, "locked"},
        {"another program that holds on past the exit", false, false, "locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        Open(file).prefs.store->SetInt("Coins", 7);
        FaultyDisk disk(FaultyDisk::Fault::None);
        Opened o = Open(file);
        ASSERT_TRUE(o.prefs.persistent);
        PreferenceStore& store = *o.prefs.store;
        sqlite3* other = nullptr;
        const auto trouble = [&](bool on) {
            if (c.fullDisk) {
                disk.Set(on ? FaultyDisk::Fault::Full : FaultyDisk::Fault::None);
            } else if (on) {
                ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            } else {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            }
        };
        trouble(true);
        store.SetInt("Coins", 8);
        store.SetFloat("MagnetTime", 18.0f);
        EXPECT_FALSE(store.WaitForSaves(10s));
        // The game plays on with the new values, and the player is told that they wait.
        EXPECT_EQ(store.GetInt("Coins"), 8);
        const SaveStatus waiting = store.status();
        EXPECT_TRUE(waiting.failing);
        EXPECT_EQ(waiting.pending, 2u);
        EXPECT_NE(waiting.why.find(c.why), std::string::npos) << waiting.why;
        // Later writes are kept too, and failing again says nothing more.
        store.SetInt("Coins", 9);
        EXPECT_FALSE(store.WaitForSaves(10s));
        store.Pump();
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_NE(o.messages[0].find(c.why), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find("\"Coins\""), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find("tries again"), std::string::npos) << o.messages[0];

        if (c.passesFirst) {
            trouble(false);
            EXPECT_TRUE(store.WaitForSaves(10s));
            EXPECT_FALSE(store.status().failing);
            EXPECT_EQ(store.status().pending, 0u);
        }
        o.prefs.store.reset();
        if (!c.passesFirst) trouble(false);
        if (c.passesFirst) {
            ASSERT_EQ(o.messages.size(), 2u);
            EXPECT_NE(o.messages[1].find("again"), std::string::npos) << o.messages[1];
        } else {
            // One line at exit names what is lost.
            ASSERT_EQ(o.messages.size(), 2u);
            EXPECT_EQ(o.messages[1].find('\n'), std::string::npos);
            EXPECT_NE(o.messages[1].find("at exit"), std::string::npos) << o.messages[1];
            EXPECT_NE(o.messages[1].find("\"Coins\", \"MagnetTime\""), std::string::npos) << o.messages[1];
            EXPECT_NE(o.messages[1].find(c.why), std::string::npos) << o.messages[1];
        }
        EXPECT_TRUE(SetAside(dir.path()).empty());
        Opened again = Open(file);
        EXPECT_TRUE(again.messages.empty());
        EXPECT_EQ(again.prefs.store->GetInt("Coins"), c.passesFirst ? 9 : 7);
        EXPECT_EQ(again.prefs.store->GetFloat("MagnetTime"), c.passesFirst ? 18.0f : 0.0f);
    }
}

TEST(StoreFaults, ASecondCopyOnTheProfilePlaysOnInMemoryAndTheFirstKeepsSaving) {
    // Which copy quits first is up to the player.
    for (const bool secondQuitsFirst : {true, false}) {
        SCOPED_TRACE(secondQuitsFirst ? "the second copy quits first" : "the first copy quits first");
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        auto first = std::make_unique<Opened>(file, 50ms);
        ASSERT_TRUE(first->prefs.persistent);
        first->prefs.store->SetInt("Coins", 40);
        ASSERT_TRUE(first->prefs.store->WaitForSaves(10s));

        auto second = std::make_unique<Opened>(file, 50ms);
        EXPECT_TRUE(second->prefs.inUse);
        EXPECT_FALSE(second->prefs.persistent);
        ASSERT_EQ(second->messages.size(), 1u);
        EXPECT_NE(second->messages[0].find("in use by another copy of the game"), std::string::npos);
        EXPECT_NE(second->messages[0].find(file.string()), std::string::npos);
        // It shows the bank the first copy had saved, and its own changes stay its own.
        EXPECT_EQ(second->prefs.store->GetInt("Coins"), 40);
        second->prefs.store->SetInt("Coins", 999);

        first->prefs.store->SetInt("Coins", 45);
        if (secondQuitsFirst) second.reset();
        first.reset();
        second.reset();
        EXPECT_TRUE(SetAside(dir.path()).empty());

        Opened next = Open(file);
        EXPECT_TRUE(next.prefs.persistent);
        EXPECT_TRUE(next.messages.empty());
        EXPECT_EQ(next.prefs.store->GetInt("Coins"), 45);
    }
}

TEST(StoreFaults, ACopyThatQuitsWhileTheNextWaitsHandsTheProfileOver) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto first = std::make_unique<Opened>(file, 50ms);
    first->prefs.store->SetInt("Coins", 3);
    std::thread quitting([&first] {
        std::this_thread::sleep_for(100ms);
        first.reset();
    });
    // Far longer than the first copy takes to quit; the opening returns as soon as it has the profile.
    Opened next = Open(file, 20s);
    quitting.join();
    EXPECT_TRUE(next.prefs.persistent);
    EXPECT_FALSE(next.prefs.inUse);
    EXPECT_TRUE(next.messages.empty());
    EXPECT_EQ(next.prefs.store->GetInt("Coins"), 3);
}

TEST(StoreFaults, AProfileLockThatCannotBeTakenPlaysFromMemoryLikeAHeldOne) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& lock)> make;
        bool needsPermissions;  // root ignores them
    };
    const std::vector<Case> cases = {
        {"a folder of the lock's name", [](const fs::path& lock) { fs::create_directory(lock); }, false},
        {"a dangling symbolic link at the lock's name",
         [](const fs::path& lock) { fs::create_symlink(lock.parent_path() / "elsewhere", lock); }, false},
        {"a lock file the player may not open",
         [](const fs::path& lock) {
             testing_support::WriteFile(lock, "");
             fs::permissions(lock, fs::perms::none);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPermissions && geteuid() == 0) continue;
        TempDir dir;
        const fs::path file = dir / "prefs.db", lock = dir / "prefs.db.lock";
        Open(file).prefs.store->SetInt("Coins", 7);
        fs::remove(lock);
        c.make(lock);
        const std::string before = testing_support::ReadFile(file);
        // Two copies at once: neither may save.
        Opened one = Open(file), two = Open(file);
        for (Opened* o : {&one, &two}) {
            EXPECT_FALSE(o->prefs.persistent);
            EXPECT_TRUE(o->prefs.inUse);
            EXPECT_EQ(o->prefs.store->GetInt("Coins"), 7);
            ASSERT_EQ(o->messages.size(), 1u);
            EXPECT_NE(o->messages[0].find(lock.string()), std::string::npos) << o->messages[0];
            EXPECT_NE(o->messages[0].find("will not be saved"), std::string::npos) << o->messages[0];
            o->prefs.store->SetInt("Coins", 99);
        }
        EXPECT_EQ(testing_support::ReadFile(file), before);
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
        EXPECT_TRUE(SetAside(dir.path()).empty());
    }
}

// Another program (an editor, a backup tool) holds the store locked while the game starts.
TEST(StoreFaults, AFileAnotherProgramHoldsShowsWhatCanBeReadAndSavesNothing) {
    struct Case {
        const char* what;
        const char* sql;          // run by the other program, which then keeps its transaction open
        bool garbageOnDisk;       // what lies in the file meanwhile is not a store
        int shown;                // the coins this session shows
        bool startsOver;          // the message says the session starts from the beginning
    };
    const std::vector<Case> cases = {
        {"it holds the file alone", "BEGIN EXCLUSIVE", false, 7, false},
        {"it is in the middle of writing", "BEGIN IMMEDIATE; UPDATE prefs SET value = 99 WHERE key = 'Coins'", false, 7,
         false},
        // The write-ahead log lets a reader in whatever a writer does; only a program that turns the
        // log off can hold the file alone and leave on disk something that is not a store yet.
        {"it holds the file alone and has not written a store there", "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE",
         true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        Open(file).prefs.store->SetInt("Coins", 7);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        if (c.garbageOnDisk) testing_support::WriteFile(file, std::string(4096, '\x5a'));
        const std::string before = testing_support::ReadFile(file);
        Opened o = Open(file);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        EXPECT_FALSE(o.prefs.persistent);
        EXPECT_FALSE(o.prefs.inUse);
        EXPECT_EQ(o.prefs.store->GetInt("Coins"), c.shown);
        ASSERT_EQ(o.messages.size(), 1u);
        const std::string& m = o.messages[0];
        EXPECT_NE(m.find(file.string()), std::string::npos) << m;
        EXPECT_NE(m.find("locked"), std::string::npos) << m;
        EXPECT_NE(m.find("will not be saved"), std::string::npos) << m;
        EXPECT_EQ(m.find("starts from the beginning") != std::string::npos, c.startsOver) << m;
        o.prefs.store->SetInt("Coins", 11);
        o.prefs.store.reset();
        EXPECT_EQ(testing_support::ReadFile(file), before);
        EXPECT_TRUE(SetAside(dir.path()).empty());
    }
}

TEST(StoreFaults, AFileAnotherProgramLetsGoDuringTheWaitOpensAsUsual) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    Open(file).prefs.store->SetInt("Coins", 7);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread lettingGo([other] {
        std::this_thread::sleep_for(100ms);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    // Far longer than the other program holds on; the opening goes on as soon as it lets go.
    Opened o = Open(file, 20s);
    lettingGo.join();
    EXPECT_TRUE(o.prefs.persistent);
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    EXPECT_EQ(o.prefs.store->GetInt("Coins"), 7);
}

TEST(StoreFaults, OneBadRowIsSkippedWithOneMessageAndTheRestKept) {
    struct Case {
        const char* what;
        const char* sql;       // inserts the bad row
        const char* named;     // how the message names its key
    };
    const std::vector<Case> cases = {
        {"an integer beyond 32 bits", "INSERT INTO prefs VALUES('Big', 'int', 5000000000)", "\"Big\""},
        {"a text value in an int row", "INSERT INTO prefs VALUES('Sound', 'int', 'on')", "\"Sound\""},
        {"a text value in a float row", "INSERT INTO prefs VALUES('FiveXTime', 'float', 'fifteen')", "\"FiveXTime\""},
        {"a float beyond 32 bits", "INSERT INTO prefs VALUES('Far', 'float', 1e300)", "\"Far\""},
        // Stored in full by an older build; read back cut at the NUL it would stand for "Coins".
        {"a key with a NUL", "INSERT INTO prefs VALUES(CAST(X'436F696E730035' AS TEXT), 'int', 5)", "\"Coins\\x005\""},
        {"a key that is not UTF-8", "INSERT INTO prefs VALUES(CAST(X'FF' AS TEXT), 'int', 1)", "\"\\xFF\""},
        {"a key that is not text", "INSERT INTO prefs VALUES(X'0102', 'int', 1)", "not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        {
            Opened o = Open(file);
            o.prefs.store->SetInt("Coins", 9);
            o.prefs.store->SetFloat("MagnetTime", 15.0f);
        }
        Exec(file, c.sql);
        Opened o = Open(file);
        EXPECT_TRUE(o.prefs.persistent);
        EXPECT_TRUE(o.prefs.movedAside.empty());
        EXPECT_TRUE(SetAside(dir.path()).empty());
        EXPECT_EQ(o.prefs.store->All(), (std::map<std::string, PrefValue>{{"Coins", 9}, {"MagnetTime", 15.0f}}));
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_NE(o.messages[0].find(file.string()), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find(c.named), std::string::npos) << o.messages[0];
        // The store goes on saving.
        o.prefs.store->SetInt("Coins", 10);
        o.prefs.store.reset();
        EXPECT_EQ(Open(file).prefs.store->GetInt("Coins"), 10);
    }
}

TEST(StoreFaults, AKeyThatCannotBeReadBackIsNeverWritten) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        Opened o = Open(file);
        o.prefs.store->SetInt(std::string("Coins\0x", 7), 5);
        o.prefs.store->SetInt("\xff", 1);
        o.prefs.store->SetInt("Coins", 9);
        o.prefs.store->Close();
        EXPECT_EQ(o.messages.size(), 2u);
    }
    Opened again = Open(file);
    EXPECT_TRUE(again.messages.empty());
    EXPECT_EQ(again.prefs.store->All(), (std::map<std::string, PrefValue>{{"Coins", 9}}));
}

TEST(PrefKeys, OnlyShortPrintableTextCanBeAKey) {
    struct Case {
        std::string key;
        const char* problem;  // empty: a good key
    };
    const std::vector<Case> cases = {
        {"Coins", ""},
        {"PremiumSnake16", ""},
        {"G.R.A", ""},
        {"Ünïcödé 金币", ""},
        {std::string(kMaxPrefKeyBytes, 'k'), ""},
        {"", "empty"},
        {std::string(kMaxPrefKeyBytes + 1, 'k'), "bytes long"},
        {std::string("Coins\0", 6), "control"},
        {"tab\tkey", "control"},
        {"del\x7f", "control"},
        {"c1\xc2\x85", "control"},
        {"\xff", "UTF-8"},
        {"\xc3\x28", "UTF-8"},
        {"\xc0\xaf", "UTF-8"},          // an overlong "/"
        {"\xed\xa0\x80", "UTF-8"},      // a surrogate
        {"\xf4\x90\x80\x80", "UTF-8"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.key));
        const std::string problem = PrefKeyProblem(c.key);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

// ---- scripts ----

class ScriptRun : public testing_support::HeadlessGameTest {
protected:
    ScriptRun() : HeadlessGameTest("test") {}
    void SetUp() override { LaunchWith({}, ""); }

    // Whether the HUD's save notice is on screen.
    bool NoticeShown() {
        bool shown = false;
        game_->engine().ForEachObject([&](core::GameObject& o) {
            if (o.name() == "SavingNotice") shown = o.activeInHierarchy();
        });
        return shown;
    }
};

// While another program holds the store the player sees a notice; it goes once the saves land.
TEST_F(ScriptRun, SavesThatWaitShowANoticeUntilTheyLand) {
    ASSERT_EQ(RunScript("seconds 0.6\nframes 2\n"), app::kExitOk) << err_.str();
    EXPECT_FALSE(NoticeShown());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((profile_ / "prefs.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);  // the game may be saving the splash's writes
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(RunScript("prefs set Coins int 5\nframes 1\nexpect saving.failing == true\nexpect saving.notice == true\n"),
              app::kExitOk)
        << err_.str();
    EXPECT_TRUE(NoticeShown());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(game_->prefs().WaitForSaves(10s));
    ASSERT_EQ(RunScript("frames 1\nexpect saving == {\"failing\": false, \"notice\": false, \"pending\": 0}\n"), app::kExitOk)
        << err_.str();
    EXPECT_FALSE(NoticeShown());
}

// A save that starts failing while the match is paused shows its notice over the pause card, though
// no per-frame call runs then; it goes once the saves land, still paused.
TEST_F(ScriptRun, TheNoticeFollowsTheSavesWhileTheMatchIsPaused) {
    ASSERT_EQ(RunScript("seconds 0.6\nframes 2\nclick OnPlayButton\nseconds 1\nclick Pause\nframes 2\nexpect paused == true\n"),
              app::kExitOk)
        << err_.str();
    EXPECT_FALSE(NoticeShown());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((profile_ / "prefs.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(RunScript("prefs set Coins int 5\nframes 2\nexpect saving.notice == true\nexpect paused == true\n"), app::kExitOk)
        << err_.str();
    EXPECT_TRUE(NoticeShown());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(game_->prefs().WaitForSaves(10s));
    ASSERT_EQ(RunScript("frames 2\nexpect saving.notice == false\nexpect paused == true\n"), app::kExitOk) << err_.str();
    EXPECT_FALSE(NoticeShown());
}

TEST_F(ScriptRun, OverDeepOrOverLongLinesStopWithTheirNumber) {
    struct Case {
        const char* what;
        std::string line;
        const char* message;
    };
    const std::vector<Case> cases = {
        // Printing this value once crashed the runner with a stack overflow; now it is too long a line.
        {"an expected value nested 75000 deep", "expect frame == " + std::string(75000, '[') + std::string(75000, ']'),
         "longer than 65536 bytes"},
        {"an expected value nested 30000 deep", "expect frame == " + std::string(30000, '[') + std::string(30000, ']'),
         "nests deeper than 64 levels"},
        {"an object nested 65 deep", "expect frame == " + std::string(65, '{') + std::string(65, '}'), "nests deeper"},
        {"a line of 100 000 bytes", "dump " + std::string(100000, 'a'), "longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunScript("frames 1\n" + c.line + "\nprefs set after int 1\n"), app::kExitBadInput);
        EXPECT_NE(err_.str().find("test:2: "), std::string::npos) << err_.str().substr(0, 300);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str().substr(0, 300);
        EXPECT_LT(err_.str().size(), 1000u) << "the message quotes the line only in part";
        EXPECT_FALSE(game_->prefs().HasKey("after")) << "nothing after the bad line runs";
    }
    // Nesting within the bound is an ordinary value.
    EXPECT_EQ(RunScript("expect log != " + std::string(64, '[') + std::string(64, ']')), app::kExitOk) << err_.str();
}

// Zero bytes for ever, as /dev/zero or /dev/full give them.
class EndlessZeros : public std::streambuf {
protected:
    int_type underflow() override {
        std::fill(std::begin(zeros_), std::end(zeros_), '\0');
        setg(zeros_, zeros_, zeros_ + sizeof zeros_);
        return 0;
    }

private:
    char zeros_[4096];
};

TEST_F(ScriptRun, AnInputWithNoEndStopsAtItsFirstOverLongLine) {
    EndlessZeros zeros;
    std::istream in(&zeros);
    EXPECT_EQ(runner_->Run(in, "zeros"), app::kExitBadInput);
    EXPECT_NE(err_.str().find("zeros:1: the line is longer than 65536 bytes"), std::string::npos) << err_.str().substr(0, 300);
}

TEST_F(ScriptRun, KeysThatCouldPoisonTheProfileAreRefused) {
    struct Case {
        std::string line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"prefs set \"Coins\\u0000\" int 5", "control character"},
        {"prefs set \"\\u001bGame\" int 1", "control character"},
        {"prefs set \"\" int 1", "empty"},
        {"prefs set " + std::string(200, 'k') + " int 1", "200 bytes long"},
        {"prefs set \xff int 1", "not valid UTF-8"},
        {"prefs get \"Coins\\u0000\"", "control character"},
        {"expect scene == \xc3\x28", "not valid UTF-8"},
        {"click \xff\xfe", "not valid UTF-8"},
    };
    RunScript("prefs set Coins int 3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RunScript(c.line), app::kExitBadInput);
        EXPECT_NE(err_.str().find("test:1: "), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
    EXPECT_EQ(game_->prefs().All(), (std::map<std::string, PrefValue>{{"Coins", 3}}));
    EXPECT_EQ(RunScript("prefs get Coins\nexpect prefs.Coins == 3"), app::kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "3\n");
}

TEST_F(ScriptRun, ADumpPrintsBytesThatAreNotTextWithoutFailing) {
    // What an older build could have left in memory or in a store: a key of raw bytes.
    game_->prefs().SetInt("bad\xff", 1);
    EXPECT_EQ(RunScript("dump prefs\ndump"), app::kExitOk) << err_.str();
    EXPECT_NE(out_.str().find("\"bad\xef\xbf\xbd\":1"), std::string::npos) << out_.str();
    EXPECT_EQ(RunScript("expect prefs.Coins == 1"), app::kExitExpectFailed);
}

TEST(DumpPath, AVeryLongPathParsesIntoItsSegments) {
    // A million bytes of dotted names without a bracket: looking for the next bracket from every
    // segment once made this take minutes.
    std::string path;
    for (int i = 0; i < 250000; ++i) path += "s" + std::to_string(i % 10) + ".";
    path += "end[k]";
    std::string error;
    const auto segments = app::ParsePath(path, error);
    ASSERT_TRUE(segments) << error;
    ASSERT_EQ(segments->size(), 250002u);
    EXPECT_EQ((*segments)[0], "s0");
    EXPECT_EQ((*segments)[249999], "s9");
    EXPECT_EQ((*segments)[250000], "end");
    EXPECT_EQ((*segments)[250001], "k");
}

// ---- the command line ----

using testing_support::Result;
using testing_support::RunSnake;

TEST(CommandLine, ValuesThatCannotBeHonouredAreRefusedByName) {
    TempDir profile, scratch;
    const std::string p = "--profile '" + profile.path().string() + "' ";
    struct Case {
        std::string args;
        int status;
        const char* message;  // part of standard error
    };
    const std::vector<Case> cases = {
        {p + "--headless --frames 1 --dt nan", 2, "--dt"},
        {p + "--headless --frames 1 --dt inf", 2, "--dt"},
        {p + "--headless --frames 1 --dt 0.5", 0, ""},
        {p + "--headless --script '" + scratch.path().string() + "'", 2, "--script"},
        {p + "--headless --script /etc", 2, "folder"},
        {"--profile '' --headless --frames 1", 2, "--profile"},
        {p + "--headless --frames 1 --screenshot '" + (scratch / "f.png").string() + "'", 2, "--screenshot"},
        // Pictures that could never be written are refused before anything is drawn.
        {p + "--offscreen --frames 1 --screenshot ''", 2, "--screenshot: needs the name of the PNG file"},
        {p + "--headless --frames 1 --record ''", 2, "--record: needs the name of the replay file"},
        {p + "--headless --frames 1 --record '" + scratch.path().string() + "'", 2, "it is a folder; name a replay file"},
        {p + "--offscreen --frames 1 --screenshot '" + (scratch / "none" / "f.png").string() + "'", 2, "there is no folder"},
        {p + "--offscreen --frames 1 --screenshot '" + scratch.path().string() + "'", 2, "it is a folder"},
        {p + "--offscreen --frames 1 --screenshot '" + (scratch / (std::string(300, 'f') + ".png")).string() + "'", 2,
         "longer than 255 bytes"},
        {p + "--offscreen --frames 0 --screenshot '" + (scratch / "f.png").string() + "'", 2, "--frames N, N from 1"},
        // A device never ends or will not be read.
        {p + "--headless --script /dev/zero", 2, "--script: cannot read /dev/zero: it is a device"},
        {p + "--headless --script /proc/self/mem", 2, "--script: cannot read /proc/self/mem: Input/output error"},
        {p + "--headless --frames 1 --seed -1", 2, "--seed"},
        {p + "--headless --frames 1 --seed 18446744073709551616", 2, "--seed"},
        {p + "--headless --frames 1 --seed 1x", 2, "--seed"},
        {p + "--headless --frames 1 --seed 18446744073709551615", 0, ""},
        {p + "--headless --frames 1 --screen 16384x16384", 2, "--screen"},
        {p + "--headless --frames 1 --screen 8192x8192", 2, "--screen"},
        {p + "--headless --frames 1 --screen 7680x4320", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = RunSnake(c.args, scratch);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err.find("snake-arena:"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(scratch / "f.png"));
}

TEST(CommandLine, TwoCopiesOnOneProfileNeverRaceOnTheBank) {
    TempDir profile, scratch;
    const std::string args = "--headless --seed 3 --profile '" + profile.path().string() + "' --script -";
    const fs::path firstOut = scratch / "first.out";
    // The first copy reads its script as it arrives, so it stays open while the second runs.
    FILE* first = ::popen(("'" + std::string(SNAKE_BINARY) + "' " + args + " > '" + firstOut.string() + "' 2>&1").c_str(), "w");
    ASSERT_NE(first, nullptr);
    std::fputs("prefs set Coins int 40\nprefs get Coins\n", first);
    std::fflush(first);
    for (int i = 0; i < 2000 && testing_support::ReadFile(firstOut).empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(testing_support::ReadFile(firstOut), "40\n");

    const Result second = RunSnake(args, scratch, "expect prefs.Coins == 40\nprefs set Coins int 999\nexpect prefs.Coins == 999\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("in use by another copy of the game"), std::string::npos) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;

    std::fputs("prefs set Coins int 45\n", first);
    const int raw = ::pclose(first);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testing_support::ReadFile(firstOut);
    const Result third = RunSnake(args, scratch, "expect prefs.Coins == 45\n");
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.err, "");
}

// The game quits while another program still holds its store: the play went on, and the exit says
// in one line what is lost, after the one line that said saves were failing; in the window too.
TEST(CommandLine, WhatCannotBeSavedAtExitIsNamedInOneLine) {
#if SNAKE_HAS_WINDOW
    const std::vector<const char*> runners = {"--headless", "--offscreen"};
#else
    const std::vector<const char*> runners = {"--headless"};
#endif
    for (const char* runner : runners) {
        SCOPED_TRACE(runner);
        TempDir profile, scratch;
        const fs::path errFile = scratch / "game.err", outFile = scratch / "game.out";
        const std::string args = std::string(runner) + " --seed 3 --profile '" + profile.path().string() + "' --script -";
        FILE* game = ::popen(("'" + std::string(SNAKE_BINARY) + "' " + args + " > '" + outFile.string() + "' 2> '" +
                              errFile.string() + "'").c_str(), "w");
        ASSERT_NE(game, nullptr);
        std::fputs("prefs set Coins int 40\nprefs get Coins\n", game);
        std::fflush(game);
        for (int i = 0; i < 2000 && testing_support::ReadFile(outFile).empty(); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(testing_support::ReadFile(outFile), "40\n");

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((profile / "prefs.db").c_str(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 10000);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::fputs("prefs set Coins int 45\nexpect prefs.Coins == 45\nexpect saving.failing == true\n", game);
        const int raw = ::pclose(game);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        const std::string err = testing_support::ReadFile(errFile);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;
        ASSERT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        const std::string exitLine = err.substr(err.find('\n') + 1);
        EXPECT_NE(exitLine.find("at exit, could not save \"Coins\""), std::string::npos) << err;
        EXPECT_NE(exitLine.find("locked"), std::string::npos) << err;

        const Result next =
            RunSnake("--headless --seed 3 --profile '" + profile.path().string() + "' --script -", scratch, "expect prefs.Coins == 40\n");
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.err, "");
    }
}

// ---- coins and points ----

TEST(Saturation, AddingStopsAtTheThirtyTwoBitLimits) {
    struct Case {
        int a, b, sum;
    };
    const Case cases[] = {
        {1, 2, 3},
        {INT_MAX - 5, 5, INT_MAX},
        {INT_MAX - 4, 5, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, -1, INT_MAX - 1},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN + 1, INT_MIN, INT_MIN},
        {-5, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AddSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(RoundHalfEven(2.5f), 2);
    EXPECT_EQ(RoundHalfEven(3.5f), 4);
    EXPECT_EQ(RoundHalfEven(3.0e9f), INT_MAX);
    EXPECT_EQ(RoundHalfEven(-3.0e9f), INT_MIN);
    EXPECT_EQ(RoundHalfEven(std::nanf("")), 0);
}

// A match under way, through the same game the player runs.
class MatchAtTheLimit : public testing_support::HeadlessGameTest {
protected:
    MatchAtTheLimit() : HeadlessGameTest("match") {}
    void SetUp() override {
        app::Options o;
        o.seed = 9;
        LaunchWith(o, "seconds 0.6\nframes 2\nclick OnPlayButton\nseconds 1.2");
        ASSERT_NE(Snake::player.live(), nullptr);
    }
    void TearDown() override {
        runner_.reset();
        game_.reset();
    }
};

TEST_F(MatchAtTheLimit, EveryCoinAndPointAdditionStopsAtTheLimit) {
    struct Case {
        const char* what;
        int startBank;
        std::function<void()> add;
        std::function<int()> read;
    };
    GameManager& gm = *GameManager::instance;
    Snake& player = *Snake::player.live();
    const std::vector<Case> cases = {
        {"a coin power-up", INT_MAX - 2, [&] { player.PowerCount("Coin"); }, [] { return TheGameController::GetTotalCoin(); }},
        {"a coin power-up at the limit", INT_MAX, [&] { player.PowerCount("Coin"); },
         [] { return TheGameController::GetTotalCoin(); }},
        {"the match's coin counter", 0,
         [&] {
             gm._inGameCoinCounter = INT_MAX - 1;
             gm.UpdateCoinInGamePlay();
         },
         [&] { return gm._inGameCoinCounter; }},
        {"the doubled reward", INT_MAX - 100,
         [&] {
             gm._inGameCoinCounter = INT_MAX / 2 + 10;  // doubling it alone would overflow
             gm.GetClaimIntoDoubleReward();
         },
         [] { return TheGameController::GetTotalCoin(); }},
        {"the coin advert", INT_MAX - 99, [] { AbilityManager::instance->WatchVideoToGetCoin(); },
         [] { return TheGameController::GetTotalCoin(); }},
        {"food under the 5x power", 0,
         [&] {
             player.points = INT_MAX - 10;
             gm.fiveXPowerValue = 25;
             player.FoodCount(2.0f);
         },
         [&] { return player.points; }},
        {"a huge food value", 0,
         [&] {
             player.points = 1000;
             player.FoodCount(1.0e12f);
         },
         [&] { return player.points; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheGameController::SetTotalCoin(c.startBank);
        c.add();
        EXPECT_EQ(c.read(), INT_MAX);
    }
}

// ---- stored values at their extremes ----

// Every key the game reads, with the numbers a hand-edited or damaged store could hold for it. The
// game is driven through every path that reads them, so a sanitizer build shows any undefined
// behaviour, and what the screens show stays in range.
struct StoredKey {
    const char* key;
    bool isFloat;
};

void PrintTo(const StoredKey& k, std::ostream* out) { *out << '"' << k.key << '"'; }

const StoredKey kStoredKeys[] = {
    {"Coins", false}, {"MagnetUpgradePrize", false}, {"FiveXUpgradePrize", false}, {"VisibilityUpgradePrize", false},
    {"AccelarationUpgradePrize", false}, {"MagnetUpgradeValue", false}, {"FiveXUpgradeValue", false},
    {"VisibilityUpgradeValue", false}, {"AccelarationUpgradeValue", false}, {"MagnetTime", true}, {"FiveXTime", true},
    {"VisibilityTime", true}, {"AccelaratorTime", true}, {"Sound", false}, {"Vibration", false}, {"CurrentSnake", false},
    {"PremiumSnake16", false}, {"CurrentBG", false}, {"CurrentFood", false}, {"Review", false}, {"adscount", false},
    {"GameStartFirstTime", false}, {"G.R.A", false}, {"U.R.A", false}, {"G.I.A", false}, {"I.I.A", false}, {"U.I.A", false},
};

// Both types for every key: a value of the other type than the key's reads as 0.
const PrefValue kExtremes[] = {
    INT_MIN, -2, -1, 2, 9, 11, 24, INT_MAX, std::numeric_limits<float>::lowest(), -1.0f,
    -std::numeric_limits<float>::denorm_min(), 39.5f, std::numeric_limits<float>::max(),
};

class StoredExtremes : public testing_support::HeadlessGameTest, public ::testing::WithParamInterface<StoredKey> {
protected:
    StoredExtremes() : HeadlessGameTest("extremes") {}

    // The value under test goes back into the store before each path, since the game may have
    // replaced it meanwhile; the bank is large enough for every purchase unless it is the key.
    void Store(const PrefValue& value) {
        PreferenceStore& prefs = game_->engine().prefs();
        if (std::string(GetParam().key) != "Coins") prefs.SetInt("Coins", 100000);
        if (const auto* i = std::get_if<std::int32_t>(&value)) prefs.SetInt(GetParam().key, *i);
        else prefs.SetFloat(GetParam().key, std::get<float>(value));
    }
    void Press(const std::string& action) { game_->engine().InvokeAction(action); }
    void PressAll(std::initializer_list<const char*> actions) {
        for (const char* a : actions) Press(a);
    }

    // What the screens show is in range whatever the store holds.
    void ExpectShownInRange() {
        const nlohmann::json state = runner_->Dump(false);
        for (const auto& [power, panels] : state["upgrades"].items()) {
            for (const auto& [panel, shown] : panels.items()) {
                SCOPED_TRACE(power + " " + panel);
                EXPECT_GE(shown["level"].get<int>(), 0);
                EXPECT_LE(shown["level"].get<int>(), 8);
                EXPECT_GE(shown["price"].get<int>(), 0);
                EXPECT_LE(shown["marks"].size(), 9u);
            }
        }
        EXPECT_GE(std::stoll(state["labels"]["_totalCoin_text"].get<std::string>()), 0);
        EXPECT_EQ(state["shop"]["marks"]["snake"].size(), 1u);
        EXPECT_EQ(state["shop"]["marks"]["background"].size(), 1u);
        EXPECT_EQ(state["shop"]["marks"]["food"].size(), 1u);
        for (const char* setting : {"sound", "vibration"}) {
            EXPECT_TRUE(state["settings"][setting] == 0 || state["settings"][setting] == 1) << setting;
        }
    }
};

TEST_P(StoredExtremes, EveryPathThatReadsTheKeyCopesWithAnyStoredNumber) {
    app::Options o;
    o.seed = 21;
    o.dt = 1.0 / 20.0;  // the same paths in fewer frames
    bool home = false;
    LaunchWith(o, "ads off\nseconds 0.6\nframes 2");
    for (const PrefValue& value : kExtremes) {
        SCOPED_TRACE(std::visit([](auto v) { return testing::PrintToString(v); }, value));
        home = !home;
        // Read from the file at launch, as a hand edit between sessions would be.
        Store(value);
        LaunchWith(o, "ads off\nseconds 0.6\nframes 2");
        ExpectShownInRange();

        // The menu's panels.
        PressAll({"GameManager.OpenAbilityPanel", "AbilityManager.UpgradeMagnet", "AbilityManager.UpgradeFiveX",
                  "AbilityManager.UpgradeVisibility", "AbilityManager.UpgradeAccelarator", "AbilityManager.UpgradeMagnet",
                  "AbilityManager.CloseWatchVideoDialog", "AbilityManager.WatchVideoToGetCoin", "GameManager.CloseAbilityPanel"});
        ExpectShownInRange();
        Store(value);
        PressAll({"GameManager.OpenShopPanel", "ShopManager.UnlockSnake 16", "ShopManager.UnlockSnake 17",
                  "ShopManager.UnlockSnake 0", "ShopManager.UnlockBG 1", "ShopManager.UnlockFood 1", "GameManager.CloseShopPanel"});
        Store(value);
        PressAll({"GameManager.OpenSettingPanel", "SoundManager.ClickSoundButton", "SoundManager.ClickVibrationButton",
                  "SoundManager.ClickSoundButton", "SoundManager.ClickVibrationButton", "GameManager.CloseSettingPanel"});

        // A match with every power running, two deaths with a coin continue between, the game-over
        // screen's upgrades, and in turn the way home (which loads the scene again) or a restart.
        Store(value);
        Run("click OnPlayButton\nseconds 1.2");
        ASSERT_NE(Snake::player.live(), nullptr);
        for (const char* power : {"Magnet", "5x", "Visibility", "Accelarator", "Coin"}) Snake::player.live()->PowerCount(power);
        Run("seconds 0.5\nkill player\nseconds 1.3");
        Store(value);
        PressAll({"GameManager.CoinToRespawn"});
        Run("seconds 1.2");
        if (Snake::player.live() && !Snake::player.live()->dieing) Run("kill player");
        Run("seconds 6.5");
        Store(value);
        PressAll({"AbilityManager.UpgradeMagnet_GameOver", "AbilityManager.UpgradeFiveX_GameOver",
                  "AbilityManager.UpgradeVisibility_GamerOver", "AbilityManager.UpgradeAccelarator_GameOver",
                  "AbilityManager.UpgradeMagnet_GameOver", "AbilityManager.CloseWatchVideoDialogGameOver"});
        ExpectShownInRange();
        Store(value);
        Run(home ? "click OnGameOverPlayButton\nframes 3" : "click RestartGame\nseconds 1.2");
        ExpectShownInRange();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredExtremes, ::testing::ValuesIn(kStoredKeys), [](const ::testing::TestParamInfo<StoredKey>& param) {
    std::string name;
    for (const char c : std::string(param.param.key)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
