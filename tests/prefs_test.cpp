// The progress store: first-run defaults, accessors and their keys, the keep-alive object, and the
// SQLite file behind it (durability, damaged and unwritable files, privacy, symbolic links).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>

#include "core/engine.h"
#include "platform/sqlite_prefs.h"
#include "flow/the_game_controller.h"
#include "scenes/game_scene.h"
#include "test_support.h"

namespace {

using namespace core;
using namespace platform;
using testing_support::RangeReports;
using testing_support::TempDir;
namespace fs = std::filesystem;

using testing_support::Opened;

// A second opening while the first is open finds the profile in use; these tests need not wait.
Opened Open(const fs::path& file) { return Opened(file, std::chrono::milliseconds(50)); }

// One launch of the game as far as the store is concerned: the splash scene runs for a few frames.
std::map<std::string, PrefValue> Launch(const fs::path& file) {
    // Owns the store for the whole launch; PlayerPrefs below is handed a plain pointer into it.
    Opened o = Open(file);
    EXPECT_TRUE(o.prefs.persistent);
    PlayerPrefs::Use(o.prefs.store.get());
    {
        // The engine is destroyed at the end of this block, while PlayerPrefs still has its store,
        // so whatever is written on the way down is part of the values read next.
        Engine engine;
        engine.RegisterScene(scenes::kSplashScene, "Splash", scenes::BuildSplashScene);
        engine.LoadScene(scenes::kSplashScene);
        for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
    }
    auto values = o.prefs.store->All();
    // Detached before o goes out of scope, or PlayerPrefs would be left pointing at a destroyed
    // store.
    PlayerPrefs::Use(nullptr);
    return values;
}

using testing_support::Exec;

// Compared as a whole map, so a missing key, an extra key or an int where a float belongs fails
// the test. Upgrade values and coins are absent: a first run does not write them and they read as
// 0.
const std::map<std::string, PrefValue> kFirstRun = {
    {"GameStartFirstTime", 1},    {"MagnetUpgradePrize", 100},   {"AccelarationUpgradePrize", 100},
    {"FiveXUpgradePrize", 100},   {"VisibilityUpgradePrize", 100}, {"MagnetTime", 15.0f},
    {"FiveXTime", 15.0f},         {"VisibilityTime", 15.0f},     {"AccelaratorTime", 15.0f},
    {"Sound", 1},                 {"Vibration", 1},
    // The splash resets the advert flags at every launch.
    {"G.I.A", 0}, {"U.I.A", 0}, {"I.I.A", 0}, {"G.R.A", 0}, {"U.R.A", 0},
};

TEST(ProgressStore, FirstLaunchWritesExactlyTheDefaults) {
    TempDir dir;
    EXPECT_EQ(Launch(dir / "prefs.db"), kFirstRun);
    // And they are on disk.
    Opened again = Open(dir / "prefs.db");
    EXPECT_EQ(again.prefs.store->All(), kFirstRun);
    PlayerPrefs::Use(again.prefs.store.get());
    EXPECT_EQ(TheGameController::GetMagnetTime(), 15.0f);
    EXPECT_EQ(TheGameController::GetMagnetUpgradePrize(), 100);
    // These two have no default in the file; the 0 comes from the missing key.
    EXPECT_EQ(TheGameController::GetMagnetUpgradeValue(), 0);
    EXPECT_EQ(TheGameController::GetTotalCoin(), 0);
    EXPECT_EQ(TheGameController::GetSound(), 1);
    PlayerPrefs::Use(nullptr);
}

// The player's progress before the next launch: some of it is first-run keys, some is not.
void Play(const fs::path& file, bool dropFirstTimeKey) {
    // The values differ from the first-run ones wherever a default exists, for example 300 against
    // 100 and 24 against 15, so the next launch shows which of the two it left behind.
    Opened o = Open(file);
    PlayerPrefs::Use(o.prefs.store.get());
    TheGameController::SetTotalCoin(40);
    TheGameController::SetMagnetUpgradeValue(3);
    TheGameController::SetMagnetUpgradePrize(300);
    TheGameController::SetMagnetTime(24.0f);
    TheGameController::SetSound(0);
    TheGameController::SetVibration(0);
    TheGameController::SetCurrentSnake(2);
    TheGameController::SetCurrentBackground(1);
    TheGameController::SetPremiumSnake(16);
    PlayerPrefs::Use(nullptr);
    // The order matters: PlayerPrefs has let go of the store, the reset closes it with its values
    // saved, and after that Exec edits the file with no store open on it.
    o.prefs.store.reset();
    if (dropFirstTimeKey) Exec(file, "DELETE FROM prefs WHERE key = 'GameStartFirstTime'");
}

TEST(ProgressStore, LaterLaunchesRewriteOnlyWhenTheFirstTimeKeyIsGone) {
    struct Case {
        bool dropFirstTimeKey;
        std::map<std::string, PrefValue> expected;  // a selection of keys after the next launch
    };
    // None of these keys is among the first-run defaults, so they must come through in both cases,
    // even when the defaults are written again.
    const std::map<std::string, PrefValue> kept = {
        {"Coins", 40}, {"MagnetUpgradeValue", 3}, {"CurrentSnake", 2}, {"CurrentBG", 1}, {"PremiumSnake16", 1}};
    std::map<std::string, PrefValue> untouched = kept, reset = kept;
    // With the first-time key in place, the launch leaves Play's values alone.
    untouched.insert({{"MagnetUpgradePrize", 300}, {"MagnetTime", 24.0f}, {"Sound", 0}, {"Vibration", 0},
                      {"GameStartFirstTime", 1}});
    // With the key gone, the defaults overwrite Play's values, so the price falls from 300 to 100
    // and the time from 24 to 15, and the key itself comes back.
    reset.insert({{"MagnetUpgradePrize", 100}, {"MagnetTime", 15.0f}, {"Sound", 1}, {"Vibration", 1},
                  {"GameStartFirstTime", 1}});
    for (const Case& c : {Case{false, untouched}, Case{true, reset}}) {
        SCOPED_TRACE(c.dropFirstTimeKey ? "first-time key removed" : "second launch");
        TempDir dir;
        Launch(dir / "prefs.db");
        Play(dir / "prefs.db", c.dropFirstTimeKey);
        const auto after = Launch(dir / "prefs.db");
        // Checks just the selected keys; others that the launch writes, such as the advert flags,
        // are ignored here.
        for (const auto& [key, value] : c.expected) {
            ASSERT_TRUE(after.count(key)) << key;
            EXPECT_EQ(after.at(key), value) << key;
        }
    }
}

TEST(ProgressStore, EachAccessorReadsAndWritesItsOwnKey) {
    using TGC = TheGameController;
    // key is the name expected in the store; set and get go through the controller, so a setter
    // and getter that agree on a wrong key are still caught.
    struct Case {
        const char* key;
        std::function<void()> set;
        std::function<PrefValue()> get;
        PrefValue value;
    };
    const std::vector<Case> cases = {
        {"Coins", [] { TGC::SetTotalCoin(7); }, [] { return TGC::GetTotalCoin(); }, 7},
        {"MagnetUpgradePrize", [] { TGC::SetMagnetUpgradePrize(8); }, [] { return TGC::GetMagnetUpgradePrize(); }, 8},
        {"FiveXUpgradePrize", [] { TGC::SetFiveXUpgradePrize(9); }, [] { return TGC::GetFiveXUpgradePrize(); }, 9},
        {"VisibilityUpgradePrize", [] { TGC::SetVisibilityUpgradePrize(10); },
         [] { return TGC::GetVisibilityUpgradePrize(); }, 10},
        {"AccelarationUpgradePrize", [] { TGC::SetAccelarationUpgradePrize(11); },
         [] { return TGC::GetAccelarationUpgradePrize(); }, 11},
        {"MagnetUpgradeValue", [] { TGC::SetMagnetUpgradeValue(1); }, [] { return TGC::GetMagnetUpgradeValue(); }, 1},
        {"FiveXUpgradeValue", [] { TGC::SetFiveXUpgradeValue(2); }, [] { return TGC::GetFiveXUpgradeValue(); }, 2},
        {"VisibilityUpgradeValue", [] { TGC::SetVisibilityUpgradeValue(3); },
         [] { return TGC::GetVisibilityUpgradeValue(); }, 3},
        {"AccelarationUpgradeValue", [] { TGC::SetAccelarationUpgradeValue(4); },
         [] { return TGC::GetAccelarationUpgradeValue(); }, 4},
        {"MagnetTime", [] { TGC::SetMagnetTime(18.0f); }, [] { return TGC::GetMagnetTime(); }, 18.0f},
        {"FiveXTime", [] { TGC::SetFiveXTime(19.0f); }, [] { return TGC::GetFiveXTime(); }, 19.0f},
        {"VisibilityTime", [] { TGC::SetVisibilityTime(21.0f); }, [] { return TGC::GetVisibilityTime(); }, 21.0f},
        // The accelerator's duration lives under a key spelled unlike its accessors.
        {"AccelaratorTime", [] { TGC::SetAccelarationTime(20.0f); }, [] { return TGC::GetAccelarationTime(); }, 20.0f},
        {"Sound", [] { TGC::SetSound(0); }, [] { return TGC::GetSound(); }, 0},
        {"Vibration", [] { TGC::SetVibration(0); }, [] { return TGC::GetVibration(); }, 0},
        {"CurrentSnake", [] { TGC::SetCurrentSnake(5); }, [] { return TGC::GetCurrentSnake(); }, 5},
        {"CurrentBG", [] { TGC::SetCurrentBackground(2); }, [] { return TGC::GetCurrentBackground(); }, 2},
        {"CurrentFood", [] { TGC::SetCurrentFood(3); }, [] { return TGC::GetCurrentFood(); }, 3},
        {"PremiumSnake17", [] { TGC::SetPremiumSnake(17); }, [] { return TGC::GetPremiumSnake(17); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh store for each case, so nothing an earlier case wrote can stand in for a key
        // this one should write.
        PreferenceStore store;
        PlayerPrefs::Use(&store);
        c.set();
        // Comparing the whole content proves that one key and no other was written. The Sound and
        // Vibration cases depend on it: they store 0, which a getter would also return for a
        // missing key.
        EXPECT_EQ(store.All(), (std::map<std::string, PrefValue>{{c.key, c.value}}));
        EXPECT_EQ(c.get(), c.value);
        PlayerPrefs::Use(nullptr);
    }
    PreferenceStore store;
    PlayerPrefs::Use(&store);
    TGC::SetPremiumSnake(17);
    EXPECT_EQ(TGC::GetPremiumSnake(17), 1);
    // The snake's number is part of the key, so owning 17 says nothing about 16, nor about 170,
    // whose key merely begins the same way.
    EXPECT_EQ(TGC::GetPremiumSnake(16), 0);
    EXPECT_EQ(TGC::GetPremiumSnake(170), 0);
    PlayerPrefs::Use(nullptr);
}

// A hand-edited or damaged store holds anything a 32-bit number can: every getter reads it into the
// range the game can use, says so in one line however often it is read, and leaves the store as it is.
TEST(ProgressStore, GettersReadAnyStoredNumberIntoItsRangeAndSaySoOnce) {
    using TGC = TheGameController;
    // Close to the largest finite float, so clamping has to work before any arithmetic that could
    // overflow.
    constexpr float kHuge = 3.4e38f;
    struct Case {
        const char* key;
        PrefValue stored;
        std::function<PrefValue()> get;
        PrefValue read;
    };
    // Wrapping the result in a PrefValue makes the comparison cover the type too: an int 0 and a
    // float 0.0f are not equal.
    const auto coins = [] { return PrefValue(TGC::GetTotalCoin()); };
    const auto level = [] { return PrefValue(TGC::GetFiveXUpgradeValue()); };
    const auto price = [] { return PrefValue(TGC::GetVisibilityUpgradePrize()); };
    const auto seconds = [] { return PrefValue(TGC::GetAccelarationTime()); };
    const auto sound = [] { return PrefValue(TGC::GetSound()); };
    const auto vibration = [] { return PrefValue(TGC::GetVibration()); };
    // Values outside a range go to its nearer end: coins and prices stop at 0 below, levels lie in
    // 0 to 8, times in 0 to 39 and switches in 0 to 1. Infinity therefore reads as 39, while NaN,
    // which has no nearer end, reads as 0.
    const std::vector<Case> cases = {
        {"Coins", INT_MIN, coins, 0},
        {"Coins", -1, coins, 0},
        {"FiveXUpgradeValue", INT_MIN, level, 0},
        {"FiveXUpgradeValue", -2, level, 0},
        {"FiveXUpgradeValue", 9, level, 8},
        {"FiveXUpgradeValue", INT_MAX, level, 8},
        {"VisibilityUpgradePrize", INT_MIN, price, 0},
        {"VisibilityUpgradePrize", -100, price, 0},
        {"AccelaratorTime", -kHuge, seconds, 0.0f},
        {"AccelaratorTime", -1.0f, seconds, 0.0f},
        {"AccelaratorTime", 39.5f, seconds, 39.0f},
        {"AccelaratorTime", kHuge, seconds, 39.0f},
        {"AccelaratorTime", std::numeric_limits<float>::infinity(), seconds, 39.0f},
        {"AccelaratorTime", std::nanf(""), seconds, 0.0f},
        {"Sound", INT_MIN, sound, 0},
        {"Sound", 2, sound, 1},
        {"Vibration", -1, vibration, 0},
        {"Vibration", INT_MAX, vibration, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::visit([](auto v) { return std::to_string(v); }, c.stored));
        PreferenceStore store;
        PlayerPrefs::Use(&store);
        Engine engine;  // its log hears of the values read into range
        // The value goes in under its own type, since a key holding the other type would read as 0
        // and never reach the range check.
        if (const auto* i = std::get_if<std::int32_t>(&c.stored)) store.SetInt(c.key, *i);
        else store.SetFloat(c.key, std::get<float>(c.stored));
        EXPECT_EQ(c.get(), c.read);
        // The second read must give the same answer without adding a second line to the log, which
        // the count below confirms.
        EXPECT_EQ(c.get(), c.read);
        EXPECT_EQ(RangeReports(engine.log().Lines(), c.key), 1) << testing::PrintToString(engine.log().Lines());
        const PrefValue kept = *store.Find(c.key);
        // Equality is tried first and settles all cases but NaN, which is unequal even to itself.
        // The std::get<float> calls are thus reached for floats alone; on an int they would throw.
        EXPECT_TRUE(kept == c.stored || (std::isnan(std::get<float>(kept)) && std::isnan(std::get<float>(c.stored))));
        PlayerPrefs::Use(nullptr);
    }

    // The ends of each range, and what a first run writes, are read as they are and say nothing.
    PreferenceStore store;
    PlayerPrefs::Use(&store);
    Engine engine;
    store.SetInt("Coins", INT_MAX);
    store.SetInt("FiveXUpgradeValue", 8);
    store.SetInt("VisibilityUpgradePrize", INT_MAX);
    store.SetFloat("AccelaratorTime", 39.0f);
    store.SetInt("Sound", 0);
    // INT_MAX is accepted because coins and prices have no upper limit below what the type can
    // hold.
    EXPECT_EQ(TGC::GetTotalCoin(), INT_MAX);
    EXPECT_EQ(TGC::GetFiveXUpgradeValue(), 8);
    EXPECT_EQ(TGC::GetVisibilityUpgradePrize(), INT_MAX);
    EXPECT_EQ(TGC::GetAccelarationTime(), 39.0f);
    EXPECT_EQ(TGC::GetSound(), 0);
    EXPECT_EQ(TGC::GetMagnetTime(), 0.0f) << "a key never written reads as 0";
    // Checked before the damaged values go in, so the two lines expected later can come from those
    // alone.
    EXPECT_EQ(engine.log().Lines(), std::vector<std::string>{});
    // A later damaged value of the same key is told again.
    store.SetInt("FiveXUpgradeValue", 12);
    // 12 is cut to 8 and -12, stored next under the same key, is raised to 0. Being told once
    // applies to a value, not to a key, so both appear in the log.
    EXPECT_EQ(TGC::GetFiveXUpgradeValue(), 8);
    store.SetInt("FiveXUpgradeValue", -12);
    EXPECT_EQ(TGC::GetFiveXUpgradeValue(), 0);
    EXPECT_EQ(engine.log().Lines(),
              (std::vector<std::string>{"Preferences: FiveXUpgradeValue holds 12, outside 0 to 8; read as 8",
                                        "Preferences: FiveXUpgradeValue holds -12, outside 0 to 8; read as 0"}));
    PlayerPrefs::Use(nullptr);
}

TEST(ProgressStore, TheFirstControllerSurvivesLoadsAndLaterCopiesGo) {
    PreferenceStore store;
    PlayerPrefs::Use(&store);
    {
        // The store outlives this block but the engine does not, which lets the test look at the
        // static instance after the engine is gone.
        Engine engine;
        engine.RegisterScene(scenes::kSplashScene, "Splash", scenes::BuildSplashScene);
        engine.LoadScene(scenes::kSplashScene);
        engine.Frame(1.0 / 60);
        // The cast to a reference throws if the engine runs with other services, so the test
        // cannot go on with a wrong object.
        auto& services = dynamic_cast<RecordingServices&>(engine.services());
        EXPECT_TRUE(services.screenNeverSleeps);
        TheGameController* first = TheGameController::instance;
        ASSERT_NE(first, nullptr);
        // Cleared so that the true expected further down has to come from the second load of the
        // splash scene.
        services.screenNeverSleeps = false;
        // A copy that is on its way out must not write the defaults either.
        store.EraseForTest("GameStartFirstTime");
        // The scene is loaded again, here by name, and brings a second controller with it; the two
        // frames that follow run before the controllers are counted.
        engine.LoadScene("Splash");
        engine.Frame(1.0 / 60);
        engine.Frame(1.0 / 60);
        int controllers = 0;
        engine.ForEachObject([&](GameObject& o) { controllers += o.GetComponent<TheGameController>() ? 1 : 0; });
        EXPECT_EQ(controllers, 1);
        // The survivor must be the same object as before, not a copy that took its place.
        EXPECT_EQ(TheGameController::instance, first);
        EXPECT_TRUE(first->object().keepAlive());
        EXPECT_TRUE(services.screenNeverSleeps);
        // The key was erased above, and a discarded copy that ran the first-run step would have
        // put it back.
        EXPECT_FALSE(store.HasKey("GameStartFirstTime"));
    }
    // The static pointer is cleared with the engine, so a later engine in the same process does
    // not meet a dangling controller.
    EXPECT_EQ(TheGameController::instance, nullptr);
    PlayerPrefs::Use(nullptr);
}

TEST(SqliteStore, ValuesKeepTheirTypeAndAreOnDiskOnceSaved) {
    TempDir dir;
    Opened o = Open(dir / "prefs.db");
    ASSERT_TRUE(o.prefs.persistent);
    EXPECT_TRUE(o.messages.empty());
    PreferenceStore& s = *o.prefs.store;
    // The two ends of the 32-bit range would show a value narrowed or shifted on its way through
    // the file.
    s.SetInt("min", std::numeric_limits<std::int32_t>::min());
    s.SetInt("max", std::numeric_limits<std::int32_t>::max());
    // 0.1f has no exact binary form, so an equal value after the round trip shows that no
    // precision was lost.
    s.SetFloat("tenth", 0.1f);
    s.SetFloat("big", 3.0e38f);
    s.SetInt("retyped", 5);
    // The second write under the same key replaces the type along with the value.
    s.SetFloat("retyped", 2.5f);
    // The file may be read once this returns true; ten seconds is the longest wait, not a delay.
    ASSERT_TRUE(s.WaitForSaves(std::chrono::seconds(10)));
    EXPECT_EQ(s.status().pending, 0u);
    // A second opening sees every saved value while the first is still open: nothing waits for a sync.
    // (It finds the profile in use, so it reads the file and saves nothing.)
    Opened reader = Open(dir / "prefs.db");
    EXPECT_TRUE(reader.prefs.inUse);
    const PreferenceStore& r = *reader.prefs.store;
    // Compares keys, types and values in one step; the reads below go through the typed getters.
    EXPECT_EQ(r.All(), s.All());
    EXPECT_EQ(r.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(r.GetInt("tenth"), 0);  // the other type reads as 0
    EXPECT_EQ(r.GetFloat("retyped"), 2.5f);
    EXPECT_EQ(r.GetInt("never"), 0);
}

TEST(SqliteStore, AnUnreadableFileIsKeptAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"random bytes", [](const fs::path& f) { testing_support::WriteFile(f, std::string(3000, '\x5a')); }},
        {"another program's database", [](const fs::path& f) { Exec(f, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)"); }},
        {"a later layout version",
         [](const fs::path& f) {
             // The temporary from Open dies at the end of this statement, so the store is closed
             // and its value saved before Exec changes the file.
             Open(f).prefs.store->SetInt("Coins", 3);
             Exec(f, "PRAGMA user_version = 9");
         }},
        // A bad row alone costs only itself (tests/reliability_test.cpp); a table that is not ours is set aside.
        {"our mark without our table",
         [](const fs::path& f) {
             Open(f).prefs.store->SetInt("Coins", 3);
             // Removes the table and its rows but leaves the rest of the database, so the file
             // still opens as valid SQLite.
             Exec(f, "DROP TABLE prefs");
         }},
        {"a truncated file",
         [](const fs::path& f) {
             {
                 // The inner block closes the store, and so finishes its saves, before the file is
                 // measured and cut.
                 Opened o = Open(f);
                 // Keys of more than 200 characters make the 200 rows take at least 40,000 bytes,
                 // enough to spread over many database pages, so the cut removes real content.
                 for (int i = 0; i < 200; ++i) o.prefs.store->SetInt("key" + std::to_string(i) + std::string(200, 'k'), i);
             }
             // A database file is a whole number of pages, so half of it plus 100 bytes ends in
             // the middle of a page.
             fs::resize_file(f, fs::file_size(f) / 2 + 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        c.make(file);
        // Read before the store opens, because by the time Open returns the damaged file has been
        // moved and a new one stands at its name.
        const std::string original = testing_support::ReadFile(file);
        Opened o = Open(file);
        // One message must exist before messages[0] is looked at; it has to name both the original
        // path and the new one.
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_NE(o.messages[0].find(file.string()), std::string::npos) << o.messages[0];
        ASSERT_FALSE(o.prefs.movedAside.empty());
        EXPECT_NE(o.messages[0].find(o.prefs.movedAside.string()), std::string::npos);
        EXPECT_NE(o.prefs.movedAside.filename().string().find("prefs.db.damaged-"), std::string::npos);
        // Set aside means moved unchanged, so that the bytes can still be examined or recovered
        // later.
        EXPECT_EQ(testing_support::ReadFile(o.prefs.movedAside), original);
        EXPECT_TRUE(o.prefs.persistent);
        EXPECT_TRUE(o.prefs.store->All().empty());
        o.prefs.store->SetInt("Coins", 9);
        // Closed first, since a second opening of a profile in use would read it but save nothing.
        o.prefs.store.reset();
        Opened again = Open(file);
        EXPECT_TRUE(again.messages.empty());
        EXPECT_EQ(again.prefs.store->GetInt("Coins"), 9);
    }
}

TEST(SqliteStore, TwoDamagedLaunchesInOneSecondKeepBothFiles) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    testing_support::WriteFile(file, "first garbage, long enough to be looked at as a database header......");
    // The path is taken from a temporary that is destroyed at once, so the first launch has ended
    // before the second file is written.
    const fs::path one = Open(file).prefs.movedAside;
    testing_support::WriteFile(file, "second garbage, long enough to be looked at as a database header.....");
    const fs::path two = Open(file).prefs.movedAside;
    ASSERT_NE(one, two);
    // If both launches had chosen the same name, the second file would have replaced the first;
    // the opening words show that each kept its own content.
    EXPECT_EQ(testing_support::ReadFile(one).substr(0, 5), "first");
    EXPECT_EQ(testing_support::ReadFile(two).substr(0, 6), "second");
}

TEST(SqliteStore, AStoreThatCannotBeWrittenRunsFromMemoryAndSaysSo) {
    TempDir dir;
    // A file where the profile folder should be: no permission can help, even for root.
    testing_support::WriteFile(dir / "profile", "not a folder");
    Opened o = Open(dir / "profile" / "prefs.db");
    EXPECT_FALSE(o.prefs.persistent);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_NE(o.messages[0].find((dir / "profile" / "prefs.db").string()), std::string::npos);
    EXPECT_NE(o.messages[0].find("will not be saved"), std::string::npos);
    // Setting and reading go on working for the session even though nothing reaches the disk.
    o.prefs.store->SetInt("Coins", 5);
    EXPECT_EQ(o.prefs.store->GetInt("Coins"), 5);
    // The obstacle is left as it was, not removed to make room for a folder.
    EXPECT_EQ(testing_support::ReadFile(dir / "profile"), "not a folder");
}

TEST(SqliteStore, AReadOnlyFileKeepsItsValuesButSavesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    Open(file).prefs.store->SetInt("Coins", 12);
    // By default fs::permissions replaces the whole mode, which leaves the owner able to read and
    // nobody able to write.
    fs::permissions(file, fs::perms::owner_read);
    Opened o = Open(file);
    EXPECT_FALSE(o.prefs.persistent);
    EXPECT_EQ(o.prefs.store->GetInt("Coins"), 12);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_NE(o.messages[0].find(file.string()), std::string::npos);
}

// Only the owner's permission bits, as the file system reports them.
bool OthersShut(const fs::path& p) {
    // lstat looks at the name itself and not at what a link leads to. The mask 077 covers group
    // and others: 0600 passes, 0644 leaves 044 and fails. A path that cannot be examined counts as
    // open.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && (st.st_mode & 077) == 0 && (st.st_mode & S_IRUSR) != 0;
}

TEST(SqliteStore, TheProfileAndItsFilesAreThePlayersAlone) {
    TempDir dir;
    const fs::path profile = dir / "new" / "profile";
    {
        Opened o = Open(profile / "prefs.db");
        ASSERT_TRUE(o.prefs.persistent);
        o.prefs.store->SetInt("Coins", 4);
    }
    // Both folders are checked, since the open had to create the parent as well as the profile,
    // and so is the lock file, which stays behind after the store closes.
    for (const fs::path& p : {dir / "new", profile, profile / "prefs.db", profile / "prefs.db.lock"}) {
        EXPECT_TRUE(OthersShut(p)) << p;
    }
    // Files an older build left open to everyone are closed at the next start.
    for (const char* name : {"prefs.db", "prefs.db.lock"}) ::chmod((profile / name).c_str(), 0644);
    Opened again = Open(profile / "prefs.db");
    // Tightening the permissions must not cost the player the stored value.
    EXPECT_EQ(again.prefs.store->GetInt("Coins"), 4);
    for (const char* name : {"prefs.db", "prefs.db.lock"}) EXPECT_TRUE(OthersShut(profile / name)) << name;
}

TEST(SqliteStore, ALinkOrAFifoAtTheStoresNameIsNeitherFollowedNorTouched) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file, const fs::path& target)> make;
        fs::file_type kind;  // what stays at the store's name
        const char* named;   // how the message names it
    };
    // create_symlink takes the place pointed to first and the new link's name second; it does not
    // need the target to exist, which gives the dangling case.
    const auto link = [](const fs::path& file, const fs::path& target) { fs::create_symlink(target, file); };
    const std::vector<Case> cases = {
        {"a dangling link", link, fs::file_type::symlink, "symbolic link"},
        {"a link to another store",
         [&link](const fs::path& file, const fs::path& target) {
             // The target store is closed at the end of this statement, so it is complete, and not
             // in use, when the link is made.
             Open(target).prefs.store->SetInt("Coins", 7);
             link(file, target);
         },
         fs::file_type::symlink, "symbolic link"},
        // Reading it would wait for a writer for ever.
        {"a FIFO", [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         fs::file_type::fifo, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "prefs.db", target = dir / "elsewhere.db";
        c.make(file, target);
        // Remembered because the cases differ: only the link to another store has a target, while
        // the dangling link and the FIFO have none.
        const bool targetExists = fs::exists(target);
        const std::string before = targetExists ? testing_support::ReadFile(target) : "";
        Opened o = Open(file);
        EXPECT_FALSE(o.prefs.persistent);
        EXPECT_TRUE(o.prefs.movedAside.empty());
        // The linked store holds 7, so reading 0 shows that the link was not followed.
        EXPECT_EQ(o.prefs.store->GetInt("Coins"), 0);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_NE(o.messages[0].find(file.string()), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find(c.named), std::string::npos) << o.messages[0];
        EXPECT_NE(o.messages[0].find("starts from the beginning"), std::string::npos) << o.messages[0];
        o.prefs.store->SetInt("Coins", 9);
        // Closing comes before the checks, so a value that was going to be written through the
        // link would have arrived by now.
        o.prefs.store.reset();
        // symlink_status reports the link itself; fs::status would follow it and describe the
        // target.
        EXPECT_EQ(fs::symlink_status(file).type(), c.kind);
        // Writing through a dangling link would have created the target.
        EXPECT_EQ(fs::exists(target), targetExists);
        if (targetExists) {
            EXPECT_EQ(testing_support::ReadFile(target), before);
        }
    }
}

// ---- the saver ----

// A backing store in memory whose saves fail while `failing` is set. `duringWrite` runs inside a
// save, as a change the game makes while the saver's attempt is under way.
struct MemoryDisk {
    // Held by Write and Sync, which a worker may call while the test changes failing; duringWrite
    // is taken and run before the lock.
    std::mutex mutex;
    bool failing = false;
    // The last value written for each key, so an older batch landing after a newer one would be
    // visible here.
    PrefChanges saved;
    int syncs = 0;
    std::function<void()> duringWrite;
};

class MemoryBackend : public PrefBackend {
public:
    // The disk is shared because the store owns the backend and destroys it, while the test still
    // inspects the disk afterwards.
    explicit MemoryBackend(std::shared_ptr<MemoryDisk> disk) : disk_(std::move(disk)) {}
    std::map<std::string, PrefValue> Load() override { return {}; }
    PrefWriteResult Write(const PrefChanges& changes) override {
        // exchange empties the hook as it takes it, so it runs in one attempt and not again in the
        // retry. It runs before the mutex is locked, so its call back into the store does not hold
        // the disk.
        if (auto during = std::exchange(disk_->duringWrite, nullptr)) during();
        std::lock_guard<std::mutex> guard(disk_->mutex);
        // A failing save stores none of its batch, so the store has to keep the changes for
        // another attempt.
        if (disk_->failing) return {"the disk is full", {}};
        for (const auto& [key, value] : changes) disk_->saved[key] = value;
        return {};
    }
    std::string Sync() override {
        std::lock_guard<std::mutex> guard(disk_->mutex);
        // Counting the calls lets the tests tell a missing sync from a needless second one.
        ++disk_->syncs;
        return {};
    }
    std::string Describe() const override { return "memory disk"; }

private:
    std::shared_ptr<MemoryDisk> disk_;
};

const char* ModeName(SaveMode mode) { return mode == SaveMode::Worker ? "worker" : "main loop"; }

// A change made while a failed save was under way, or after it failed, is newer than the failed
// batch's value and is the one that lands; with a worker and without one.
TEST(StoreSaver, AFailedSaveIsKeptAndTheNewestValueLands) {
    for (const SaveMode mode : {SaveMode::Worker, SaveMode::Frame}) {
        for (const bool duringTheAttempt : {true, false}) {
            SCOPED_TRACE(std::string(ModeName(mode)) + (duringTheAttempt ? ", newer during the attempt" : ", newer after it"));
            auto disk = std::make_shared<MemoryDisk>();
            std::vector<std::string> lines;
            // The report callback refers to lines, which is declared before the store and
            // therefore outlives it.
            PreferenceStore store(std::make_unique<MemoryBackend>(disk), [&](const std::string& l) { lines.push_back(l); },
                                  mode);
            // Set before the first SetInt, while the store has nothing to save; later, when a save
            // may be running, failing is changed under the mutex.
            disk->failing = true;
            if (duringTheAttempt) disk->duringWrite = [&] { store.SetInt("Coins", 2); };
            store.SetInt("Coins", 1);
            // False means the save did not succeed. Waiting here also makes sure that the failed
            // attempt is over before the newer value is set in the other case.
            EXPECT_FALSE(store.WaitForSaves(std::chrono::seconds(10)));
            if (!duringTheAttempt) store.SetInt("Coins", 2);
            EXPECT_TRUE(store.status().failing);
            {
                // The guard has its own block because Write locks the same mutex, and without a
                // worker it may do so on this very thread, which would block for ever.
                std::lock_guard<std::mutex> guard(disk->mutex);
                disk->failing = false;
            }
            // The retry waits its delay unless asked for; the first may carry an older batch.
            for (int i = 0; i < 3 && !store.WaitForSaves(std::chrono::seconds(10)); ++i) {
            }
            store.Pump();
            // 1 was in the failed batch and 2 came later. Putting the failed batch back over newer
            // changes would leave 1 here.
            EXPECT_EQ(disk->saved, (PrefChanges{{"Coins", 2}}));
            EXPECT_FALSE(store.status().failing);
            EXPECT_EQ(store.status().pending, 0u);
            // One line for the failure and one for the recovery, however many attempts lie between
            // them.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NE(lines[0].find("the disk is full"), std::string::npos) << lines[0];
            EXPECT_NE(lines[1].find("again"), std::string::npos) << lines[1];
        }
    }
}

TEST(StoreSaver, WhatIsSavedIsSyncedWhenAskedAndAtClose) {
    for (const SaveMode mode : {SaveMode::Worker, SaveMode::Frame}) {
        for (const bool asked : {true, false}) {
            SCOPED_TRACE(std::string(ModeName(mode)) + (asked ? ", asked to sync" : ", not asked"));
            auto disk = std::make_shared<MemoryDisk>();
            auto store = std::make_unique<PreferenceStore>(std::make_unique<MemoryBackend>(disk), PrefReport{}, mode);
            // Nothing saved, nothing to sync.
            store->SyncSoon();
            // Runs with nothing saved yet; a sync made here would raise the final count to 2.
            store->Pump();
            store->SetInt("Coins", 3);
            ASSERT_TRUE(store->WaitForSaves(std::chrono::seconds(10)));
            if (asked) {
                store->SyncSoon();
                // Without a worker the sync happens inside Pump and can be counted at once. With a
                // worker it may come later, so that case is checked after the store is closed.
                if (mode == SaveMode::Frame) {
                    store->Pump();
                    EXPECT_EQ(disk->syncs, 1);
                }
            }
            // Closing syncs what is not synced yet, and only that.
            store.reset();
            EXPECT_EQ(disk->saved, (PrefChanges{{"Coins", 3}}));
            // The total is 1 in all four runs: when asked, closing finds nothing left to sync;
            // when not asked, closing makes the one sync itself.
            EXPECT_EQ(disk->syncs, 1);
        }
    }
}

TEST(StoreSaver, TheNoticeShowsOnlyForSavesThatWait) {
    struct Case {
        SaveStatus status;
        bool shown;
    };
    // A single pending save is hidden at 0.2 s and shown at 1.5 s, so the limit lies between them.
    // A failing save is shown at 0.1 s already, without waiting for that limit.
    const std::vector<Case> cases = {
        {{0, false, "", 0.0}, false},
        {{1, false, "", 0.2}, false},  // the everyday save of a moment
        {{1, false, "", 1.5}, true},   // a disk that is slow to take it
        {{2, true, "locked", 0.1}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ShowsSaveNotice(c.status), c.shown) << c.status.pending << " " << c.status.waitingSeconds;
}

}  // namespace
