// The leaderboard: the placeholder rows, the live ranking and its texts, ties and duplicate names,
// the invented rank past the ninth row, the refresh timer and when the board stays frozen.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "bots/population.h"
#include "core/engine.h"
#include "core/dump_sections.h"
#include "flow/game_manager.h"
#include "presentation/score_board.h"
#include "snakes/snake.h"

namespace {

// Each test builds its own engine with a controller, a population, a player's snake and a board,
// runs a frame so that the board starts, then reads back the row texts, the row colours and the
// controller's playerRank. Two paths fill the rows: direct calls to UpdateScoreBoard or
// PrintDummyScore, which leave timing out of the test, and engine frames, which let the board's
// own timer fire. The board takes bots from the population's list and points from the Snake
// components, so a test changes those and then lets a refresh happen.
constexpr double kFrame = 1.0 / 60.0;
const core::Rgba kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const core::Rgba kGrey{0.5f, 0.5f, 0.5f, 1.0f};

using Bots = std::vector<std::pair<std::string, int>>;

// A snake object with the name and points the board reads and none of the snake's behaviour.
core::GameObject& QuietSnake(core::Engine& e, const std::string& name, int points) {
    // The object is only created here. Board and AddBots place it themselves, while the spawn
    // template further down returns it as it is.
    core::GameObject& root = e.Create("Snake");
    Snake& s = root.AddComponent<Snake>();
    // Switched off before the object is placed, so the snake's own code does not run and the
    // points stay as the test set them.
    s.SetEnabled(false);
    s.snakeName = name;
    s.points = points;
    return root;
}

// The controller (switched off, so no match starts), the population with its bot names, a player's
// snake of 300 points and the board with ten rows. Nothing has run until the first frame.
class Board {
public:
    Board() {
        // A fixed seed makes the engine's draws repeat from run to run, so a test that waits for
        // both ends of a range gives the same result every time.
        engine.random().Seed(11);
        core::GameObject& flow = engine.Create("GameManager");
        gm = &flow.AddComponent<GameManager>();
        gm->SetEnabled(false);
        engine.Place(flow);
        gm->Claim(core::Keep::Latest);  // a switched-off component is not woken, so it claims here
        core::GameObject& p = engine.Create("Population");
        population = &p.AddComponent<Population>();
        // The placeholder rows take their names from this list, and the pattern in the placeholder
        // test names the same three.
        population->boatSnakeName = {"Ann", "Bob", "Cy"};
        engine.Place(p);
        player = &QuietSnake(engine, "You", 300);
        engine.Place(*player);
        core::GameObject& b = engine.Create("ScoreBoard");
        board = &b.AddComponent<ScoreBoard>();
        // Rows are added from the top down, so index i is rank i + 1 and index 9 is the tenth and
        // last row.
        for (int i = 0; i < 10; ++i) board->scoreText.push_back(&engine.Create("Row", &b).AddComponent<core::Label>());
        board->playerSnake = player;
        engine.Place(b);
    }

    void AddBots(const Bots& bots) {
        for (const auto& [name, points] : bots) {
            core::GameObject& o = QuietSnake(engine, name, points);
            engine.Place(o);
            // The order given by the test is kept, and the tie cases depend on it: bots with equal
            // points stay in list order on the board.
            population->snakes.emplace_back(&o);
        }
    }
    Snake& PlayerSnake() { return *player->GetComponent<Snake>(); }
    const std::string& Text(std::size_t i) const { return board->scoreText[i]->text; }
    const core::Rgba& Color(std::size_t i) const { return board->scoreText[i]->color; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const core::Label* row : board->scoreText) out.push_back(row->text);
        return out;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Runs `s` seconds of game time at the current time scale.
    void Seconds(double s) {
        // A frame moves game time on by kFrame times the scale, so one second takes 60 frames at
        // scale 1 and 120 at scale 0.5. Rounding keeps a quotient just under a whole number from
        // losing a frame. The scale must not be zero.
        Frames(static_cast<int>(std::lround(s / (kFrame * engine.clock().timeScale))));
    }

    core::Engine engine;
    GameManager* gm = nullptr;
    Population* population = nullptr;
    // Points at the first player's snake only. Nothing renews it after a removal or a respawn, so
    // from then on the handles in the board and the controller are the ones to read.
    core::GameObject* player = nullptr;
    ScoreBoard* board = nullptr;
};

// The number in `text` matched by the first group of `pattern`, or -1 when it does not match.
int Number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    // The whole text has to match, spaces included. A mismatch gives -1, which lies below every
    // lower bound the tests use, so a badly formed row fails the range check too.
    return std::regex_match(text, m, std::regex(pattern)) ? std::stoi(m[1].str()) : -1;
}

TEST(ScoreBoard, LiveRowsRankThePlayerAmongTheBots) {
    struct Case {
        const char* name;
        // In population order, which need not be the order of points. When a name occurs twice the
        // earlier entry counts, even with fewer points: Ann's 500 stays and her 1500 is dropped.
        Bots bots;
        int playerPoints;
        std::vector<std::string> rows;  // rows 0.. that the refresh writes
        // Counted from 0, so the rank expected in the controller is one more.
        std::size_t playerRow;
    };
    // Bots in the top three rows carry no number, while the player's row has one at any rank. At
    // equal points the player goes below the bot, wherever that bot stands in the list. The long
    // tie has 21 bots because common std::sort implementations happen to keep equal items in order
    // in short ranges, so a short list might not reveal an unstable sort.
    const Case cases[] = {
        {"player first", {{"Ann", 500}, {"Bob", 400}}, 900, {"1  You   900", "Ann   500", "Bob   400"}, 0},
        {"player second", {{"Bob", 400}, {"Ann", 1000}}, 900, {"Ann   1000", "2  You   900", "Bob   400"}, 1},
        {"fourth bot numbered",
         {{"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}},
         300,
         {"A   900", "B   800", "C   700", "4  D   600", "5  You   300"},
         4},
        {"tied with a bot above", {{"Ann", 900}, {"Bob", 1000}}, 900, {"Bob   1000", "Ann   900", "3  You   900"}, 2},
        {"tied with a bot below", {{"Bob", 100}, {"Ann", 900}}, 900, {"Ann   900", "2  You   900", "Bob   100"}, 1},
        {"bots tied keep list order",
         {{"Cy", 700}, {"Ann", 700}, {"Bob", 700}, {"Dee", 700}},
         100,
         {"Cy   700", "Ann   700", "Bob   700", "4  Dee   700", "5  You   100"},
         4},
        {"many bots tied keep list order",
         {{"B0", 700}, {"B1", 700}, {"B2", 700}, {"B3", 700}, {"B4", 700}, {"B5", 700}, {"B6", 700},
          {"B7", 700}, {"B8", 700}, {"B9", 700}, {"B10", 700}, {"B11", 700}, {"B12", 700}, {"B13", 700},
          {"B14", 700}, {"B15", 700}, {"B16", 700}, {"B17", 700}, {"B18", 700}, {"B19", 700}, {"Top", 800}},
         900,
         {"1  You   900", "Top   800", "B0   700", "4  B1   700", "5  B2   700", "6  B3   700", "7  B4   700",
          "8  B5   700", "9  B6   700", "10  B7   700"},
         0},
        {"duplicate name: the first stays",
         {{"Ann", 500}, {"Bob", 700}, {"Ann", 1500}},
         300,
         {"Bob   700", "Ann   500", "3  You   300"},
         2},
    };
    for (const Case& k : cases) {
        Board b;
        b.AddBots(k.bots);
        b.PlayerSnake().points = k.playerPoints;
        // The frame starts the board and draws the placeholder rows. The refresh is then called
        // directly, because the timer would not fire before three seconds.
        b.Frames(1);
        b.board->UpdateScoreBoard();
        for (std::size_t i = 0; i < k.rows.size(); ++i) {
            EXPECT_EQ(b.Text(i), k.rows[i]) << k.name << ", row " << i;
            // Grey has to be written as well as green: the placeholder leaves row 9 green, and in
            // the long tie case that row becomes a bot's.
            EXPECT_EQ(b.Color(i), i == k.playerRow ? kGreen : kGrey) << k.name << ", row " << i;
        }
        EXPECT_EQ(b.gm->playerRank, static_cast<int>(k.playerRow) + 1) << k.name;
    }
}

TEST(ScoreBoard, PlayerPastTheNinthRowGetsAFreshInventedRankAtEveryRefresh) {
    // Nine bots put the player tenth; twelve push them below the board, and the three weakest bots
    // with them (only the nine best bots are ranked against the player).
    for (const int botCount : {9, 12}) {
        Board b;
        Bots bots;
        // Points rise with the index, so the list runs from worst to best and the board has to
        // reverse it.
        for (int i = 0; i < botCount; ++i) bots.emplace_back("B" + std::to_string(i), 1000 + 100 * i);
        b.AddBots(bots);
        b.PlayerSnake().points = 300;
        b.Frames(1);
        int lowest = 99, highest = 0;
        // With eleven possible ranks, equally likely, 300 draws miss a given end about four times
        // in ten million million.
        for (int n = 0; n < 300; ++n) {
            b.board->UpdateScoreBoard();
            const int rank = Number(b.Text(9), R"((\d+)  You   300)");
            ASSERT_GE(rank, 10) << botCount << ": " << b.Text(9);
            ASSERT_LE(rank, 20) << botCount;
            ASSERT_EQ(b.gm->playerRank, rank) << botCount;
            lowest = std::min(lowest, rank);
            highest = std::max(highest, rank);
        }
        EXPECT_EQ(lowest, 10) << botCount;
        EXPECT_EQ(highest, 20) << botCount;
        EXPECT_EQ(b.Color(9), kGreen);
        const int best = 1000 + 100 * (botCount - 1);
        EXPECT_EQ(b.Text(0), "B" + std::to_string(botCount - 1) + "   " + std::to_string(best));
        // The ninth best bot is eight steps of 100 below the best. With twelve bots the best is
        // B11 at 2100 and row 8 reads B3 at 1300, so B0 to B2 are left out.
        EXPECT_EQ(b.Text(8), "9  B" + std::to_string(botCount - 9) + "   " + std::to_string(best - 800));
        for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(b.Color(i), kGrey) << i;
    }
}

TEST(ScoreBoard, PlaceholderRowsUntilTheFirstRefresh) {
    Board b;
    // A live bot that must not show yet: its name is outside the pattern and its points are above
    // the placeholder's highest.
    b.AddBots({{"Zed", 5000}});
    b.Frames(1);
    const std::string names = "(?:Ann|Bob|Cy)";
    for (std::size_t i = 0; i < 3; ++i) {
        // Placeholder rows have two spaces before the points where live rows have three, so the
        // pattern also tells which of the two fills wrote the row.
        const int points = Number(b.Text(i), names + R"(  (\d+))");
        EXPECT_GE(points, 500) << b.Text(i);
        EXPECT_LE(points, 1999) << b.Text(i);
        EXPECT_EQ(b.Color(i), kGrey) << i;
    }
    for (std::size_t i = 3; i < 9; ++i) {
        const int points = Number(b.Text(i), std::to_string(i + 1) + " " + names + R"(  (\d+))");
        EXPECT_GE(points, 500) << b.Text(i);
        EXPECT_LE(points, 1999) << b.Text(i);
        EXPECT_EQ(b.Color(i), kGrey) << i;
    }
    const int rank = Number(b.Text(9), R"((\d+) You  300)");
    EXPECT_GE(rank, 10) << b.Text(9);
    EXPECT_LE(rank, 20) << b.Text(9);
    EXPECT_EQ(b.Color(9), kGreen);
    EXPECT_EQ(b.gm->playerRank, 0) << "the placeholder rank is not the player's";

    const std::vector<std::string> placeholder = b.Texts();
    // With the frame already run this makes 175 frames, about 2.92 s, just short of the first
    // refresh.
    b.Seconds(2.9);
    EXPECT_EQ(b.Texts(), placeholder) << "no refresh in the first three seconds";

    // Both ends of every range turn up over enough fills, in the unnumbered rows and the numbered.
    int low[2] = {9999, 9999}, high[2] = {0, 0}, lowRank = 99, highRank = 0;
    // The three unnumbered rows get 9000 draws over 1500 values. Even if all are equally likely, a
    // given end is missed about once in 400 runs, so this check leans on the fixed seed.
    for (int n = 0; n < 3000; ++n) {
        b.board->PrintDummyScore();
        for (std::size_t i = 0; i < 9; ++i) {
            // The points follow the last space: "4 Ann  700" gives 700.
            const int points = std::stoi(b.Text(i).substr(b.Text(i).rfind(' ') + 1));
            // The comparison serves as the index: 0 for the unnumbered rows 0 to 2, 1 for the
            // numbered rows 3 to 8.
            low[i >= 3] = std::min(low[i >= 3], points);
            high[i >= 3] = std::max(high[i >= 3], points);
        }
        // std::stoi stops at the first character that is not a digit, so "14 You  300" gives 14.
        const int r = std::stoi(b.Text(9));
        lowRank = std::min(lowRank, r);
        highRank = std::max(highRank, r);
    }
    for (int k : {0, 1}) {
        EXPECT_EQ(low[k], 500) << k;
        EXPECT_EQ(high[k], 1999) << k;
    }
    EXPECT_EQ(lowRank, 10);
    EXPECT_EQ(highRank, 20);
}

TEST(ScoreBoard, FewerThanNineBotsRewriteOnlyTheirRowsAndThePlayers) {
    Board b;
    b.AddBots({{"Ann", 900}, {"Bob", 800}, {"Cy", 700}, {"Dee", 600}, {"Eve", 500}});
    b.PlayerSnake().points = 650;
    b.Frames(1);
    const std::vector<std::string> placeholder = b.Texts();
    b.board->UpdateScoreBoard();
    const std::vector<std::string> live = {"Ann   900", "Bob   800", "Cy   700", "4  You   650", "5  Dee   600",
                                           "6  Eve   500"};
    for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(b.Text(i), live[i]) << i;
    // Five bots and the player fill rows 0 to 5. Rows 6 to 9 are not cleared, so the board shows
    // the player twice, live in row 3 and as a placeholder in row 9.
    for (std::size_t i = live.size(); i < 10; ++i) EXPECT_EQ(b.Text(i), placeholder[i]) << i;
    EXPECT_EQ(b.Color(9), kGreen) << "the placeholder's player row keeps its colour";
    EXPECT_EQ(b.gm->playerRank, 4);
}

TEST(ScoreBoard, RefreshesFirstAtThreeSecondsThenEveryFifthOfASecondOfGameTime) {
    // The half scale tells game time from real time: the same 2.9 s takes 174 frames at scale 1
    // and 348 at 0.5.
    for (const float scale : {1.0f, 0.5f}) {
        Board b;
        b.engine.SetTimeScale(scale);
        b.AddBots({{"Ann", 900}});
        b.Frames(1);
        // Every refresh rewrites row 0, so a marker put there after each frame counts them.
        int refreshes = 0;
        auto run = [&](double seconds) {
            const int frames = static_cast<int>(std::lround(seconds / (kFrame * scale)));
            for (int i = 0; i < frames; ++i) {
                // The marker is set before the frame because the refresh happens inside it.
                // Refreshes are at least twelve frames apart, so one frame cannot hide two of
                // them.
                b.board->scoreText[0]->text = "marker";
                b.Frames(1);
                refreshes += b.Text(0) != "marker";
            }
        };
        // Each stop lies well away from a refresh time, so rounding in the summed frame times
        // cannot move a refresh across it.
        run(2.9);
        EXPECT_EQ(refreshes, 0) << scale;
        run(0.2);  // game time 3.1 s
        EXPECT_EQ(refreshes, 1) << scale;
        run(1.0);  // 4.1 s: 3.2, 3.4, 3.6, 3.8 and 4.0 on top
        EXPECT_EQ(refreshes, 6) << scale;
        EXPECT_TRUE(b.board->IsInvoking("UpdateScoreBoard"));
    }
}

TEST(ScoreBoard, FreezesWhileThePlayerIsDeadOrGoneAndResumesWithTheNextPlayer) {
    enum class Stop { Dead, Removed };
    for (const Stop stop : {Stop::Dead, Stop::Removed}) {
        Board b;
        b.AddBots({{"Ann", 900}, {"Bob", 200}});
        b.Seconds(3.1);
        ASSERT_EQ(b.Text(1), "2  You   300");
        ASSERT_EQ(b.gm->playerRank, 2);

        if (stop == Stop::Dead) {
            b.gm->isDie = true;
            b.PlayerSnake().points = 1000;  // the board ignores the dead snake's points until a continue
        } else {
            b.engine.Remove(*b.player);
        }
        b.Frames(1);
        // Bob's new points would put him on top at the next refresh, so unchanged texts show that
        // none took place, not merely that the scores stood still.
        b.population->snakes[1]->GetComponent<Snake>()->points = 2000;
        const std::vector<std::string> frozen = b.Texts();
        b.Seconds(1.0);
        EXPECT_EQ(b.Texts(), frozen) << static_cast<int>(stop);
        EXPECT_EQ(b.gm->playerRank, 2) << static_cast<int>(stop);

        // A continue clears the death; a respawn registers a new snake through the population.
        b.gm->isDie = false;
        if (stop == Stop::Removed) {
            // The template leaves the name and points blank, so the "You" and the 150 expected
            // below have to come from the spawn.
            b.population->snakeObjectTemplate = [](core::Engine& e) -> core::GameObject& {
                return QuietSnake(e, "", 0);
            };
            b.population->SpawnPlayerSnack(150);
            ASSERT_EQ(b.board->playerSnake.get(), b.gm->playerSnake.get());
        }
        // Longer than the fifth of a second between refreshes, so at least one falls inside it.
        b.Seconds(0.25);
        const int points = stop == Stop::Dead ? 1000 : 150;
        EXPECT_EQ(b.Text(0), "Bob   2000") << static_cast<int>(stop);
        // After a continue the order is Bob 2000, You 1000, Ann 900, which is row 1. After a
        // respawn with 150 points the player is below Ann, in row 2.
        EXPECT_EQ(b.Text(stop == Stop::Dead ? 1 : 2), std::to_string(stop == Stop::Dead ? 2 : 3) + "  You   " +
                                                          std::to_string(points))
            << static_cast<int>(stop);
    }
}

TEST(ScoreBoard, ABoardThatStartsAfterThePlayersDeathNeverRefreshes) {
    Board b;
    b.AddBots({{"Ann", 900}});
    // Set before the first frame, because that is when the board starts and decides whether to
    // schedule its refresh.
    b.gm->isDie = true;
    b.Frames(1);
    EXPECT_GE(Number(b.Text(9), R"((\d+) You  300)"), 10) << "the placeholder rows are drawn";
    EXPECT_FALSE(b.board->IsInvoking("UpdateScoreBoard"));
    const std::vector<std::string> placeholder = b.Texts();
    // Clearing the death is not enough here: no refresh was scheduled, unlike in the freeze test,
    // where the timer was already running. Four seconds go past the time of the first refresh.
    b.gm->isDie = false;
    b.Seconds(4.0);
    EXPECT_EQ(b.Texts(), placeholder);
}

TEST(ScoreBoard, InspectListsTheRowsAndTheRank) {
    // This has to come before the Board below is built. It also needs boards from earlier tests in
    // the same process to have gone from the inspection.
    EXPECT_TRUE(ScoreBoard::Inspect().is_null()) << "no board, no section";
    Board b;
    b.AddBots({{"Ann", 900}});
    b.Frames(1);
    b.board->UpdateScoreBoard();
    const nlohmann::json j = ScoreBoard::Inspect();
    // All ten rows are listed, although the refresh wrote only two of them.
    ASSERT_EQ(j["rows"].size(), 10u);
    EXPECT_EQ(j["rows"][0]["text"], "Ann   900");
    EXPECT_EQ(j["rows"][1]["text"], "2  You   300");
    EXPECT_EQ(j["rows"][1]["color"], nlohmann::json({0.0, 1.0, 0.0, 1.0}));
    EXPECT_EQ(j["rows"][0]["color"], nlohmann::json({0.5, 0.5, 0.5, 1.0}));
    EXPECT_EQ(j["playerRank"], 2);
}

}  // namespace
