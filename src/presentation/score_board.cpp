#include "presentation/score_board.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bots/population.h"
#include "core/catalogue.h"
#include "core/ui_layout.h"
#include "flow/game_manager.h"
#include "snakes/snake.h"

bool NamePoints::Add(const std::string& name, int points) {
    for (const Entry& e : entries_) {
        if (e.first == name) return false;
    }
    entries_.emplace_back(name, points);
    return true;
}

namespace {

// Most points first; equal points keep their order, which is how a bot tied with the player stays
// above them.
std::vector<NamePoints::Entry> Ranked(const NamePoints& map) {
    std::vector<NamePoints::Entry> out = map.entries();
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

}  // namespace

void ScoreBoard::Awake() { Claim(core::Keep::Latest); }

void ScoreBoard::Start() {
    PrintDummyScore();
    if (GameManager::instance && GameManager::instance->isDie) {
        // A board that comes up after the player's death stays on its placeholder rows.
        StopAllRoutines();
        return;
    }
    InvokeRepeating("UpdateScoreBoard", [this] { UpdateScoreBoard(); }, 3.0f, 0.2f);
}

Snake* ScoreBoard::PlayerSnake() const {
    core::GameObject* o = playerSnake.get();
    return o ? o->GetComponent<Snake>() : nullptr;
}

std::string ScoreBoard::RandomBotName() {
    const Population* population = Population::instance;
    if (!population || population->boatSnakeName.empty()) return std::string();
    const auto& names = population->boatSnakeName;
    return names[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(names.size())))];
}

void ScoreBoard::PrintDummyScore() {
    core::Random& random = engine().random();
    const Snake* player = PlayerSnake();
    const std::size_t last = scoreText.empty() ? 0 : scoreText.size() - 1;
    for (std::size_t i = 0; i < scoreText.size(); ++i) {
        core::Label* row = scoreText[i];
        if (!row) continue;
        if (i < 3) {
            row->color = kOtherColor;
            std::string name = RandomBotName();
            row->text = name + "  " + std::to_string(random.Range(500, 2000));
        } else if (i == last) {
            row->color = kPlayerColor;
            // Without a player's snake there is nothing true to put in its row, so it keeps its text.
            if (!player) continue;
            row->text = std::to_string(random.Range(10, 21)) + " " + core::Tr(player->snakeName) + "  " +
                        std::to_string(player->points);
        } else {
            row->color = kOtherColor;
            std::string name = RandomBotName();
            row->text = std::to_string(i + 1) + " " + name + "  " + std::to_string(random.Range(500, 2000));
        }
    }
}

void ScoreBoard::UpdateScoreBoard() {
    if (!PlayerSnake() || (GameManager::instance && GameManager::instance->isDie)) return;
    dist.Clear();
    dummy.Clear();
    if (const Population* population = Population::instance) {
        for (const core::ObjectRef& ref : population->snakes) {
            core::GameObject* o = ref.get();
            const Snake* bot = o ? o->GetComponent<Snake>() : nullptr;
            if (bot) dist.Add(bot->snakeName, bot->points);
        }
    }
    PrintScore();
}

void ScoreBoard::PrintScore() {
    const Snake* player = PlayerSnake();
    if (!player) return;
    const std::vector<NamePoints::Entry> bots = Ranked(dist);
    for (std::size_t k = 0; k < bots.size() && k < 9; ++k) dummy.Add(bots[k].first, bots[k].second);
    dummy.Add(player->snakeName, player->points);

    std::vector<NamePoints::Entry> shown = Ranked(dummy);
    if (shown.size() > 10) shown.resize(10);
    GameManager* gm = GameManager::instance;
    for (std::size_t i = 0; i < shown.size() && i < scoreText.size(); ++i) {
        core::Label* row = scoreText[i];
        if (!row) continue;
        const auto& [name, points] = shown[i];
        const bool isPlayer = points == player->points && name == player->snakeName;
        // The player's own name ("You") is a text of the game's; the bots' names are names.
        const std::string tail = (isPlayer ? core::Tr(name) : name) + "   " + std::to_string(points);
        const std::string number = std::to_string(i + 1);
        if (isPlayer) {
            // Drawn for every player row but kept only in the tenth: past the ninth row the board
            // does not know the real rank, so it makes one up.
            const int invented = engine().random().Range(10, 21);
            if (gm) gm->playerRank = invented;
            row->color = kPlayerColor;
            if (i == 9) {
                row->text = std::to_string(invented) + "  " + tail;
            } else {
                if (gm) gm->playerRank = static_cast<int>(i) + 1;
                row->text = number + "  " + tail;
            }
        } else {
            row->color = kOtherColor;
            row->text = i < 3 ? tail : number + "  " + tail;
        }
    }
}

nlohmann::json ScoreBoard::Inspect() {
    const ScoreBoard* board = instance;
    if (!board) return nlohmann::json();
    nlohmann::json rows = nlohmann::json::array();
    for (const core::Label* row : board->scoreText) {
        if (!row) {
            rows.push_back(nullptr);
            continue;
        }
        // Where the row lies and how tall its letters are drawn, in screen pixels, so a test can
        // tell whether a small screen still shows it readably.
        const core::Vec2 screen = row->engine().input().screenSize;
        const core::Rect r = core::WidgetRect(*row, screen);
        const core::Canvas* canvas = core::CanvasOf(*row);
        const float k = canvas ? core::CanvasScale(*canvas, screen) : 1.0f;
        rows.push_back({{"text", row->text},
                        {"color", {row->color.r, row->color.g, row->color.b, row->color.a}},
                        {"rect", {r.x, r.y, r.w, r.h}},
                        {"fontSize", row->fontSize * k}});
    }
    nlohmann::json rank = GameManager::instance ? nlohmann::json(GameManager::instance->playerRank) : nlohmann::json();
    return nlohmann::json{{"rows", rows}, {"playerRank", rank}};
}
