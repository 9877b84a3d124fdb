// The pause of a match as a player meets it, through the headless runner: the keys, the HUD's
// button and the platform's "the player looked away" all stop the match under the "Paused" card,
// nothing runs while it is up (the music holds too), and Resume or Home leave it; outside play
// nothing pauses.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "headless_game.h"

namespace {

class Pause : public testing_support::HeadlessGameTest {
protected:
    Pause() : HeadlessGameTest("pause") {}
    void SetUp() override {
        app::Options o;
        o.seed = 9;
        LaunchWith(o, "ads off\nseconds 0.6\nframes 2");
    }

    // Play until the player's snake is alive and moving.
    void Play() { Run("click OnPlayButton\nseconds 1.5"); }
    void Press(const std::string& key) { Run("key down \"" + key + "\"\nframes 1\nkey up \"" + key + "\"\nframes 1"); }

    bool Paused() { return At("paused") == true; }
};

// Every key that pauses, each with a key that resumes, and the arena stands still between.
TEST_F(Pause, KeysPauseTheMatchAndOthersResumeIt) {
    const struct {
        const char* pause;
        const char* resume;
    } cases[] = {
        {"Escape", "Return"}, {"P", "Escape"}, {"Pad Start", "Pad Start"}, {"Escape", "Keypad Enter"}, {"P", "P"},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pause) + " then " + c.resume);
        Press(c.pause);
        ASSERT_TRUE(Paused());
        EXPECT_EQ(At("screens.pauseCanvas"), true);
        EXPECT_EQ(At("settings.musicPaused"), true) << "the music holds with the match";

        const double time = At("time").get<double>(), real = At("realTime").get<double>();
        const auto frame = At("frame").get<std::uint64_t>();
        const nlohmann::json head = At("snakes.player.position"), bots = At("bots");
        Run("frames 30\nseconds 2");
        EXPECT_EQ(At("time").get<double>(), time);
        EXPECT_EQ(At("frame").get<std::uint64_t>(), frame);
        EXPECT_GT(At("realTime").get<double>(), real + 2.4);
        EXPECT_EQ(At("snakes.player.position"), head);
        EXPECT_EQ(At("bots"), bots);

        Press(c.resume);
        EXPECT_FALSE(Paused());
        EXPECT_EQ(At("screens.pauseCanvas"), false);
        EXPECT_EQ(At("settings.musicPaused"), false);
        Run("frames 5");
        EXPECT_GT(At("time").get<double>(), time);
        EXPECT_NE(At("snakes.player.position"), head);
    }
}

TEST_F(Pause, TheHudButtonPausesAndTheCardShowsTheMatchSoFar) {
    Play();
    Run("click Pause");
    ASSERT_TRUE(Paused());
    EXPECT_EQ(At("labels.pauseWeightText"), std::to_string(At("snakes.player.points").get<int>()));
    EXPECT_EQ(At("labels.pauseRankText"), std::to_string(At("gameManager.playerRank").get<int>()));
    EXPECT_EQ(At("labels.pauseCoinText"), std::to_string(At("gameManager._inGameCoinCounter").get<int>()));
    // The card's shade takes the touch meant for the joystick, and the HUD's button beneath it.
    Run("touch down 1 0.15 0.8\nframes 1");
    EXPECT_EQ(At("joystick.isJoyStickPress"), false);
    Run("touch up 1 0.15 0.8\nframes 1");
    std::istringstream covered("click Pause");
    EXPECT_NE(runner_->Run(covered, "pause"), app::kExitOk);

    Run("click Resume");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(At("screens.InGameCanvas"), true);
}

// Home leaves the match for a fresh menu with every coin it banked; the next match runs as usual.
TEST_F(Pause, HomeGoesBackToTheMenuKeepingTheBank) {
    Play();
    GameManager::instance->UpdateCoinInGamePlay();
    Run("prefs set Coins int 65");
    Press("Escape");
    Run("click PauseHome\nframes 2");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(At("settings.musicPaused"), false) << "the menu has its music";
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
    EXPECT_EQ(At("screens.pauseCanvas"), false);
    EXPECT_EQ(At("labels._totalCoin_text"), "65");
    EXPECT_EQ(At("prefs.Coins"), 65);
    const double time = At("time").get<double>();
    Play();
    EXPECT_GT(At("time").get<double>(), time + 1.0);
    EXPECT_EQ(At("snakes.player.active"), true);
}

// A death's own timing (the second before the continue offer) waits with the match, whether the
// pause or the death came first in the frame.
TEST_F(Pause, ADyingSnakeWaitsForTheResumeInEitherOrder) {
    for (const bool pauseFirst : {false, true}) {
        SCOPED_TRACE(pauseFirst ? "pause, then the death" : "the death, then the pause");
        SetUp();
        Play();
        if (pauseFirst) Run("key down Escape\nkill player\nframes 1\nkey up Escape");
        else Run("kill player\nkey down Escape\nframes 1\nkey up Escape");
        ASSERT_TRUE(Paused());
        Run("seconds 5");
        EXPECT_EQ(At("screens.doOrDieCanvas"), false);
        EXPECT_EQ(At("snakes.player.dieing"), true);
        Run("click Resume\nseconds 1.3");
        EXPECT_EQ(At("screens.doOrDieCanvas"), true);
        // The countdown began after the resume, not while the card was up.
        EXPECT_GT(At("gameManager._progressBar").get<double>(), 0.8);
    }
}

// The way in for the window's lost focus and the browser's hidden tab: it pauses only play.
TEST_F(Pause, LookingAwayPausesOnlyPlay) {
    EXPECT_FALSE(game_->Pause()) << "the menu";
    EXPECT_FALSE(Paused());
    // On the menu Escape still asks "Quit?".
    Press("Escape");
    EXPECT_EQ(At("screens.quitDialog"), true);
    Run("click CloseQuitDialog");

    Play();
    EXPECT_TRUE(game_->Pause());
    EXPECT_TRUE(Paused());
    EXPECT_EQ(At("settings.musicPaused"), true);
    EXPECT_FALSE(game_->Pause()) << "already paused";
    Run("click Resume");

    Run("kill player\nseconds 1.3");
    ASSERT_EQ(At("screens.doOrDieCanvas"), true);
    EXPECT_FALSE(game_->Pause()) << "the continue offer";
    Press("Escape");
    EXPECT_FALSE(Paused());
    const double bar = At("gameManager._progressBar").get<double>();
    Run("seconds 1");
    EXPECT_LT(At("gameManager._progressBar").get<double>(), bar) << "the countdown goes on";

    Run("seconds 5");
    ASSERT_EQ(At("screens.gameOverCanvas"), true);
    EXPECT_FALSE(game_->Pause()) << "game over";
    // Game over keeps its own keys: Escape is Home.
    Press("Escape");
    Run("frames 2");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
}

}  // namespace
