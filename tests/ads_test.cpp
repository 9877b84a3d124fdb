// The adverts as a player meets them, through the headless runner and the house networks: the
// rewarded chain and what its reward pays, every way a rewarded advert can fail, the interstitial
// chain and its continuation, network U's odd completions, the flags across launches, network G's
// worker thread, and the settings and script lines that set the networks up.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "ads/ad_net_g.h"
#include "ads/ad_net_i.h"
#include "ads/ad_net_u.h"
#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "flow/game_manager.h"
#include "platform/house_ads.h"
#include "scenes/data.h"
#include "headless_game.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using nlohmann::json;

constexpr const char* kFlags[] = {"G.I.A", "U.I.A", "I.I.A", "G.R.A", "U.R.A"};

// SetUp has already launched the game once when a test body starts. A test that needs other
// settings calls Launch again, and the loops over cases do so for each row. Such a launch reuses
// the test's profile, so rows that compare coins or adscount set them in their own settings
// instead of relying on what the last row left.
class Adverts : public testing_support::HeadlessGameTest {
protected:
    Adverts() : HeadlessGameTest("ads") {}
    void SetUp() override { Launch(); }

    // A launch on the test's profile. `settings` (script lines such as "ads G rewarded load fail")
    // come before the first frame, so the networks start with them; `start` then runs.
    void Launch(const std::string& settings = "", const std::string& start = "seconds 0.6\nframes 2") {
        // The seed is fixed so that runs repeat. The default start of 0.6 seconds and 2 frames
        // carries the game past the splash into the game scene, where the adapters are made; a
        // test that passes another start decides for itself how far to go.
        app::Options o;
        o.seed = 21;
        LaunchWith(o, settings + "\n" + start);
    }


    int Flag(const char* key) { return At(std::string("prefs[") + key + "]").get<int>(); }
    int Coins() { return At("prefs.Coins").get<int>(); }

    // The log lines since the last call.
    std::vector<std::string> NewLog() { return runner_->Dump(true)["log"].get<std::vector<std::string>>(); }
    // Matches a whole line, so the expected text must be complete. It says nothing about order; a
    // test that cares about order finds the positions itself.
    static bool Has(const std::vector<std::string>& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // Looked up again at each call, so a test holds no reference across a Launch. The tests use it
    // to set fields directly, such as a pending doubling or the match's coin count.
    GameManager& gm() { return *GameManager::instance; }

    // Every network has its first adverts by then.
    void WaitForLoads() { Run("seconds 2.5"); }
    // Ends on the continue screen, with doOrDieCanvas up and its bar running. The waits cover the
    // start of the match and the time from death to that screen, so a click on
    // ClickWatchVideoToRespawn can follow at once.
    void PlayAndDie() { Run("click OnPlayButton\nseconds 1.2\nkill player\nseconds 1.3"); }
    // Call it on the continue screen: the wait outlasts the bar, so the match ends unpaid and the
    // game-over screen comes up.
    void WaitForGameOver() { Run("seconds 5.1"); }
    // The advert on screen runs to its end, and the frame after it takes the network's answers.
    void WatchToTheEnd() {
        // The limit is 60 * 31 frames, or 31 seconds at 60 frames a second. An advert length of 31
        // is refused by the settings, so an advert that outlasts the loop is stuck, and the test
        // fails instead of hanging. With no advert on screen the loop does nothing, so calling
        // this after an early close is fine.
        for (int i = 0; i < 60 * 31 && !At("ads.showing").is_null(); ++i) Run("frames 1");
        // An ASSERT in a helper returns from the helper only; the test body goes on with the
        // failure recorded.
        ASSERT_TRUE(At("ads.showing").is_null());
        Run("frames 2");
    }
    // The upgrades panel's coin video, asked for with a bank too small for the magnet's price (its
    // dialog stays up when the no-advert dialog came instead).
    void AskForTheCoinVideo() {
        // After a request that ended in the no-advert dialog this dialog is still up, and the
        // steps that open it are skipped.
        if (!At("screens.watchVideoDialog").get<bool>()) {
            // The price of 5000 is above any bank these tests build up, so UpgradeMagnet offers
            // the video instead of selling the upgrade.
            Run("prefs set MagnetUpgradePrize int 5000");
            if (!At("screens._abilityPanel").get<bool>()) Run("click OpenAbilityPanel");
            Run("click UpgradeMagnet");
            ASSERT_EQ(At("screens.watchVideoDialog"), true);
        }
        Run("click ClickWatchVideo");
    }
    // Until the network has sent every rewarded answer it owes, and the frame after has taken them.
    void WaitForTheRewardedAnswers(char network) {
        const std::string waiting = std::string("ads.") + network + ".rewarded.waiting";
        // Stops as soon as nothing is owed. The limit of 31 seconds is far beyond the longest
        // reward delay used here, which is 8.
        for (int i = 0; i < 60 * 31 && At(waiting).get<int>() > 0; ++i) Run("frames 1");
        ASSERT_EQ(At(waiting), 0);
        Run("frames 2");
    }
    // The player's snakes in the arena that are alive.
    int LivePlayers() {
        // A count and not a yes or no, because a continue started for a player who is already back
        // would leave two live snakes where one is right.
        int live = 0;
        for (const json& s : At("snakes.list")) live += s["isPlayer"].get<bool>() && !s["dieing"].get<bool>();
        return live;
    }
    // These are EXPECTs, so the test carries on after a wrong network or kind and later checks
    // still report.
    void ExpectShowing(const char* network, const char* kind) {
        EXPECT_EQ(At("ads.showing.network"), network);
        EXPECT_EQ(At("ads.showing.kind"), kind);
    }

};

// ---- the rewarded chain ----

TEST_F(Adverts, GShowsFirstAndARequestBeforeItsNextLoadShowsU) {
    WaitForLoads();
    // Both flags have to be 1 here. Otherwise network G showing first would prove only that it was
    // the one with an advert, not that it comes first in the chain.
    ASSERT_EQ(Flag("G.R.A"), 1);
    ASSERT_EQ(Flag("U.R.A"), 1);
    // Network G's next advert comes late, so the second request finds G's flag at 0.
    Run("ads G rewarded load ok 30");
    // Network G's flag drops when its advert is shown, not when it closes. With the next load set
    // to take 30 seconds it is still 0 at the second request, which therefore passes on to network
    // U.
    AskForTheCoinVideo();
    ExpectShowing("G", "rewarded");
    EXPECT_EQ(Flag("G.R.A"), 0);
    EXPECT_EQ(Flag("U.R.A"), 1) << "only the showing network's flag is cleared";
    EXPECT_EQ(At("screens.watchVideoDialog"), false);
    WatchToTheEnd();
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(At("ads.G.rewarded.loadsAsked"), 2) << "a closed advert asks for the next";

    AskForTheCoinVideo();
    ExpectShowing("U", "rewarded");
    EXPECT_EQ(Flag("U.R.A"), 0);
    WatchToTheEnd();
    // 100 from network G and 100 from network U: the reward is the same whichever network showed
    // the advert.
    EXPECT_EQ(Coins(), 200);
}

TEST_F(Adverts, WithBothRewardedFlagsAtZeroNetworkIShowsItsOwnVideo) {
    // Failed loads leave both flags at 0, so the request has to walk the whole chain down to
    // network I.
    Launch("ads G rewarded load fail\nads U rewarded load fail");
    WaitForLoads();
    ASSERT_EQ(Flag("G.R.A"), 0);
    ASSERT_EQ(Flag("U.R.A"), 0);
    ASSERT_EQ(At("ads.I.rewarded.loaded"), true);
    // Drops the lines from the launch, so the positions compared below belong to this one request.
    NewLog();
    AskForTheCoinVideo();
    ExpectShowing("I", "rewarded");
    const auto log = NewLog();
    const auto notReady = std::find(log.begin(), log.end(), "Network G: rewarded ad is not ready yet");
    const auto asked = std::find(log.begin(), log.end(), "Network I: rewarded video requested");
    ASSERT_NE(notReady, log.end());
    ASSERT_NE(asked, log.end());
    EXPECT_LT(notReady, asked);
    EXPECT_EQ(At("ads.I.rewarded.loaded"), false) << "the video on offer is the one showing";
    WatchToTheEnd();
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(Has(NewLog(), "Network I: rewarded video rewarded (DefaultRewardedVideo)"));
}

// ---- what a reward pays ----

TEST_F(Adverts, AnAdvertContinueRespawnsThePlayerAndTheBarWaitsForTheAdvert) {
    WaitForLoads();
    PlayAndDie();
    Run("click ClickWatchVideoToRespawn");
    ExpectShowing("G", "rewarded");
    // The button goes dead once the video is asked for, so a second press cannot ask for another.
    EXPECT_EQ(At("buttons.ClickWatchVideoToRespawn.interactable"), false);
    // The game is in the background: frames and seconds let real time pass and run no frame.
    const json frame = At("frame"), bar = At("gameManager._progressBar");
    const double real = At("realTime").get<double>();
    // 120 frames at 60 a second are 2 seconds, and with the 1 second after them real time moves on
    // by 3.0. The frame number and the bar stay where they were, so a long advert cannot use up
    // the player's time to continue.
    Run("frames 120\nseconds 1");
    EXPECT_EQ(At("frame"), frame);
    EXPECT_EQ(At("gameManager._progressBar"), bar);
    EXPECT_NEAR(At("realTime").get<double>(), real + 3.0, 1e-6);
    WatchToTheEnd();
    Run("seconds 1.2");  // the new snake comes alive
    EXPECT_EQ(At("screens.doOrDieCanvas"), false);
    EXPECT_EQ(At("snakes.player.dieing"), false);
    EXPECT_EQ(At("gameManager.isWatchVideoToRespawn"), false);
    EXPECT_EQ(At("gameManager.isResumeGame"), true);
    // With the 1.2 seconds above, 5.2 seconds have passed since the advert. That is more than the
    // 5.1 WaitForGameOver allows for a bar to run out, so a bar still counting would have ended
    // the match by now.
    Run("seconds 4");
    EXPECT_EQ(At("screens.gameOverCanvas"), false) << "the paid continue's bar ends in nothing";
}

TEST_F(Adverts, ARewardThatArrivesAfterTheCountdownIsNoContinue) {
    // The late reward has two possible uses once the continue is gone: the plain 100 coins, or the
    // doubling if one is pending by then.
    for (const bool doubling : {false, true}) {
        SCOPED_TRACE(doubling ? "a doubling pending" : "nothing else pending");
        // The reward comes 8 seconds late, which leaves room for the bar to run out between the
        // advert's end and its payment.
        Launch("ads G rewarded reward-delay 8\nprefs set Coins int 1000");
        WaitForLoads();
        PlayAndDie();
        // The doubling pays twice the match's coins, here 140, a sum that cannot be mistaken for
        // the plain 100.
        gm()._inGameCoinCounter = 70;
        Run("click ClickWatchVideoToRespawn");
        WatchToTheEnd();
        EXPECT_EQ(Coins(), 1000) << "the reward is still on its way";
        // Long enough for what is left of the bar, and still short of the 8 seconds the reward
        // takes.
        Run("seconds 5");
        ASSERT_EQ(At("screens.gameOverCanvas"), true) << "the bar ran out with the continue unpaid";
        EXPECT_EQ(At("gameManager.isResumeGame"), false);
        // Set by hand after the game-over screen is up, as a doubling asked for while the old
        // reward is still owed.
        if (doubling) gm().isClaimClick = true;
        // 5 + 3.5 = 8.5 seconds since the advert ended, so the reward has landed.
        Run("seconds 3.5");
        // 1000 + 2 * 70 = 1140 with the doubling pending, 1000 + 100 = 1100 without it.
        EXPECT_EQ(Coins(), doubling ? 1140 : 1100);
        EXPECT_EQ(At("screens.gameOverCanvas"), true);
        EXPECT_EQ(At("screens.doOrDieCanvas"), false);
    }
}

// In each state the late reward turns into 100 coins and leaves the screen alone. The first row
// pays 100 coins to come back and then receives 100, which ends at 1000 again; the other rows
// spend nothing and end at 1100.
TEST_F(Adverts, AContinueRewardThatNoLongerFindsThePlayerWaitingStartsNoContinue) {
    const struct {
        const char* state;
        const char* meanwhile;  // what the player does after the advert, before its reward lands
        // 1 where the player is back in a match, 0 where the match is over or left.
        int livePlayers;
        int coins;  // from 1000, with the reward paid as 100 coins
        const char* screen;
    } cases[] = {
        {"back by coins", "click CoinToRespawn\nseconds 1.2", 1, 1000 - 100 + 100, "InGameCanvas"},
        {"on the game-over screen", "seconds 5.1", 0, 1100, "gameOverCanvas"},
        {"on the menu", "seconds 5.1\nclick OnGameOverPlayButton\nframes 3", 0, 1100, "mainMenuCanvas"},
        {"in the next match", "seconds 5.1\nclick RestartGame\nseconds 1.2", 1, 1100, "InGameCanvas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // No interstitial is due on the way out, whatever the rows before left.
        Launch("ads G rewarded reward-delay 8\nprefs set Coins int 1000\nprefs set adscount int 0");
        WaitForLoads();
        PlayAndDie();
        Run("click ClickWatchVideoToRespawn");
        WatchToTheEnd();
        Run(c.meanwhile);
        // Guards the row itself: if the reward had landed during the steps above, the checks below
        // would say nothing about a late one.
        ASSERT_GT(At("ads.G.rewarded.waiting").get<int>(), 0) << "the reward is still owed";
        ASSERT_EQ(At(std::string("screens.") + c.screen), true);
        WaitForTheRewardedAnswers('G');
        EXPECT_EQ(LivePlayers(), c.livePlayers);
        EXPECT_EQ(Coins(), c.coins);
        // The same screen as before the reward, so the payment moved the player nowhere.
        EXPECT_EQ(At(std::string("screens.") + c.screen), true);
        EXPECT_EQ(At("screens.doOrDieCanvas"), false);
        // In play the coin label goes on counting the match's coins.
        const bool playing = std::string(c.screen) == "InGameCanvas";
        // Outside a match the label shows the bank, for example 1100. In a match it must keep the
        // match's own count, though the reward has just gone into the bank.
        const int shown = playing ? At("gameManager._inGameCoinCounter").get<int>() : c.coins;
        EXPECT_EQ(At("labels._totalCoin_text"), std::to_string(shown));
    }
}

TEST_F(Adverts, ACoinVideoAfterAPaidDoublingPaysItsOwn100Coins) {
    // The high price keeps the magnet out of reach on the game-over screen's panel, which has its
    // own buttons and so cannot use AskForTheCoinVideo.
    Run("prefs set Coins int 0\nprefs set MagnetUpgradePrize int 5000");
    WaitForLoads();
    PlayAndDie();
    // The doubling pays 2 * 60 = 120, which differs from the 100 of a coin video.
    gm()._inGameCoinCounter = 60;
    WaitForGameOver();
    Run("click ClickClaimIntoDouble");
    ExpectShowing("G", "rewarded");
    EXPECT_EQ(At("buttons.ClickClaimIntoDouble.interactable"), false);
    WatchToTheEnd();
    EXPECT_EQ(Coins(), 120);
    // A request left standing would turn the next reward into a second doubling, and the bank
    // would end at 240 instead of 220.
    EXPECT_EQ(At("gameManager.isClaimClick"), false) << "the request is paid";
    Run("seconds 1.5");  // network G's next advert
    Run("click UpgradeMagnet_GameOver\nclick ClickWatchVideo_GO");
    ExpectShowing("G", "rewarded");
    WatchToTheEnd();
    EXPECT_EQ(Coins(), 220) << "paid as 100 coins, not as the doubling again";
}

// ---- network G's replaced and unbacked adverts ----

TEST_F(Adverts, AReplacedNetworkGRewardedAdvertsLoadMarksNothingLoaded) {
    // The two loads can land in either order. In both, a load that belongs to the replaced object
    // must leave G.R.A alone, while the current object's own load sets it to 1. The delays, in
    // seconds, decide which one lands first.
    const struct {
        const char* order;
        const char *replacedLoad, *currentLoad;
        bool currentLandsFirst;
    } cases[] = {
        {"the replaced advert's load lands first", "1.5", "4", false},
        {"the current advert's load lands first", "4", "0.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        Launch(std::string("ads G rewarded load ok ") + c.replacedLoad +
               "\nads U rewarded load fail\nads I rewarded available no\nprefs set Coins int 0");
        // With nothing to show, closing the no-advert dialog asks network G again, which replaces
        // its advert object while the first one's load is on its way; network U gets one this time.
        AskForTheCoinVideo();
        ASSERT_EQ(At("screens.networkDialog"), true);
        // The new delay has to be set before the click, because closing the dialog is what starts
        // the second load.
        Run(std::string("ads G rewarded load ok ") + c.currentLoad +
            "\nads U rewarded load ok 0.2\nclick CloseNetworkDialog");
        ASSERT_EQ(At("ads.G.rewarded.loadsAsked"), 2);
        // The bank expected so far. The checks below add to it inside EXPECT_EQ, which evaluates
        // its arguments once, so each check moves the sum on by one reward.
        int coins = 0;
        if (c.currentLandsFirst) {
            // The current load takes 0.5 seconds and has landed; the replaced one takes 4 and has
            // not.
            Run("seconds 1");
            ASSERT_EQ(Flag("G.R.A"), 1);
            AskForTheCoinVideo();
            ExpectShowing("G", "rewarded");
            // The replaced advert's load lands while this one shows; the next object's comes late.
            Run("ads G rewarded load ok 30");
            WatchToTheEnd();
            EXPECT_EQ(Coins(), coins += 100);
        } else {
            // Long enough for the replaced load at 1.5 seconds and too short for the current one
            // at 4, so only the wrong load has landed when the flag is read.
            Run("seconds 2.3");
        }
        // One load at the launch and one from closing the dialog. Where network G's advert has
        // been shown, closing it asked for a third.
        ASSERT_EQ(At("ads.G.rewarded.loadsAsked"), c.currentLandsFirst ? 3 : 2);
        EXPECT_TRUE(Has(NewLog(), "Network G reward: a replaced ad loaded; it is not the one shown"));
        EXPECT_EQ(Flag("G.R.A"), 0) << "the replaced advert's load is not the current one's";
        AskForTheCoinVideo();
        ExpectShowing("U", "rewarded");
        WatchToTheEnd();
        EXPECT_EQ(Coins(), coins += 100);
        if (!c.currentLandsFirst) {
            // The current advert's own load, which landed while network U's showed, still counts.
            EXPECT_EQ(Flag("G.R.A"), 1);
            AskForTheCoinVideo();
            ExpectShowing("G", "rewarded");
            WatchToTheEnd();
            EXPECT_EQ(Coins(), coins += 100);
        }
    }
}

TEST_F(Adverts, AFlagNetworkGsAdvertDoesNotBackSendsTheRequestOnDownTheChain) {
    const struct {
        const char* advert;
        const char* settings;
    } cases[] = {
        {"its load failed", "ads G rewarded load fail"},
        {"its load is still on its way", "ads G rewarded load ok 30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advert);
        Launch(std::string(c.settings) + "\nprefs set Coins int 0");
        WaitForLoads();
        // Network U must have an advert, or there would be nothing further down the chain to
        // receive the request.
        ASSERT_EQ(Flag("U.R.A"), 1);
        // Puts the flag at 1 with no loaded advert behind it, which is the mismatch under test.
        Run("prefs set G.R.A int 1");
        AskForTheCoinVideo();
        ExpectShowing("U", "rewarded");
        // The request also corrects the flag, so the next one is not drawn to network G by the
        // same wrong value.
        EXPECT_EQ(Flag("G.R.A"), 0);
        WatchToTheEnd();
        EXPECT_EQ(Coins(), 100);
    }
}

// ---- rewarded failures ----

TEST_F(Adverts, EveryRewardedFailureClearsBothRequestFlagsAndPaysNothing) {
    const struct {
        const char* path;
        const char* settings;
        bool lastStepAsked;  // the chain's last step is asked directly: no button reaches it with nothing on offer
    } cases[] = {
        {"network G fails to show", "ads G rewarded show fail", false},
        {"network I reports a show failure", "ads G rewarded load fail\nads U rewarded load fail\nads I rewarded show fail", false},
        {"network U reports a show failure", "ads G rewarded load fail\nads U rewarded show fail", false},
        {"network U reports the show skipped", "ads G rewarded load fail\nads U rewarded show skip", false},
        {"network I has no video at the last step", "ads I rewarded available no", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Launch(std::string(c.settings) + "\nprefs set Coins int 50");
        WaitForLoads();
        PlayAndDie();
        // The click below asks for a continue; setting this as well leaves both requests pending,
        // so the failure has two flags to clear and not just its own.
        gm().isClaimClick = true;
        if (c.lastStepAsked) {
            // No button is pressed in this row, so the continue is marked as pending by hand
            // before the last step is asked.
            gm().isResumeGame = true;
            AdNetIScript::instance->ShowRewardedVideo();
        } else {
            Run("click ClickWatchVideoToRespawn");
        }
        // A show can fail before an advert is ever on screen, so waiting for the end applies only
        // to some rows.
        if (!At("ads.showing").is_null()) WatchToTheEnd();
        // For the rows that skipped the wait, this frame lets the game take the network's answer.
        Run("frames 1");
        EXPECT_EQ(At("gameManager.isResumeGame"), false);
        EXPECT_EQ(At("gameManager.isClaimClick"), false);
        EXPECT_EQ(Coins(), 50);
        EXPECT_EQ(At("screens.doOrDieCanvas"), true) << "no continue";
        // The player is still on the continue screen after a failure, and its bar still runs out
        // into the game-over screen.
        WaitForGameOver();
        EXPECT_EQ(At("screens.gameOverCanvas"), true);
    }
}

// A full completion of the unit asked for pays and loads the next advert. A skip or an early close
// withdraws the request. The last two rows do neither: nothing is paid, yet the request stays
// pending, so isResumeGame is still true.
TEST_F(Adverts, NetworkUsOddCompletionsPayNothingAndOnlyAFullOneReloads) {
    const struct {
        const char* how;
        const char* outcome;
        bool closeEarly;
        bool paid, cleared, reloaded;
    } cases[] = {
        {"completed", "complete", false, true, false, true},
        {"skipped by the network", "skip", false, false, true, false},
        {"closed early by the player", "complete", true, false, true, false},
        {"completed for another unit", "other-unit", false, false, false, false},
        {"undetermined", "undetermined", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Launch(std::string("ads G rewarded load fail\nads U rewarded show ") + c.outcome);
        WaitForLoads();
        PlayAndDie();
        Run("click ClickWatchVideoToRespawn");
        ExpectShowing("U", "rewarded");
        if (c.closeEarly) {
            EXPECT_EQ(At("ads.showing.closable"), true);
            // 30 frames are half a second into the advert, well before it would end by itself.
            Run("frames 30\nclick CloseAdvert");
            EXPECT_TRUE(At("ads.showing").is_null());
        }
        // After an early close there is nothing left to watch; the call then only runs the frames
        // that take the answer.
        WatchToTheEnd();
        EXPECT_EQ(At("screens.doOrDieCanvas"), !c.paid);
        // A paid continue keeps this flag at true as well, so the flag alone does not tell a paid
        // row from an undecided one; doOrDieCanvas above does.
        EXPECT_EQ(At("gameManager.isResumeGame"), !c.cleared);
        EXPECT_EQ(At("ads.U.rewarded.loadsAsked"), c.reloaded ? 2 : 1);
        // Holds for the reloading row too: the next load has been asked for, but two frames later
        // it has not landed.
        EXPECT_EQ(Flag("U.R.A"), 0);
    }
}

// ---- interstitials ----

TEST_F(Adverts, TheInterstitialChainEndsInItsContinuation) {
    constexpr const char* kNone = "";
    const struct {
        const char* situation;
        const char* settings;
        const char* way;  // home, or play again
        const char* shows;
        int adscountAfter;
    } cases[] = {
        {"G has one, home", "", "OnGameOverPlayButton", "G", 0},
        {"G has one, play again", "", "RestartGame", "G", 0},
        {"only U has one", "ads G interstitial load fail", "RestartGame", "U", 0},
        {"only U has one, which it reports skipped", "ads G interstitial load fail\nads U interstitial show skip",
         "OnGameOverPlayButton", "U", 0},
        {"only I has one", "ads G interstitial load fail\nads U interstitial load fail", "OnGameOverPlayButton", "I", 0},
        {"G's fails to show", "ads G interstitial show fail", "RestartGame", kNone, 0},
        {"none anywhere, home", "ads off", "OnGameOverPlayButton", kNone, 3},
        {"none anywhere, play again", "ads off", "RestartGame", kNone, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // An interstitial is due at a count of 3. Starting from 2, the single game over below
        // makes it due.
        Launch(std::string(c.settings) + "\ninternet on\nprefs set adscount int 2");
        WaitForLoads();
        PlayAndDie();
        WaitForGameOver();
        ASSERT_EQ(At("prefs.adscount"), 3);
        // Taken just before the click, so the comparison at the end counts only the loads this
        // step caused.
        const json uLoads = At("ads.U.interstitial.loadsAsked");
        Run(std::string("click ") + c.way);
        if (*c.shows) {
            ExpectShowing(c.shows, "interstitial");
            WatchToTheEnd();
        } else {
            EXPECT_TRUE(At("ads.showing").is_null());
            Run("frames 2");
        }
        // Back to 0 once a network was asked to show, even when network G then fails to. With no
        // advert anywhere it stays at 3, so the interstitial is still due at the next chance.
        EXPECT_EQ(At("prefs.adscount"), c.adscountAfter);
        if (std::string(c.way) == "OnGameOverPlayButton") {
            EXPECT_EQ(At("screens.mainMenuCanvas"), true);
            // pressHome and pressRestart remember which way the player was going while the advert
            // is up. The continuation must clear its own, and it must run whether the advert was
            // shown, skipped, failed or missing.
            EXPECT_EQ(At("gameManager.pressHome"), false);
        } else {
            EXPECT_EQ(At("screens.InGameCanvas"), true);
            EXPECT_EQ(At("screens.gameOverCanvas"), false);
            EXPECT_EQ(At("gameManager.pressRestart"), false);
        }
        if (std::string(c.shows) == "U") {
            // Home also brings the adapter's copy, which finds the flag at 0 and has the kept one ask too.
            EXPECT_GE(At("ads.U.interstitial.loadsAsked").get<int>(), uLoads.get<int>() + 1) << "U reloads whatever the state";
        }
    }
}

// A failed load is not retried at once: the count stays at 1 until the game-over screen asks
// again.
TEST_F(Adverts, AFailedInterstitialLoadOfNetworkILeavesItsFlagAtZeroAndTheNextGameOverAsksAgain) {
    Launch("ads I interstitial load fail");
    WaitForLoads();
    EXPECT_EQ(Flag("I.I.A"), 0);
    EXPECT_EQ(At("ads.I.interstitial.loadsAsked"), 1);
    EXPECT_TRUE(Has(NewLog(), "Network I: interstitial load failed: code 509, No ads to show"));
    PlayAndDie();
    WaitForGameOver();
    EXPECT_EQ(At("ads.I.interstitial.loadsAsked"), 2);
    // Time for the second load to fail as well, so the 0 below is its result and not merely a load
    // still on its way.
    Run("seconds 2");
    EXPECT_EQ(Flag("I.I.A"), 0);
    // The others had theirs, so the game-over screen asked none of them again.
    EXPECT_EQ(At("ads.G.interstitial.loadsAsked"), 1);
    EXPECT_EQ(At("ads.U.interstitial.loadsAsked"), 1);
}

// ---- launches ----

TEST_F(Adverts, ALaunchAfterAnExitWithAdvertsLoadedStartsWithEveryFlagAtZero) {
    WaitForLoads();
    // The exit has to happen with the flags at 1, or finding them at 0 after the launch would
    // prove nothing.
    for (const char* flag : kFlags) ASSERT_EQ(Flag(flag), 1) << flag;
    // One frame stops the launch in the splash, before the game scene's adapters exist, so the
    // zeros cannot be their work.
    Launch("", "frames 1");
    EXPECT_EQ(At("scene"), "Splash");
    for (const char* flag : kFlags) EXPECT_EQ(Flag(flag), 0) << flag;
    // So the game scene's adapters, made after the splash, load every advert afresh.
    Run("seconds 0.6\nframes 2");
    for (const char* kind : {"rewarded", "interstitial"}) {
        // An adapter that finds its flag at 1 asks for nothing. A flag carried over from the last
        // launch would leave this count at 0, with an advert promised and none loaded.
        EXPECT_EQ(At(std::string("ads.G.") + kind + ".loadsAsked"), 1) << kind;
        EXPECT_EQ(At(std::string("ads.U.") + kind + ".loadsAsked"), 1) << kind;
    }
    EXPECT_EQ(At("ads.I.interstitial.loadsAsked"), 1);
}

TEST_F(Adverts, BackToTheMenuKeepsOneAdapterOfEachAndLoadsOnlyWhatIsMissing) {
    WaitForLoads();
    PlayAndDie();
    WaitForGameOver();
    Run("click OnGameOverPlayButton\nframes 3");
    ASSERT_EQ(At("screens.mainMenuCanvas"), true);
    int adapters = 0;
    // Objects already marked for removal are left out, since the surplus copy may still be among
    // the objects walked here.
    game_->engine().ForEachObject([&](core::GameObject& o) { adapters += o.name() == "AdNetGRewarded" && !o.removing(); });
    EXPECT_EQ(adapters, 1);
    EXPECT_EQ(At("ads.G.rewarded.loadsAsked"), 1) << "the copy found the flag at 1";
    EXPECT_NE(AdNetGRewarded::instance, nullptr);
}

// Going back to the menu builds the scene's adapters again, and the missing adverts are asked for
// then. The answer has to reach the adapter that asked and is kept; otherwise the advert is loaded
// but its flag stays at 0 and it is never offered.
TEST_F(Adverts, AdvertsLoadedAfterAReturnToTheMenuAreOffered) {
    const struct {
        const char* situation;
        const char* settings;     // from the launch on
        const char* onContinue;   // on the continue screen of the match
        const char* fixed;        // once the game-over screen is up, before going home
        const char* kind;
        bool rewarded;
    } cases[] = {
        {"failed rewarded loads", "ads G rewarded load fail\nads U rewarded load fail", "",
         "ads G rewarded load ok\nads U rewarded load ok", "R", true},
        {"a skipped rewarded show of network U", "ads G rewarded load fail\nads U rewarded show skip",
         "click ClickWatchVideoToRespawn", "ads G rewarded load ok\nads U rewarded show complete", "R", true},
        {"failed interstitial loads", "ads G interstitial load fail\nads U interstitial load fail", "",
         "ads G interstitial load ok\nads U interstitial load ok", "I", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        Launch(std::string(c.settings) + "\nprefs set Coins int 0\nprefs set adscount int 0");
        WaitForLoads();
        PlayAndDie();
        // Only the row with the skipped show does something here; the others let the continue
        // screen pass.
        Run(c.onContinue);
        if (!At("ads.showing").is_null()) WatchToTheEnd();
        WaitForGameOver();
        // Builds the keys from the row's letter: "R" gives G.R.A and U.R.A, "I" gives G.I.A and
        // U.I.A.
        const std::string g = std::string("G.") + c.kind + ".A", u = std::string("U.") + c.kind + ".A";
        // Both must be 0 before the way home, because a flag at 1 would mean no load is missing
        // and nothing to ask for.
        ASSERT_EQ(Flag(g.c_str()), 0);
        ASSERT_EQ(Flag(u.c_str()), 0);
        // The repaired settings come before the click, since the loads start on the way to the
        // menu.
        Run(std::string(c.fixed) + "\nclick OnGameOverPlayButton\nframes 3");
        ASSERT_EQ(At("screens.mainMenuCanvas"), true);
        WaitForLoads();
        const std::string kind = c.rewarded ? "rewarded" : "interstitial";
        EXPECT_EQ(At("ads.G." + kind + ".loaded"), true);
        EXPECT_EQ(At("ads.U." + kind + ".loaded"), true);
        EXPECT_EQ(Flag(g.c_str()), 1) << "the adapter that asked heard the load";
        EXPECT_EQ(Flag(u.c_str()), 1);
        if (!c.rewarded) continue;
        // Each advert pays once.
        for (int shown = 1; shown <= 2; ++shown) {
            AskForTheCoinVideo();
            ASSERT_FALSE(At("ads.showing").is_null()) << "shown, not the no-advert dialog";
            WatchToTheEnd();
            // The bank starts at 0, so an advert that paid twice, through two adapters hearing the
            // same event, would show as 200 after the first round.
            EXPECT_EQ(Coins(), 100 * shown);
        }
    }
}

// The desktop row has mobile off and gets the same identifiers as the Android row, so an adapter
// must not need a mobile device to pick one.
TEST_F(Adverts, EachAdapterTakesItsPlatformsIdentifiers) {
    const struct {
        const char* platform;
        bool mobile, android;
        const char *appKey, *gameId, *interstitial, *rewarded;
    } cases[] = {
        {"iOS", true, false, "b38d05e6a", "5023816", "Interstitial_iOS", "Rewarded_iOS"},
        {"Android", true, true, "1c7a4e2f9", "5023817", "Interstitial_Android", "Rewarded_Android"},
        {"a desktop", false, true, "1c7a4e2f9", "5023817", "Interstitial_Android", "Rewarded_Android"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        // An empty start runs no frames, which leaves time to change the device before the
        // adapters read it in the frames below.
        Launch("", "");
        // A cast to a reference throws if the services are of another type, so a changed setup
        // stops the test here instead of leaving the device as it was.
        auto& device = dynamic_cast<core::RecordingServices&>(game_->engine().services());
        device.mobile = c.mobile;
        device.android = c.android;
        Run("seconds 0.6\nframes 2");
        EXPECT_EQ(AdNetIScript::instance->appKey, c.appKey);
        EXPECT_EQ(game_->engine().FindByName("AdsInitializer")->GetComponent<AdsInitializer>()->_gameId, c.gameId);
        EXPECT_EQ(AdNetUInterstitial::interstitial->_adUnitId, c.interstitial);
        EXPECT_EQ(AdNetURewarded::instance->_adUnitId, c.rewarded);
        WaitForLoads();
        EXPECT_EQ(Flag("U.I.A"), 1) << "network U serves every platform's units";
        EXPECT_EQ(Flag("U.R.A"), 1);
    }
}

// The failed start and the loads that fail because of it each leave their own log line. The loads
// are answered with a failure and not left hanging, so the adapters keep their flags at 0.
TEST_F(Adverts, AFailedStartOfNetworkUIsLoggedAndItsLoadsFailWithIt) {
    Launch("ads U init fail");
    WaitForLoads();
    const auto log = NewLog();
    EXPECT_TRUE(Has(log, "Network U initialisation failed: INTERNAL_ERROR - the house network was set to fail its start-up"));
    EXPECT_TRUE(Has(log, "Error loading Ad Unit: Interstitial_Android - INITIALIZE_FAILED - Network U did not start"));
    EXPECT_TRUE(Has(log, "Network U: the rewarded ad did not load"));
    EXPECT_EQ(Flag("U.I.A"), 0);
    EXPECT_EQ(Flag("U.R.A"), 0);
    EXPECT_EQ(At("ads.U.init"), "failed");
    EXPECT_EQ(Flag("G.R.A"), 1) << "the other networks are not held up";
}

// ---- settings and script lines ----

TEST_F(Adverts, AdsLinesAreCheckedAndOnlyTheCardTakesInputWhileAnAdvertShows) {
    // Each pair is a line and a part of the message it must be refused with. Only a part is
    // compared, so the rest of the wording may change.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ads", "usage: ads"},
        {"ads X rewarded load ok", "usage: ads"},
        {"ads G banner load ok", "usage: ads"},
        {"ads G rewarded load maybe", "usage: ads"},
        {"ads G rewarded load ok -1", "is not a delay"},
        // What strtod would read but a plain decimal number is not.
        {"ads G rewarded load ok +1", "is not a delay"},
        {"ads G rewarded load ok 0x10", "is not a delay"},
        {"ads G rewarded load ok 1p3", "is not a delay"},
        {"ads G rewarded load ok inf", "is not a delay"},
        {"ads G rewarded load ok 2s", "is not a delay"},
        {"ads G rewarded show undetermined", "only network U"},
        {"ads I interstitial show other-unit", "only network U"},
        {"ads U rewarded length 31", "is not an advert length"},
        {"ads U rewarded length 0", "is not an advert length"},
        {"ads G interstitial reward-delay 2", "only a rewarded advert"},
        {"ads U rewarded available no", "only network I"},
        {"ads G init fail", "network G's start-up always completes"},
        {"ads I init ok", "network I's start-up"},
        {"click CloseAdvert", "no advert is on screen"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        err_.str("");
        EXPECT_EQ(runner_->RunLine(line, 7), app::kExitBadInput);
        // rfind with position 0 can match only at the start, so this checks that the message opens
        // with the script's name and the line number 7 passed in above.
        EXPECT_EQ(err_.str().rfind("ads:7: ", 0), 0u) << err_.str();
        EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    }
    WaitForLoads();
    AskForTheCoinVideo();
    ExpectShowing("G", "rewarded");
    // These lines are refused because of the moment, not the spelling. The panel is open under the
    // advert, and the advert itself has just started and cannot be closed yet.
    for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
             {"click CloseAbilityPanel", "covered by the advert card"},
             {"touch down 0 0.5 0.5", "only its card takes input"},
             {"click CloseAdvert", "no close button yet"}}) {
        SCOPED_TRACE(line);
        err_.str("");
        EXPECT_EQ(runner_->RunLine(line, 8), app::kExitBadInput);
        EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    }
}

// With every network empty the request falls through the whole chain and ends in the no-advert
// dialog, so the player gets an answer instead of a dead button.
TEST_F(Adverts, HouseAdvertsOffLeaveEveryNetworkWithoutAnAdvert) {
    Launch("ads off");
    WaitForLoads();
    for (const char* flag : kFlags) EXPECT_EQ(Flag(flag), 0) << flag;
    EXPECT_EQ(At("ads.I.rewarded.loaded"), false);
    PlayAndDie();
    Run("click ClickWatchVideoToRespawn");
    EXPECT_EQ(At("screens.networkDialog"), true);
    EXPECT_TRUE(At("ads.showing").is_null());
}

// Works on a copy of the asset directory, so a test can damage ads.json without touching the real
// one. The directory is a setting shared by the whole process, which is why the destructor has to
// put the old one back for the tests that follow.
class AdvertSettings : public ::testing::Test {
protected:
    AdvertSettings() {
        std::filesystem::copy(scenes::AssetDir(), assets_.path(), std::filesystem::copy_options::recursive);
        scenes::SetAssetDir(assets_.path());
    }
    ~AdvertSettings() override { scenes::SetAssetDir(original_); }

    // assets/ads.json with the value at `path` (a JSON pointer) replaced.
    void Change(const std::string& path, const json& value) {
        const auto file = assets_.path() / "ads.json";
        json j = json::parse(testing_support::ReadFile(file));
        // On a value that can be changed, a pointer to a missing member adds that member, so a
        // misspelt path would not fail here.
        j[json::json_pointer(path)] = value;
        testing_support::WriteFile(file, j.dump(2));
    }

    // What starting the game and loading the game scene says, empty when all is well.
    std::string Start() {
        try {
            app::Options o;
            o.profileDir = profile_.path().string();
            app::Game game(o);
            // 60 frames make one second, which takes the game past the splash and into loading the
            // game scene, so a fault found only there is caught too.
            for (int i = 0; i < 60; ++i) game.Frame(1.0 / 60.0);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    // Initialised before the constructor's body runs, so it holds the directory in use before the
    // switch to the copy.
    std::filesystem::path original_ = scenes::AssetDir();
    TempDir assets_, profile_;
};

// The message must name the field by its path with dots: /house/creatives/0/skin is reported as
// house.creatives.0.skin, index included.
TEST_F(AdvertSettings, ABadIdentifierOrBehaviourStopsTheGameNamingTheField) {
    const struct {
        const char* pointer;
        json value;
        const char* field;
    } cases[] = {
        {"/I/androidAppKey", "1C7A4E2F9", "I.androidAppKey"},
        {"/I/iosAppKey", "1c7a4e2f", "I.iosAppKey"},
        {"/I/iosAppKey", "1c7a4e2fg", "I.iosAppKey"},
        {"/U/androidGameId", "50x3", "U.androidGameId"},
        {"/G/rewardedUnitId", "", "G.rewardedUnitId"},
        {"/house/U/rewarded/length", 31, "house.U.rewarded.length"},
        {"/house/G/interstitial/show", "undetermined", "house.G.interstitial.show"},
        {"/house/I/interstitial/rewardDelay", 1, "house.I.interstitial.rewardDelay"},
        {"/house/creatives", json::array(), "house.creatives"},
        {"/house/creatives/0/skin", 3, "house.creatives.0.skin"},
        {"/house/G/rewarded/length", 0, "house.G.rewarded.length"},
        {"/house/U/init", "maybe", "house.U.init"},
    };
    // The untouched copy must start without a message first, so that each failure below comes from
    // the one changed value.
    EXPECT_EQ(Start(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        // The file is put back after each row, which keeps one fault in it at a time; with two,
        // the message could name the earlier one.
        const std::string before = testing_support::ReadFile(assets_.path() / "ads.json");
        Change(c.pointer, c.value);
        const std::string message = Start();
        EXPECT_NE(message.find("ads.json: field \"" + std::string(c.field) + "\""), std::string::npos) << message;
        testing_support::WriteFile(assets_.path() / "ads.json", before);
    }
}

// ---- network G's thread ----

platform::HouseAdSettings QuickSettings() {
    platform::HouseAdSettings s;
    // Pointers, so that the loop changes the settings in s and not copies of them.
    for (platform::HouseNetworkSettings* n : {&s.g, &s.i, &s.u}) {
        n->initDelay = 0.0;
        n->rewarded.loadDelay = n->interstitial.loadDelay = 0.05;
    }
    // Network U serves only the units listed, so these have to match the identifiers its adapters
    // ask for.
    s.uRewardedUnits = {"Rewarded_Android"};
    s.uInterstitialUnits = {"Interstitial_Android"};
    s.creatives = {{16, 0, "Golden Emperor"}};
    return s;
}

// Two halves: first the bare network, whose event is raised on its own worker, then the adapter,
// which must carry that event over to the main loop before it touches the preferences.
TEST(HouseNetworkG, AnswersFromItsWorkerThreadActOnlyOnTheMainLoop) {
    core::PreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        // The networks outlive the engine, whose queue may still hold their answers.
        platform::HouseAds ads(QuickSettings(), platform::HouseAdWorker::Pace::free);
        core::Engine engine;
        ads.Attach(engine);
        // The worker's answers enter the engine through this hook, which the engine calls as part
        // of a frame. Without it they would never be handed over.
        engine.SetPostingHook([&ads] { ads.HandOver(); });
        core::AdNetworks::Use(&ads.networks());
        const std::thread::id main = std::this_thread::get_id();

        // The network's own event is raised on its worker.
        auto ad = core::AdNetworks::G().CreateInterstitialAd("unit");
        std::promise<std::thread::id> raisedOn;
        ad->OnAdLoaded.Add([&raisedOn] { raisedOn.set_value(std::this_thread::get_id()); });
        ad->LoadAd(core::AdNetworkG::BuildRequest());
        std::future<std::thread::id> raised = raisedOn.get_future();
        // A limit of ten seconds turns a worker that never answers into a failure instead of a
        // test that hangs.
        ASSERT_EQ(raised.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_NE(raised.get(), main);

        // The adapter's handler runs only when the frame drains what the worker posted.
        core::GameObject& o = engine.Create("AdNetGInterstitial");
        AdNetGInterstitial& adapter = o.AddComponent<AdNetGInterstitial>();
        std::vector<std::pair<std::thread::id, core::Phase>> handled;  // written on the main loop only
        // Added before the object is placed, so no load can be answered before the recorder is
        // listening. It notes the thread and the phase, then calls the adapter's own handler,
        // which sets the flag.
        adapter.OnAdLoadedEvent.Add([&] {
            handled.emplace_back(std::this_thread::get_id(), engine.phase());
            adapter.HandleOnAdLoaded();
        });
        engine.Place(o);
        // Up to 2000 rounds with at least 2 milliseconds each, so the worker has 4 seconds or more
        // in real time; the loop ends as soon as the flag is set.
        for (int i = 0; i < 2000 && store.GetInt("G.I.A") == 0; ++i) {
            // Checked before the frame: the worker may have finished during the sleep, and still
            // nothing may be handled until a frame runs.
            EXPECT_TRUE(handled.empty());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine.Frame(1.0 / 60.0);
        }
        ASSERT_EQ(store.GetInt("G.I.A"), 1);
        // Exactly one call, so one load is neither lost nor handled twice.
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].first, main);
        EXPECT_EQ(handled[0].second, core::Phase::Posted);
        // The networks are withdrawn before the objects behind them go out of scope at the end of
        // the block.
        core::AdNetworks::Use(nullptr);
    }
    core::PlayerPrefs::Use(nullptr);
}

// Network G as a test drives it: it keeps the adverts it made, and the test raises their events,
// as if from the network's thread.
class HandDrivenG : public core::AdNetworkG {
public:
    // Loading does nothing here: a load counts as finished only when the test raises OnAdLoaded,
    // which gives it full control of the order.
    struct Interstitial : core::GInterstitialAd {
        void LoadAd(const core::GAdRequest&) override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
        void Destroy() override {}
    };
    struct Rewarded : core::GRewardedAd {
        void LoadAd(const core::GAdRequest&) override {}
        void Show() override {}
    };
    void Initialize(std::function<void(const core::GInitStatus&)>) override {}
    // Runs the action at once on the calling thread, so this network adds no delay of its own.
    void RunOnMainThread(std::function<void()> action) override { action(); }
    std::shared_ptr<core::GInterstitialAd> CreateInterstitialAd(const std::string&) override {
        // The list and the adapter share ownership of the object. An advert the adapter has
        // dropped therefore stays alive here, and the test can still raise its event.
        return interstitials.emplace_back(std::make_shared<Interstitial>());
    }
    std::shared_ptr<core::GRewardedAd> CreateRewardedAd(const std::string&) override {
        return rewarded.emplace_back(std::make_shared<Rewarded>());
    }
    // In order of creation, so after a reload index 0 is the replaced object and index 1 the
    // current one.
    std::vector<std::shared_ptr<Interstitial>> interstitials;
    std::vector<std::shared_ptr<Rewarded>> rewarded;
};

// An advert object's load raised just before a new load replaced the object, and so handled on the
// main loop after it, must not mark the new object's advert loaded.
template <class Adapter, class Ad>
void ALoadOfAReplacedAdvertObject(std::vector<std::shared_ptr<Ad>>& made, void (Adapter::*load)(), const char* flag) {
    core::Engine engine;
    core::GameObject& o = engine.Create("adapter");
    Adapter& adapter = o.AddComponent<Adapter>();
    adapter.OnAdLoadedEvent.Add([&adapter] { adapter.HandleOnAdLoaded(); });  // the scene data's wiring
    engine.Place(o);
    ASSERT_EQ(made.size(), 1u) << "the adapter loads when it is created";
    // Raised while this object is still the current one. The answer waits for the next frame, and
    // the new load comes in between, so by the time it is handled the object has been replaced.
    made[0]->OnAdLoaded.Raise();
    (adapter.*load)();
    engine.Frame(1.0 / 60.0);
    // The handler has to compare the object that loaded with the one it holds now; going by the
    // event alone would give 1 here.
    EXPECT_EQ(core::PlayerPrefs::Get().GetInt(flag), 0);
    // The same event from the current object, to show that the adapter has not simply stopped
    // listening.
    made[1]->OnAdLoaded.Raise();
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(core::PlayerPrefs::Get().GetInt(flag), 1) << "the current object's load counts";
}

TEST(NetworkGAdapters, ALoadOfAReplacedAdvertObjectMarksNothingLoaded) {
    core::PreferenceStore store;
    core::PlayerPrefs::Use(&store);
    HandDrivenG g;
    // Only network G is filled in; the other two stay null, which is enough because nothing but
    // G's adapters is created here.
    const core::AdNetworkSet set{&g, nullptr, nullptr, {}};
    core::AdNetworks::Use(&set);
    {
        SCOPED_TRACE("interstitial");
        // The member function passed in is the adapter's own request for a load, which the shared
        // test calls to replace the advert object.
        ALoadOfAReplacedAdvertObject(g.interstitials, &AdNetGInterstitial::RequestAndLoadInterstitialAd, "G.I.A");
    }
    {
        SCOPED_TRACE("rewarded");
        ALoadOfAReplacedAdvertObject(g.rewarded, &AdNetGRewarded::RequestAndLoadRewardedAd, "G.R.A");
    }
    core::AdNetworks::Use(nullptr);
    core::PlayerPrefs::Use(nullptr);
}

TEST(HouseNetworks, TheSameSeededScriptGivesTheSameRun) {
    // One run takes in both kinds of advert: the first death is continued by a rewarded video, and
    // the second ends the match with adscount going from 2 to 3, so RestartGame brings an
    // interstitial.
    const std::string script =
        "seconds 0.6\nframes 2\nseconds 2.5\nprefs set adscount int 2\nclick OnPlayButton\nseconds 1.2\n"
        "kill player\nseconds 1.3\nclick ClickWatchVideoToRespawn\nseconds 5\nseconds 2\nkill player\n"
        "seconds 6.5\nclick RestartGame\nseconds 6\ndump\n";
    std::string runs[2];
    for (std::string& run : runs) {
        // A new profile for each run, so the second does not start from the preferences the first
        // one saved.
        TempDir profile;
        app::Options o;
        o.profileDir = profile.path().string();
        o.seedGiven = true;
        o.seed = 8;
        app::Game game(o);
        std::ostringstream out, err;
        app::ScriptRunner runner(game, out, err);
        std::istringstream in(script);
        ASSERT_EQ(runner.Run(in, "same"), app::kExitOk) << err.str();
        // The whole output is parsed as one value, so the dump at the end must be all the script
        // writes.
        const json dump = json::parse(out.str());
        run = dump["log"].dump() + dump["ads"].dump() + dump["frame"].dump() + dump["prefs"].dump();
        // Makes sure both adverts were really shown; two runs without any would match just as well
        // and prove little.
        EXPECT_EQ(dump["ads"]["G"]["rewarded"]["shows"], 1);
        EXPECT_EQ(dump["ads"]["G"]["interstitial"]["shows"], 1);
    }
    // Compared as text, so the log must agree in wording and order, along with the networks'
    // state, the frame number and the preferences.
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
