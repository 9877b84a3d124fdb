// The power upgrades on the menu panel and the game-over section: what a purchase takes and
// stores, what each panel shows, the top level, and the coin advert's dialogs.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "ads/ad_requests.h"
#include "core/engine.h"
#include "core/dump_sections.h"
#include "core/ui.h"
#include "flow/game_manager.h"
#include "flow/the_game_controller.h"
#include "presentation/ability_manager.h"
#include "test_support.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The button names and stored keys of each power, in the inspector's words.
struct PowerCase {
    // Also the name of the power in the manager's Inspect() output, where Shown looks it up.
    const char* key;
    const char* menuAction;
    const char* gameOverAction;
    const char* levelKey;
    const char* priceKey;
    const char* durationKey;
};

// The spellings differ between entries, such as UpgradeVisibility_GamerOver, or
// AccelarationUpgradeValue beside AccelaratorTime. They must match the action names and stored
// keys exactly: Press fails on an unknown action, and a wrong key would read a value no purchase
// touches.
const PowerCase kPowers[] = {
    {"magnet", "AbilityManager.UpgradeMagnet", "AbilityManager.UpgradeMagnet_GameOver", "MagnetUpgradeValue",
     "MagnetUpgradePrize", "MagnetTime"},
    {"fiveX", "AbilityManager.UpgradeFiveX", "AbilityManager.UpgradeFiveX_GameOver", "FiveXUpgradeValue",
     "FiveXUpgradePrize", "FiveXTime"},
    {"visibility", "AbilityManager.UpgradeVisibility", "AbilityManager.UpgradeVisibility_GamerOver",
     "VisibilityUpgradeValue", "VisibilityUpgradePrize", "VisibilityTime"},
    {"accelarator", "AbilityManager.UpgradeAccelarator", "AbilityManager.UpgradeAccelarator_GameOver",
     "AccelarationUpgradeValue", "AccelarationUpgradePrize", "AccelaratorTime"},
};

// A first-run store, the match controller (switched off, with its coin label) and the manager with
// plain objects for its panels: every mark, dialog and level-8 mark starts off, every button on.
class UpgradesTest : public ::testing::Test {
protected:
    // The store is put in place before any component exists, because coins and upgrades are kept
    // in it through the static PlayerPrefs. Label and panel fields are filled between Create and
    // Place, so they are wired by the time the object is placed.
    UpgradesTest() {
        core::PlayerPrefs::Use(&prefs);
        engine.SetServices(&services);
        engine.Spawn("TheGameController").AddComponent<TheGameController>();
        core::GameObject& controller = engine.Create("GameManager");
        GameManager& gm = controller.AddComponent<GameManager>();
        coinLabel = &engine.Create("Coins", &controller).AddComponent<core::Label>();
        gm._totalCoin_text = coinLabel;
        engine.Place(controller);
        gm.SetEnabled(false);  // awake, so it is the instance, but its start stays out of the way
        manager = &MakeManager();
        engine.Frame(kFrame);
    }
    // prefs is a member and dies with the fixture; clearing the static pointer first keeps later
    // code from reaching a destroyed store.
    ~UpgradesTest() override { core::PlayerPrefs::Use(nullptr); }

    AbilityManager& MakeManager() {
        core::GameObject& root = engine.Create("AbilityManager");
        AbilityManager& m = root.AddComponent<AbilityManager>();
        auto object = [&](const std::string& name, bool on) {
            core::GameObject& o = engine.Create(name, &root);
            o.SetActive(on);
            return &o;
        };
        auto label = [&](const std::string& name) { return &engine.Create(name, &root).AddComponent<core::Label>(); };
        auto marks = [&](AbilityManager::Marks& out, const std::string& name) {
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = object(name + std::to_string(i), false);
        };
        m.watchVideoDialog = object("watchVideoDialog", false);
        marks(m._selected_mag, "mag");
        marks(m._selected_FiveX, "fiveX");
        marks(m._selected_Zoom, "zoom");
        marks(m._selected_Accelarator, "accelarator");
        // Buttons start on and done marks off, as below the top level. A panel that is never
        // filled therefore looks unfinished, and reaching level 8 has to switch both.
        m.magnetUpgrade_Btn = object("magnetUpgrade", true);
        m.fivexUpgrade_Btn = object("fivexUpgrade", true);
        m.visibilityUpgradeBtn = object("visibilityUpgrade", true);
        m.accelaratorUpgrade_Btn = object("accelaratorUpgrade", true);
        m.magnetPrize = label("magnetPrize");
        m.fiveXPrize = label("fiveXPrize");
        m.accelaratorPrize = label("accelaratorPrize");
        m.visibilityPrize = label("visibilityPrize");
        m.magnetDone = object("magnetDone", false);
        m.fivexDone = object("fivexDone", false);
        m.accelarationDone = object("accelarationDone", false);
        m.visibilityDone = object("visibilityDone", false);
        m.networkDialog = object("networkDialog", false);
        m.watchVideoDialog_GO = object("watchVideoDialog_GO", false);
        marks(m._selected_mag_GO, "magGO");
        marks(m._selected_FiveX_GO, "fiveXGO");
        marks(m._selected_Zoom_GO, "zoomGO");
        marks(m._selected_Accelarator_GO, "accelaratorGO");
        m.magnetUpgrade_Btn_GO = object("magnetUpgradeGO", true);
        m.fivexUpgrade_Btn_GO = object("fivexUpgradeGO", true);
        m.visibilityUpgradeBtn_GO = object("visibilityUpgradeGO", true);
        m.accelaratorUpgrade_Btn_GO = object("accelaratorUpgradeGO", true);
        m.magnetPrize_GO = label("magnetPrizeGO");
        m.fiveXPrize_GO = label("fiveXPrizeGO");
        m.accelaratorPrize_GO = label("accelaratorPrizeGO");
        m.visibilityPrize_GO = label("visibilityPrizeGO");
        m.magnetDone_GO = object("magnetDoneGO", false);
        m.fivexDone_GO = object("fivexDoneGO", false);
        m.accelarationDone_GO = object("accelarationDoneGO", false);
        m.visibilityDone_GO = object("visibilityDoneGO", false);
        engine.Place(root);
        return m;
    }

    // The next load of the game scene: a new manager over the same store.
    void Reload() {
        // The old manager is removed and a frame run before its successor is made, so the two do
        // not stand side by side. The match controller, coin label and store stay as they are,
        // which means the levels and prices on the new panels have to come from the store.
        engine.Remove(manager->object());
        engine.Frame(kFrame);
        manager = &MakeManager();
        engine.Frame(kFrame);
    }

    // The fatal assertion leaves this helper, not the calling test, which goes on to its next
    // check after an unknown action.
    void Press(const std::string& action) { ASSERT_TRUE(engine.InvokeAction(action)) << action; }

    nlohmann::json Shown(const char* power, const char* panel) const { return manager->Inspect()[power][panel]; }
    // Level 0 gives [0], not an empty list, and level 3 gives [0, 1, 2, 3]: marks already reached
    // stay lit. An empty list stands for a panel that has not been filled.
    static nlohmann::json MarksUpTo(int level) {
        nlohmann::json marks = nlohmann::json::array();
        for (int i = 0; i <= level; ++i) marks.push_back(i);
        return marks;
    }
    bool On(const core::GameObject* o) const { return o && o->activeSelf(); }
    int Coins() const { return TheGameController::GetTotalCoin(); }

    // Order matters: members are destroyed in reverse, so the engine goes before the services and
    // the store declared ahead of it.
    core::PreferenceStore prefs;
    core::RecordingServices services;
    core::Engine engine;
    core::Label* coinLabel = nullptr;
    AbilityManager* manager = nullptr;
};

TEST_F(UpgradesTest, FirstRunShowsLevelZeroAndEachPanelOnlyWhenAsked) {
    ASSERT_EQ(AbilityManager::instance, manager);
    for (const PowerCase& p : kPowers) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(prefs.GetFloat(p.durationKey), 15.0f);
        const nlohmann::json menu = Shown(p.key, "menu");
        EXPECT_EQ(menu["priceLabel"], "X 100");
        EXPECT_EQ(menu["marks"], MarksUpTo(0));
        EXPECT_EQ(menu["button"], true);
        EXPECT_EQ(menu["done"], false);
        EXPECT_EQ(menu["level"], 0);
        EXPECT_EQ(menu["price"], 100);
        // The game-over section is shown when that screen opens, not before.
        EXPECT_EQ(Shown(p.key, "gameOver")["marks"], nlohmann::json::array());
        EXPECT_EQ(Shown(p.key, "gameOver")["priceLabel"], "");
    }
    // Stands for the game-over screen opening. From here the second panel must show the same level
    // and price as the menu, since both rest on the same stored keys.
    Press("AbilityManager.CheckPowerAtGameOver");
    for (const PowerCase& p : kPowers) {
        EXPECT_EQ(Shown(p.key, "gameOver")["priceLabel"], "X 100") << p.key;
        EXPECT_EQ(Shown(p.key, "gameOver")["marks"], MarksUpTo(0)) << p.key;
    }
}

// Each power in turn, so a purchase that touches another power's keys or objects shows up.
TEST_F(UpgradesTest, APurchaseTakesThePriceAndRaisesOnlyItsOwnPower) {
    for (std::size_t k = 0; k < std::size(kPowers); ++k) {
        const PowerCase& p = kPowers[k];
        SCOPED_TRACE(p.key);
        // The bank is set afresh for each power. The first step costs 100 and leaves 150, adds 3
        // seconds to the 15 and raises the price by 100 to 200.
        TheGameController::SetTotalCoin(250);
        Press(p.menuAction);
        EXPECT_EQ(Coins(), 150);
        EXPECT_EQ(coinLabel->text, "150");
        EXPECT_EQ(prefs.GetInt(p.levelKey), 1);
        EXPECT_EQ(prefs.GetFloat(p.durationKey), 18.0f);
        EXPECT_EQ(prefs.GetInt(p.priceKey), 200);
        EXPECT_EQ(Shown(p.key, "menu")["priceLabel"], "X 200");
        EXPECT_EQ(Shown(p.key, "menu")["marks"], MarksUpTo(1));
        EXPECT_FALSE(On(manager->watchVideoDialog));
        // Powers before k were bought in earlier turns and are past level 0, so the comparison
        // with first-run values covers the later ones.
        for (std::size_t j = k + 1; j < std::size(kPowers); ++j) {
            const PowerCase& other = kPowers[j];
            EXPECT_EQ(prefs.GetInt(other.levelKey), 0) << other.key;
            EXPECT_EQ(prefs.GetFloat(other.durationKey), 15.0f) << other.key;
            EXPECT_EQ(Shown(other.key, "menu")["priceLabel"], "X 100") << other.key;
            EXPECT_EQ(Shown(other.key, "menu")["marks"], MarksUpTo(0)) << other.key;
        }

        // 150 < 200: the advert dialog opens and nothing is bought.
        const nlohmann::json before = manager->Inspect();
        Press(p.menuAction);
        EXPECT_TRUE(On(manager->watchVideoDialog));
        EXPECT_FALSE(On(manager->watchVideoDialog_GO));
        EXPECT_EQ(Coins(), 150);
        EXPECT_EQ(coinLabel->text, "150");
        EXPECT_EQ(prefs.GetFloat(p.durationKey), 18.0f);
        // Inspect() compares equal although the dialog has opened, so it does not cover the
        // dialogs; these need their own checks.
        EXPECT_EQ(manager->Inspect(), before);
        Press("AbilityManager.CloseWatchVideoDialog");
        EXPECT_FALSE(On(manager->watchVideoDialog));
    }
}

TEST_F(UpgradesTest, TheBankMustHoldTheWholePrice) {
    const struct {
        int bank;
        bool bought;
        int after;
    } cases[] = {{99, false, 99}, {100, true, 0}, {101, true, 1}};
    for (const auto& c : cases) {
        // A purchase leaves level 1 and price 200 behind, so both are reset. There is no reload,
        // so the press has to work from the store and not from values kept since start-up.
        prefs.SetInt("MagnetUpgradeValue", 0);
        prefs.SetInt("MagnetUpgradePrize", 100);
        TheGameController::SetTotalCoin(c.bank);
        // Emptied so that a refused press is seen to leave the label alone: any rewrite, even with
        // the same number, would show.
        coinLabel->text.clear();
        manager->watchVideoDialog->SetActive(false);
        Press("AbilityManager.UpgradeMagnet");
        EXPECT_EQ(Coins(), c.after) << c.bank;
        EXPECT_EQ(prefs.GetInt("MagnetUpgradeValue"), c.bought ? 1 : 0) << c.bank;
        EXPECT_EQ(coinLabel->text, c.bought ? std::to_string(c.after) : "") << c.bank;
        EXPECT_EQ(On(manager->watchVideoDialog), !c.bought) << c.bank;
    }
}

TEST_F(UpgradesTest, TheEighthStepHidesTheButtonAndLaterCallsChangeNothing) {
    // The bank covers the eight prices exactly, so a wrong price on the way leaves coins over or
    // stops the climb before level 8.
    TheGameController::SetTotalCoin(3600);  // 100 + 200 + ... + 800
    for (int step = 1; step <= 8; ++step) {
        Press("AbilityManager.UpgradeFiveX");
        const nlohmann::json shown = Shown("fiveX", "menu");
        EXPECT_EQ(shown["marks"], MarksUpTo(step)) << step;
        EXPECT_EQ(shown["button"], step < 8) << step;
        EXPECT_EQ(shown["done"], step == 8) << step;
        EXPECT_EQ(prefs.GetFloat("FiveXTime"), 15.0f + 3.0f * static_cast<float>(step)) << step;
    }
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(prefs.GetInt("FiveXUpgradeValue"), 8);
    EXPECT_EQ(prefs.GetFloat("FiveXTime"), 39.0f);
    // The price still rises with the eighth purchase, from 800 to 900, though no ninth step will
    // use it.
    EXPECT_EQ(prefs.GetInt("FiveXUpgradePrize"), 900);
    EXPECT_EQ(Shown("fiveX", "menu")["priceLabel"], "X 900");

    // A press that still arrives, with coins to spare or none: no coins, no ninth step, no dialog.
    for (int bank : {5000, 0}) {
        // 5000 would pay the 900 and 0 would not, so the level has to stop both a purchase and a
        // refusal with its dialog.
        TheGameController::SetTotalCoin(bank);
        const nlohmann::json before = manager->Inspect();
        Press("AbilityManager.UpgradeFiveX");
        Press("AbilityManager.UpgradeFiveX_GameOver");
        EXPECT_EQ(Coins(), bank);
        EXPECT_EQ(prefs.GetInt("FiveXUpgradeValue"), 8);
        EXPECT_EQ(prefs.GetFloat("FiveXTime"), 39.0f);
        EXPECT_EQ(prefs.GetInt("FiveXUpgradePrize"), 900);
        EXPECT_EQ(manager->Inspect(), before);
        EXPECT_FALSE(On(manager->watchVideoDialog));
        EXPECT_FALSE(On(manager->watchVideoDialog_GO));
    }

    // The fresh panel objects start with the button on and no marks, so the finished look has to
    // be rebuilt from the stored level 8.
    Reload();
    const nlohmann::json shown = Shown("fiveX", "menu");
    EXPECT_EQ(shown["marks"], MarksUpTo(8));
    EXPECT_EQ(shown["button"], false);
    EXPECT_EQ(shown["done"], true);
    EXPECT_EQ(shown["priceLabel"], "X 900");
    EXPECT_EQ(Shown("magnet", "menu")["button"], true) << "only the power at the top is finished";
}

// A hand-edited store: a level below 0 is level 0 and one above 8 is 8, a price or duration beyond
// its ends is read at the nearer end. Each press is then one ordinary step, or none at the top; a
// step never wraps a number, never takes coins twice and never opens the dialog as well.
TEST_F(UpgradesTest, StoredValuesOutOfRangeBuyOneOrdinaryStepOnBothPanels) {
    // Close to the largest float, so adding 3 seconds changes nothing; a duration that was not
    // limited would stay this large.
    constexpr float kHuge = 3.4e38f;
    // Each row spoils one key and gives the store expected after one press. A price of INT_MIN or
    // -1 reads as 0: the step is free, the bank stays, and the next price is 0 + 100. A duration
    // of -1 reads as 0 and becomes 3, not 2. A price of INT_MAX is in range, takes the whole equal
    // bank and stays at INT_MAX instead of wrapping. Level 9 buys nothing, and the stored 9 is
    // left as it was.
    const struct {
        const char* key;
        core::PrefValue stored;
        int bank;
        int bankAfter, levelAfter;
        float secondsAfter;
        int priceAfter;
        bool told = true;  // the log says the value was read into range
    } cases[] = {
        {"MagnetUpgradeValue", -2, 1000, 900, 1, 18.0f, 200},
        {"MagnetUpgradeValue", -1, 1000, 900, 1, 18.0f, 200},
        {"MagnetUpgradeValue", INT_MIN, 1000, 900, 1, 18.0f, 200},
        {"MagnetUpgradeValue", 9, 1000, 1000, 9, 15.0f, 100},
        {"MagnetUpgradeValue", INT_MAX, 1000, 1000, INT_MAX, 15.0f, 100},
        {"MagnetUpgradePrize", INT_MIN, 1000, 1000, 1, 18.0f, 100},
        {"MagnetUpgradePrize", -1, 50, 50, 1, 18.0f, 100},
        {"MagnetUpgradePrize", INT_MAX, INT_MAX, 0, 1, 18.0f, INT_MAX, false},
        {"MagnetTime", kHuge, 1000, 900, 1, 39.0f, 200},
        {"MagnetTime", -kHuge, 1000, 900, 1, 3.0f, 200},
        {"MagnetTime", -1.0f, 1000, 900, 1, 3.0f, 200},
        {"Coins", INT_MIN, INT_MIN, INT_MIN, 0, 15.0f, 100},
    };
    for (const auto& c : cases) {
        for (const bool gameOver : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + " " + std::visit([](auto v) { return std::to_string(v); }, c.stored) +
                         (gameOver ? ", game over" : ", menu"));
            // Every pass begins from a plain level 0 state, then one key is overwritten, so a
            // wrong result points to that key. In the Coins row the bank and the stored value are
            // the same number.
            prefs.SetInt("MagnetUpgradeValue", 0);
            prefs.SetInt("MagnetUpgradePrize", 100);
            prefs.SetFloat("MagnetTime", 15.0f);
            prefs.SetInt("Coins", c.bank);
            if (const auto* i = std::get_if<std::int32_t>(&c.stored)) prefs.SetInt(c.key, *i);
            else prefs.SetFloat(c.key, std::get<float>(c.stored));
            // Reloaded after the store is edited, so the new manager starts from the odd value, as
            // it would on the next load of the scene.
            Reload();
            Press(gameOver ? "AbilityManager.CheckPowerAtGameOver" : "AbilityManager.CheckPowerAtStart");
            Press(gameOver ? "AbilityManager.UpgradeMagnet_GameOver" : "AbilityManager.UpgradeMagnet");

            EXPECT_EQ(prefs.GetInt("Coins"), c.bankAfter);
            EXPECT_EQ(prefs.GetInt("MagnetUpgradeValue"), c.levelAfter);
            EXPECT_EQ(prefs.GetFloat("MagnetTime"), c.secondsAfter);
            EXPECT_EQ(prefs.GetInt("MagnetUpgradePrize"), c.priceAfter);
            // The store may keep 9 or INT_MAX, while the panel shows the level limited to 8.
            const int level = std::clamp(c.levelAfter, 0, 8);
            const nlohmann::json shown = Shown("magnet", gameOver ? "gameOver" : "menu");
            EXPECT_EQ(shown["marks"], MarksUpTo(level));
            EXPECT_EQ(shown["button"], level < 8);
            EXPECT_EQ(shown["done"], level == 8);
            EXPECT_EQ(shown["priceLabel"], "X " + std::to_string(c.priceAfter));
            // Refused for lack of coins: nothing paid and still at level 0. A free step leaves the
            // bank alone but reaches level 1, and a level above 8 is already at the top, so
            // neither opens a dialog.
            const bool short_ = c.bankAfter == c.bank && c.levelAfter == 0;
            EXPECT_EQ(On(manager->watchVideoDialog), short_ && !gameOver);
            EXPECT_EQ(On(manager->watchVideoDialog_GO), short_ && gameOver);
            // The pass goes through a load, a panel check and a press, yet one report is expected,
            // not one for each read. The log is emptied below so that the next pass counts its
            // own.
            EXPECT_EQ(testing_support::RangeReports(engine.log().Lines(), c.key), c.told ? 1 : 0)
                << testing::PrintToString(engine.log().Lines());
            engine.log().Clear();
            manager->watchVideoDialog->SetActive(false);
            manager->watchVideoDialog_GO->SetActive(false);
        }
    }
}

TEST_F(UpgradesTest, TheGameOverSectionBuysWithItsOwnObjectsAndDialog) {
    TheGameController::SetTotalCoin(250);
    Press("AbilityManager.CheckPowerAtGameOver");
    Press("AbilityManager.UpgradeVisibility_GamerOver");
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(coinLabel->text, "150");
    EXPECT_EQ(prefs.GetFloat("VisibilityTime"), 18.0f) << "the next match's power lasts longer at once";
    EXPECT_EQ(Shown("visibility", "gameOver")["marks"], MarksUpTo(1));
    EXPECT_EQ(Shown("visibility", "gameOver")["priceLabel"], "X 200");
    // The menu panel shows it after the next load, not now.
    EXPECT_EQ(Shown("visibility", "menu")["marks"], MarksUpTo(0));
    EXPECT_EQ(Shown("visibility", "menu")["priceLabel"], "X 100");

    Press("AbilityManager.UpgradeVisibility_GamerOver");
    EXPECT_TRUE(On(manager->watchVideoDialog_GO));
    EXPECT_FALSE(On(manager->watchVideoDialog));
    EXPECT_EQ(Coins(), 150);
    Press("AbilityManager.CloseWatchVideoDialogGameOver");
    EXPECT_FALSE(On(manager->watchVideoDialog_GO));

    // Up to the top from the game-over screen, then a fresh load shows both panels finished.
    TheGameController::SetTotalCoin(3500);  // 200 + 300 + ... + 800
    // Seven steps from level 1. The bank was replaced, not topped up, so the 150 left from before
    // play no part and the sum comes out at 0.
    for (int step = 2; step <= 8; ++step) Press("AbilityManager.UpgradeVisibility_GamerOver");
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(On(manager->visibilityUpgradeBtn_GO));
    EXPECT_TRUE(On(manager->visibilityDone_GO));
    EXPECT_TRUE(On(manager->visibilityUpgradeBtn)) << "the menu panel is not touched by the game-over section";
    EXPECT_FALSE(On(manager->visibilityDone));
    Reload();
    // A load fills the menu panel by itself; the game-over panel needs this call before it can be
    // read.
    Press("AbilityManager.CheckPowerAtGameOver");
    for (const char* panel : {"menu", "gameOver"}) {
        EXPECT_EQ(Shown("visibility", panel)["marks"], MarksUpTo(8)) << panel;
        EXPECT_EQ(Shown("visibility", panel)["button"], false) << panel;
        EXPECT_EQ(Shown("visibility", panel)["done"], true) << panel;
    }
}

TEST_F(UpgradesTest, WatchingForCoinsWithoutAnAdvertOpensTheNetworkDialog) {
    const struct {
        const char* refusedUpgrade;
        const char* watch;
        core::GameObject* AbilityManager::*dialog;
    } cases[] = {
        {"AbilityManager.UpgradeAccelarator", "AbilityManager.ClickWatchVideo", &AbilityManager::watchVideoDialog},
        {"AbilityManager.UpgradeAccelarator_GameOver", "AbilityManager.ClickWatchVideo_GO",
         &AbilityManager::watchVideoDialog_GO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watch);
        // With the empty bank the upgrade is refused, which is what opens the watch dialog of that
        // panel.
        Press(c.refusedUpgrade);  // 0 coins
        core::GameObject* dialog = manager->*c.dialog;
        ASSERT_TRUE(On(dialog));
        // No flag has been stored yet, or the previous row used it up, so there is no advert to
        // show.
        Press(c.watch);
        EXPECT_TRUE(On(manager->networkDialog));
        EXPECT_TRUE(On(dialog)) << "the watch dialog stays as it was";
        Press("AbilityManager.CloseNetworkDialog");
        EXPECT_FALSE(On(manager->networkDialog));
        EXPECT_TRUE(On(dialog));

        // With a flagged advert the dialog closes and the advert is asked for, which takes the flag.
        prefs.SetInt("U.R.A", 1);
        Press(c.watch);
        EXPECT_FALSE(On(dialog));
        EXPECT_FALSE(On(manager->networkDialog));
        EXPECT_EQ(prefs.GetInt("U.R.A"), 0);
    }
    EXPECT_EQ(Coins(), 0);
}

TEST_F(UpgradesTest, ACoinAdvertPaysAHundredAndShowsTheBank) {
    // 40 rather than 0, so a reward that set the bank to 100 instead of adding to it would fail.
    TheGameController::SetTotalCoin(40);
    Press("AbilityManager.WatchVideoToGetCoin");
    EXPECT_EQ(Coins(), 140);
    EXPECT_EQ(coinLabel->text, "140");
    // The reward of an advert with no continue or doubling pending comes here too.
    ads::RouteReward();
    // The second hundred arrives through the routing function instead of the named action, on top
    // of the 140, and must reach the label as well.
    EXPECT_EQ(Coins(), 240);
    EXPECT_EQ(coinLabel->text, "240");
}

}  // namespace
