// A whole session as a player meets it, through the headless runner: the menu, a match, the
// continue offer with its countdown, the game-over screen, and both ways out of it.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "ads/ad_requests.h"
#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "flow/game_manager.h"
#include "headless_game.h"
#include "snakes/snake.h"
#include "test_support.h"

namespace {


class Flow : public testing_support::HeadlessGameTest {
protected:
    Flow() : HeadlessGameTest("flow") {}
    void SetUp() override { Launch(); }

    // Starts the game on the test's profile (again, for a second launch) and waits for the menu.
    void Launch() {
        app::Options o;
        o.seed = 5;
        // These tests are about the flow with no advert to be had; tests/ads_test.cpp has the adverts.
        LaunchWith(o, "ads off\nseconds 0.6\nframes 2");
    }



    GameManager& gm() { return *GameManager::instance; }

    // Play, let the player's snake come alive, then die; ends with the continue screen up.
    void PlayAndDie() {
        Run("click OnPlayButton\nseconds 1.2");
        Die();
    }
    void Die() { Run("kill player\nseconds 1.3"); }
    // The continue offer runs out: five seconds of game time from its opening.
    void WaitForGameOver() { Run("seconds 5.1"); }

};

// The dump says where a button and the joystick lie, so a test can touch them as a player would
// (the browser tests do, with the browser's own touches): a touch in Play's rectangle plays.
TEST_F(Flow, ATouchInsidePlaysRectangleStartsAMatchAndTheJoystickLiesOnTheScreen) {
    const nlohmann::json rect = At("buttons.OnPlayButton.rect");
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_GT(rect[2].get<float>(), 0.0f);
    EXPECT_GT(rect[3].get<float>(), 0.0f);
    const float x = (rect[0].get<float>() + rect[2].get<float>() / 2) / 1280.0f;
    const float y = (rect[1].get<float>() + rect[3].get<float>() / 2) / 720.0f;
    Run("touch down 0 " + std::to_string(x) + " " + std::to_string(y) + "\nframes 1\ntouch up 0 " + std::to_string(x) +
        " " + std::to_string(y) + "\nframes 1");
    EXPECT_EQ(At("screens.mainMenuCanvas"), false);
    EXPECT_EQ(At("screens.InGameCanvas"), true);
    const nlohmann::json stick = At("joystick.rect");
    ASSERT_EQ(stick.size(), 4u);
    EXPECT_GE(stick[0].get<float>(), 0.0f);
    EXPECT_LE(stick[0].get<float>() + stick[2].get<float>(), 1280.0f);
    EXPECT_GT(stick[1].get<float>(), 0.0f);
    EXPECT_GT(stick[1].get<float>() + stick[3].get<float>(), 360.0f) << "the joystick reaches into the lower screen";
    EXPECT_LE(stick[1].get<float>() + stick[3].get<float>(), 720.0f);
}

TEST_F(Flow, MenuThenPlayThenTheContinueOfferThenGameOver) {
    EXPECT_EQ(At("scene"), "Game");
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
    EXPECT_EQ(At("screens.InGameCanvas"), false);
    EXPECT_EQ(At("screens.InGameJoystickCanvas"), false);
    EXPECT_EQ(At("buttons.OnPlayButton.on"), true);

    Run("prefs set Coins int 40\nclick OpenAbilityPanel\nclick CloseAbilityPanel");
    EXPECT_EQ(At("labels._totalCoin_text"), "40");

    Run("click OnPlayButton");
    EXPECT_EQ(At("screens.mainMenuCanvas"), false);
    EXPECT_EQ(At("screens.InGameCanvas"), true);
    EXPECT_EQ(At("screens.InGameJoystickCanvas"), true);
    EXPECT_EQ(At("labels._totalCoin_text"), "0");
    Run("seconds 1.2");
    Die();
    EXPECT_EQ(At("screens.doOrDieCanvas"), true);
    EXPECT_EQ(At("screens.InGameCanvas"), false);
    EXPECT_EQ(At("labels.coinRespawnText"), "100");
    const std::string points = std::to_string(At("snakes.player.points").get<int>());
    EXPECT_EQ(At("labels.doOrDieWeightText"), points);
    EXPECT_EQ(At("labels._totalCoin_text"), "40");  // the bank again
    EXPECT_EQ(At("prefs.adscount"), 1);

    WaitForGameOver();
    EXPECT_EQ(At("screens.doOrDieCanvas"), false);
    EXPECT_EQ(At("screens.gameOverCanvas"), true);
    EXPECT_EQ(At("labels.GameOverLenghtText"), points);
    EXPECT_EQ(At("labels.gameOverKillText"), "0");
    EXPECT_EQ(At("gameManager.coinToRespawnAmount"), 0);

    // Home: no interstitial is due after one death, so the scene reloads into a fresh menu.
    Run("click OnGameOverPlayButton\nframes 2");
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
    EXPECT_EQ(At("screens.gameOverCanvas"), false);
    EXPECT_EQ(At("gameManager.totalKill"), 0);
    EXPECT_EQ(At("gameManager._inGameCoinCounter"), 0);
}

// The platform is told after each frame whether a match is being played; a desktop holds its screen
// saver off only then.
TEST_F(Flow, ThePlatformIsToldAMatchRunsOnlyWhileTheInGameScreenIsUp) {
    const auto told = [this] { return dynamic_cast<core::RecordingServices&>(game_->engine().services()).matchRunning; };
    EXPECT_FALSE(told()) << "the main menu";
    Run("click OnPlayButton\nframes 1");
    EXPECT_TRUE(told()) << "the match";
    Run("seconds 1.2");
    Die();
    EXPECT_FALSE(told()) << "the continue offer";
    WaitForGameOver();
    EXPECT_FALSE(told()) << "the game-over screen";
    Run("click RestartGame\nframes 1");
    EXPECT_TRUE(told()) << "the match played again";
    Run("seconds 1.2");
    Die();
    WaitForGameOver();
    Run("click OnGameOverPlayButton\nframes 2");
    EXPECT_FALSE(told()) << "the menu after going home";
}

TEST_F(Flow, TheReviewIsAskedAtEveryEleventhStartOfTheGameScene) {
    struct Case {
        int stored;     // "Review" before the start
        bool asked;
        int storedAfter;
    };
    // The count runs from 0 to 10: a hand-edited one beyond reads as 10, one below as 0, so the
    // prompt is neither lost for good nor the count wrapped.
    const Case cases[] = {{9, false, 10}, {10, true, 0}, {11, true, 0}, {INT_MAX, true, 0}, {-1, false, 1}, {INT_MIN, false, 1}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.stored);
        Run("prefs set Review int " + std::to_string(c.stored));
        Launch();
        EXPECT_EQ(At("gameManager.inAppReviewCounter"), c.asked ? 11 : c.storedAfter);
        EXPECT_EQ(At("prefs.Review"), c.storedAfter);
        EXPECT_EQ(At("review.requests"), c.asked ? 1 : 0);
    }
    // A return to the menu counts as a start too.
    Run("prefs set Review int 10");
    PlayAndDie();
    WaitForGameOver();
    Run("click OnGameOverPlayButton\nframes 3");
    EXPECT_EQ(At("gameManager.inAppReviewCounter"), 11);
    EXPECT_EQ(At("review.requests"), 1);
}

TEST_F(Flow, TheCountdownDigitsRunOnRealTimeAndTheBarOnGameTime) {
    PlayAndDie();
    EXPECT_EQ(At("labels._timerText"), "4");
    // In the background no frame runs: real time passes, game time does not.
    Run("realtime 30\nframes 1");
    EXPECT_EQ(At("labels._timerText"), "3");  // only the pending digit wait was over
    EXPECT_GT(At("gameManager._progressBar").get<double>(), 0.6);
    EXPECT_EQ(At("screens.doOrDieCanvas"), true);
    Run("seconds 2.2");
    EXPECT_EQ(At("labels._timerText"), "1");
    EXPECT_EQ(At("screens.doOrDieCanvas"), true);  // "1" stays while the bar drains
    Run("seconds 2.8");
    EXPECT_EQ(At("screens.gameOverCanvas"), true);
    EXPECT_NEAR(At("gameManager._progressBar").get<double>(), 0.0, 1e-6);
}

TEST_F(Flow, TheBarsEndDecidesFromTheContinueFlags) {
    struct Case {
        const char* situation;
        bool resume, watching;
        bool gameOver;
    };
    const Case cases[] = {
        {"nothing chosen", false, false, true},
        {"advert continue asked, not yet paid", true, true, true},
        {"a continue was taken", true, false, false},
        {"advert failed to show", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        Launch();
        PlayAndDie();
        gm().isResumeGame = c.resume;
        gm().isWatchVideoToRespawn = c.watching;
        WaitForGameOver();
        EXPECT_EQ(At("screens.gameOverCanvas"), c.gameOver);
        if (c.watching && c.resume) {
            EXPECT_EQ(At("gameManager.isResumeGame"), false);
        }
    }
}

TEST_F(Flow, CoinContinuesCostOneHundredMoreEachDeathUntilTheGameOverScreen) {
    Run("prefs set Coins int 150");
    PlayAndDie();
    EXPECT_EQ(At("labels.coinRespawnText"), "100");
    const nlohmann::json points = At("snakes.player.points");
    Run("click CoinToRespawn\nframes 1");
    EXPECT_EQ(At("snakes.player.points"), points);  // the new snake, with the length it had
    Run("seconds 1.2");
    EXPECT_EQ(At("prefs.Coins"), 50);
    EXPECT_EQ(At("screens.doOrDieCanvas"), false);
    EXPECT_EQ(At("screens.InGameCanvas"), true);
    EXPECT_EQ(At("snakes.player.dieing"), false);

    Die();
    EXPECT_EQ(At("labels.coinRespawnText"), "200");
    Run("click CoinToRespawn\nframes 2");
    EXPECT_EQ(At("prefs.Coins"), 50);
    EXPECT_EQ(At("toasts"), nlohmann::json::array({"Not enough coins!"}));
    EXPECT_EQ(At("screens.doOrDieCanvas"), true);

    WaitForGameOver();
    EXPECT_EQ(At("gameManager.coinToRespawnAmount"), 0);
    Run("click RestartGame\nseconds 1.2");
    Die();
    EXPECT_EQ(At("labels.coinRespawnText"), "100");
}

TEST_F(Flow, ACoinContinueProtectsOnlyItsOwnCountdown) {
    Run("prefs set Coins int 500");
    PlayAndDie();
    Run("seconds 1\nclick CoinToRespawn\nseconds 4.5");
    EXPECT_EQ(At("screens.gameOverCanvas"), false);  // the first bar has emptied: nothing
    EXPECT_EQ(At("screens.InGameCanvas"), true);
}

TEST_F(Flow, AnOldCountdownDoesNotEndTheMatchAfterARestart) {
    Run("prefs set Coins int 500");
    PlayAndDie();
    // Continue at once, die again at once: the first bar then empties with no continue pending.
    Run("click CoinToRespawn\nseconds 1.1");
    Die();
    Run("seconds 2.8");
    ASSERT_EQ(At("screens.gameOverCanvas"), true);
    Run("click RestartGame\nseconds 3");  // the second countdown empties in the new match
    EXPECT_EQ(At("screens.gameOverCanvas"), false);
    EXPECT_EQ(At("screens.InGameJoystickCanvas"), true);
    EXPECT_EQ(At("gameManager.isDie"), false);
}

TEST_F(Flow, TheDoubledRewardAnnouncesTwiceTheCoinsButNeverLessThanOneHundred) {
    for (const auto& [coins, label] : {std::pair{0, "X 100"}, std::pair{50, "X 100"}, std::pair{55, "X 110"}}) {
        SCOPED_TRACE(coins);
        Launch();
        PlayAndDie();
        gm()._inGameCoinCounter = coins;
        WaitForGameOver();
        EXPECT_EQ(At("labels.GameOverClaimDoubleText"), label);
    }
}

TEST_F(Flow, PlayAgainKeepsTheArenaAndStartsTheMatchCountersAgain) {
    PlayAndDie();
    gm().totalKill = 3;
    gm()._inGameCoinCounter = 25;
    WaitForGameOver();
    const nlohmann::json bots = At("bots");
    const int pellets = At("pellets.count").get<int>();
    ASSERT_GT(pellets, 0);
    Run("click RestartGame\nframes 1");
    EXPECT_EQ(At("screens.gameOverCanvas"), false);
    EXPECT_EQ(At("screens.InGameCanvas"), true);
    EXPECT_EQ(At("gameManager.totalKill"), 0);
    EXPECT_EQ(At("labels._totalCoin_text"), "0");
    EXPECT_EQ(At("scene"), "Game");
    const nlohmann::json after = At("bots");
    ASSERT_EQ(after.size(), bots.size());
    int same = 0;
    for (std::size_t i = 0; i < bots.size(); ++i) same += after[i]["snakeId"] == bots[i]["snakeId"] && after[i]["snakeName"] == bots[i]["snakeName"];
    EXPECT_GE(same, static_cast<int>(bots.size()) - 2);  // a bot or two may have died meanwhile
    EXPECT_GT(At("pellets.count").get<int>(), pellets / 2);
    EXPECT_EQ(At("buttons.ClickWatchVideoToRespawn.interactable"), true);
}

TEST_F(Flow, InterstitialsComeAfterThreeDeathsOnEitherWayOut) {
    // Deaths count across launches.
    Run("prefs set adscount int 2");
    Launch();
    PlayAndDie();
    EXPECT_EQ(At("prefs.adscount"), 3);
    WaitForGameOver();
    // Play again with nothing loaded restarts at once without asking.
    Run("dump log\nclick RestartGame");
    EXPECT_EQ(At("screens.InGameCanvas"), true);
    EXPECT_EQ(At("log"), nlohmann::json::array());
    EXPECT_EQ(At("prefs.adscount"), 3);

    // Home while online asks the chain, which finds nothing and reloads at once.
    Run("seconds 1.2\ninternet on");
    Die();
    WaitForGameOver();
    Run("dump log\nclick OnGameOverPlayButton\nframes 2");
    const nlohmann::json log = At("log");
    EXPECT_NE(std::find(log.begin(), log.end(), "Network G: interstitial requested"), log.end()) << log.dump();
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
    EXPECT_EQ(At("gameManager.pressHome"), false);

    // Home while offline with nothing loaded goes straight back.
    Run("internet off");
    PlayAndDie();
    WaitForGameOver();
    Run("dump log\nclick OnGameOverPlayButton\nframes 2");
    const nlohmann::json quiet = At("log");
    EXPECT_EQ(std::find(quiet.begin(), quiet.end(), "Network G: interstitial requested"), quiet.end()) << quiet.dump();
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
}

// A hand-edited count neither wraps at the 32-bit limit (which would put the next interstitial
// four billion deaths away) nor starts below nothing.
TEST_F(Flow, TheDeathCountStopsAtTheLimitAndReadsANegativeOneAsNone) {
    const struct {
        int stored, afterDeath;
        bool due;
    } cases[] = {{INT_MAX, INT_MAX, true}, {INT_MAX - 1, INT_MAX, true}, {-5, 1, false}, {INT_MIN, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Run("prefs set adscount int " + std::to_string(c.stored) + "\nprefs set U.I.A int 1");
        PlayAndDie();
        EXPECT_EQ(At("prefs.adscount"), c.afterDeath);
        EXPECT_EQ(At("gameManager.leveladscounter"), c.afterDeath);
        WaitForGameOver();
        Run("click RestartGame\nframes 1");
        EXPECT_EQ(At("prefs.adscount"), c.due ? 0 : c.afterDeath);
        EXPECT_EQ(At("prefs[U.I.A]"), c.due ? 0 : 1);
        Launch();
    }
}

TEST_F(Flow, AnInterstitialShownResetsTheCountAndItsContinuationRestarts) {
    Run("prefs set adscount int 4\nprefs set U.I.A int 1");
    PlayAndDie();
    WaitForGameOver();
    Run("click RestartGame\nframes 1");
    EXPECT_EQ(At("prefs.adscount"), 0);
    EXPECT_EQ(At("prefs[U.I.A]"), 0);
    EXPECT_EQ(At("screens.InGameCanvas"), true);
    EXPECT_EQ(At("gameManager.pressRestart"), false);
}

TEST_F(Flow, AdvertButtonsOpenTheNoAdvertDialogWhenNoNetworkHasOne) {
    PlayAndDie();
    Run("click ClickWatchVideoToRespawn");
    EXPECT_EQ(At("screens.networkDialog"), true);
    EXPECT_EQ(At("gameManager.isResumeGame"), false);
    EXPECT_EQ(At("buttons.ClickWatchVideoToRespawn.interactable"), true);
    Run("key down Escape\nframes 1\nkey up Escape\nframes 1");
    EXPECT_EQ(At("screens.networkDialog"), false);
    EXPECT_EQ(At("screens.doOrDieCanvas"), true);

    // A flag says an advert is loaded, but no network holds it: the request fails and pays nothing.
    Run("prefs set U.R.A int 1\nprefs set Coins int 7\nclick ClickWatchVideoToRespawn");
    EXPECT_EQ(At("buttons.ClickWatchVideoToRespawn.interactable"), false);
    EXPECT_EQ(At("gameManager.isResumeGame"), false);
    EXPECT_EQ(At("gameManager.isWatchVideoToRespawn"), true);
    WaitForGameOver();
    EXPECT_EQ(At("screens.gameOverCanvas"), true);
    // A reward that arrives now is no continue: it pays 100 coins.
    ads::RouteReward();
    EXPECT_EQ(At("prefs.Coins"), 107);
}

TEST_F(Flow, TheDoubledRewardPaysOnTopOfTheBankedCoins) {
    for (const auto& [coins, paid] : {std::pair{30, 100}, std::pair{70, 140}}) {
        SCOPED_TRACE(coins);
        Launch();
        Run("prefs set Coins int 1000");
        PlayAndDie();
        gm()._inGameCoinCounter = coins;
        WaitForGameOver();
        gm().isClaimClick = true;
        ads::RouteReward();
        EXPECT_EQ(At("prefs.Coins"), 1000 + paid);
        EXPECT_EQ(At("labels._totalCoin_text"), std::to_string(1000 + paid));
    }
}

// Every way back into play ends the powers the dead snake had running: the new snake starts with a
// fresh match's reach, food factor, view and speed, and no bar on the screen.
TEST_F(Flow, EveryWayBackIntoPlayEndsThePowersThatWereRunning) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"coin continue", [this] { Run("click CoinToRespawn"); }},
        {"advert continue",
         [this] {
             gm().isResumeGame = true;
             gm().isWatchVideoToRespawn = true;
             ads::RouteReward();
         }},
        {"play again",
         [this] {
             WaitForGameOver();
             Run("click RestartGame");
         }},
    };
    for (const auto& [way, back] : ways) {
        SCOPED_TRACE(way);
        Launch();
        Run("prefs set Coins int 1000\nprefs set adscount int 0\nclick OnPlayButton\nseconds 1.2");
        Snake* player = Snake::player.live();
        ASSERT_NE(player, nullptr);
        for (const char* power : {"Magnet", "5x", "Accelarator", "Visibility"}) player->PowerCount(power);
        // Long enough for the wide view to open well past the size a respawn starts from.
        Run("seconds 2");
        ASSERT_EQ(At("gameManager.foodPickupDistance"), 30.0);
        ASSERT_GT(At("camera.orthographicSize").get<float>(), 35.0f);
        Die();
        back();
        // The new snake is switched on a second after it is made.
        Run("seconds 1.2");
        ASSERT_EQ(At("snakes.player.dieing"), false);
        EXPECT_EQ(At("gameManager.foodPickupDistance"), 15.0);
        EXPECT_EQ(At("gameManager.fiveXPowerValue"), 5);
        for (const char* bar : {"magnet", "fiveX", "visibility", "accelarator"}) {
            EXPECT_EQ(At(std::string("bars.") + bar + ".on"), false) << bar;
        }
        EXPECT_EQ(At("camera.isOnPower"), false);
        EXPECT_LE(At("camera.orthographicSize").get<float>(), 30.0f);
        EXPECT_EQ(At("snakes.player.speed"), 30.0);
    }
}

TEST_F(Flow, AnAdvertContinuePaidInTimeBringsThePlayerBack) {
    PlayAndDie();
    gm().isResumeGame = true;
    gm().isWatchVideoToRespawn = true;
    ads::RouteReward();
    Run("seconds 1.2");
    EXPECT_EQ(At("screens.doOrDieCanvas"), false);
    EXPECT_EQ(At("snakes.player.dieing"), false);
    EXPECT_EQ(At("gameManager.isWatchVideoToRespawn"), false);
    WaitForGameOver();
    EXPECT_EQ(At("screens.gameOverCanvas"), false);
}

TEST_F(Flow, EnterPlaysAndEscapeClosesPanels) {
    Run("click OpenSettingPanel");
    EXPECT_EQ(At("screens._settingPanel"), true);
    Run("key down Escape\nframes 1\nkey up Escape\nframes 1");
    EXPECT_EQ(At("screens._settingPanel"), false);
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
    Run("key down Return\nframes 1\nkey up Return\nframes 1");
    EXPECT_EQ(At("screens.InGameCanvas"), true);
}

TEST_F(Flow, TheSoundSettingMutesEverySourceAndOutlivesAReload) {
    Run("click OpenSettingPanel\nclick ClickSoundButton");
    EXPECT_EQ(At("prefs.Sound"), 0);
    EXPECT_EQ(At("settings.muted"), (nlohmann::json{{"bg", true}, {"click", true}, {"die", true}, {"pickup", true}, {"power", true}}));
    Launch();
    EXPECT_EQ(At("settings.soundPicture"), "off");
    EXPECT_EQ(At("settings.muted.bg"), true);
    Run("click OpenSettingPanel\nclick ClickSoundButton");
    EXPECT_EQ(At("settings.muted.bg"), false);
}

TEST_F(Flow, UpgradesBoughtOnTheMenuShowTheReducedBank) {
    Run("prefs set Coins int 250\nclick OpenAbilityPanel\nclick UpgradeMagnet");
    EXPECT_EQ(At("labels.magnetPrize"), "X 200");
    EXPECT_EQ(At("prefs.MagnetTime"), 18.0);
    Run("click CloseAbilityPanel");
    EXPECT_EQ(At("labels._totalCoin_text"), "150");
    // The game-over section shows the same stored levels.
    PlayAndDie();
    WaitForGameOver();
    EXPECT_EQ(At("labels.magnetPrize_GO"), "X 200");
}

TEST_F(Flow, TheLeaderboardListsThePlayerInGreen) {
    Run("click OnPlayButton\nseconds 4");
    const nlohmann::json board = At("leaderboard");
    int green = 0;
    for (const nlohmann::json& row : board["rows"]) green += row["color"] == nlohmann::json::array({0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(green, 1);
    EXPECT_GE(board["playerRank"].get<int>(), 1);
    EXPECT_EQ(At("gameManager.playerRank"), board["playerRank"]);
}

// The coin continue looks unaffordable exactly while the bank is short of its price, and a press
// then still explains with the toast; the look follows the price up at the next death.
TEST_F(Flow, TheCoinContinueLooksUnaffordableWhileTheBankIsShort) {
    const struct {
        int bank;
        bool dimmed;
    } cases[] = {{0, true}, {99, true}, {100, false}, {250, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("bank " + std::to_string(c.bank));
        Launch();
        Run("prefs set Coins int " + std::to_string(c.bank));
        PlayAndDie();
        EXPECT_EQ(At("buttons.CoinToRespawn.dimmed"), c.dimmed);
        EXPECT_EQ(At("buttons.CoinToRespawn.interactable"), true);
        EXPECT_EQ(At("labels.coinRespawnText"), "100");
        const std::size_t toasts = At("toasts").size();
        Run("click CoinToRespawn\nframes 1");
        EXPECT_EQ(At("toasts").size(), toasts + (c.dimmed ? 1 : 0));
        EXPECT_EQ(At("screens.doOrDieCanvas"), c.dimmed);
        if (c.dimmed) continue;
        // 100 paid; the next death asks 200.
        Run("seconds 1.2");
        Die();
        EXPECT_EQ(At("labels.coinRespawnText"), "200");
        EXPECT_EQ(At("buttons.CoinToRespawn.dimmed"), c.bank - 100 < 200);
    }
}

// The coin pill says which count it holds; the numbers are the ones it always showed.
TEST_F(Flow, TheCoinPillSaysWhetherItHoldsTheBankOrTheMatch) {
    const auto pill = [&](const char* number, const char* caption) {
        EXPECT_EQ(At("labels._totalCoin_text"), number);
        EXPECT_EQ(At("labels._totalCoin_caption"), caption);
    };
    Run("prefs set Coins int 340\nclick OpenAbilityPanel\nclick CloseAbilityPanel\nclick OpenShopPanel");
    pill("340", "BANK");
    Run("click CloseShopPanel\nclick OnPlayButton");
    pill("0", "THIS MATCH");
    Run("seconds 1.2");
    GameManager::instance->UpdateCoinInGamePlay();
    pill("5", "THIS MATCH");
    Die();
    pill("340", "BANK");
    Run("click CoinToRespawn");
    pill("5", "THIS MATCH");
    Run("seconds 1.2");
    Die();
    WaitForGameOver();
    pill("240", "BANK");
    Run("click RestartGame");
    pill("0", "THIS MATCH");
}

// The file a file:// address names, its %XX escapes undone.
std::string FilePath(const std::string& address) {
    std::string path;
    for (std::size_t i = std::strlen("file://"); i < address.size(); ++i) {
        if (address[i] == '%' && i + 2 < address.size()) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

// The page buttons open our own files, in the language the game shows: the English pages are the
// shipped sources, every other language's are written beside its catalogue at build time.
TEST_F(Flow, OutsidePagesOpenOurOwnFilesInTheLanguageShown) {
    const std::pair<const char*, const char*> buttons[] = {
        {"OpenPrivacyPolicy", "privacy.html"},
        {"OpenTermsAndCondition", "terms.html"},
        {"OpenMoreGames", "home.html"},
        // Rating has a page of its own, not the home page.
        {"OpenRateUs", "rate.html"},
    };
    struct Language {
        const char* shown;
        const char* choose;  // the clicks that get there from the one before
        const char* folder;  // where its pages lie
        const char* lang;    // what the page says it is written in
    };
    const Language languages[] = {
        {"en", "", "/pages/", "en"},
        {"zh_CN", "click OpenSettingPanel\nclick ClickLanguageButton\nclick ClickLanguageButton\nclick CloseSettingPanel",
         "/locale/zh_CN/pages/", "zh-CN"},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.shown);
        Run(language.choose);
        ASSERT_EQ(At("settings.languageShown"), language.shown);
        const std::size_t before = At("pages").size();
        for (const auto& [button, page] : buttons) Run(std::string("click ") + button);
        const nlohmann::json pages = At("pages");
        ASSERT_EQ(pages.size(), before + std::size(buttons)) << pages.dump();
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            const std::string address = pages[before + i].get<std::string>();
            ASSERT_EQ(address.rfind("file:///", 0), 0u) << address;
            EXPECT_NE(address.find(std::string(language.folder) + buttons[i].second), std::string::npos) << address;
            EXPECT_NE(testing_support::ReadFile(FilePath(address)).find(std::string("<html lang=\"") + language.lang + "\">"), std::string::npos)
                << address << " is not a page in " << language.shown;
        }
    }
    EXPECT_TRUE(At("toasts").empty());
}

TEST_F(Flow, APageThatCannotBeOpenedSaysSoToThePlayerAndTheLogSaysWhy) {
    struct Case {
        const char* opener;
        bool listed;  // handed over before it failed
        const char* why;
    };
    const Case cases[] = {
        {"missing", false, "no program to open pages is installed"},
        {"fails", true, "the program that opens pages failed"},
    };
    std::size_t toasts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        const std::size_t before = At("pages").size();
        Run(std::string("opener ") + c.opener + "\nclick OpenRateUs");
        const nlohmann::json shown = At("toasts");
        ASSERT_EQ(shown.size(), ++toasts) << shown.dump();
        EXPECT_EQ(shown.back(), core::kPageNotOpenedToast);
        EXPECT_EQ(At("pages").size(), before + (c.listed ? 1 : 0));
        bool logged = false;
        for (const nlohmann::json& line : At("log")) {
            const std::string text = line.get<std::string>();
            logged = logged || (text.rfind("OpenUrl: cannot open \"file:///", 0) == 0 && text.find(c.why) != std::string::npos);
        }
        EXPECT_TRUE(logged) << At("log").dump();
    }
    Run("opener works\nclick OpenRateUs");
    EXPECT_EQ(At("toasts").size(), toasts) << "a working opener shows no toast";
}

}  // namespace
