#pragma once
// The in-match leaderboard: ten HUD rows listing the longest snakes, the player's in green, and the
// player's rank that the continue and game-over panels show.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/ui.h"

class Snake;

// Name → points in the order names were first added. A name already present keeps its first value,
// so of two bots sharing a name only the first is ranked. It is only ever cleared and refilled, so
// insertion order is all the order it needs.
class NamePoints {
public:
    using Entry = std::pair<std::string, int>;

    // Adds the entry unless the name is already there; true when it was added.
    bool Add(const std::string& name, int points);
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

class ScoreBoard : public core::Singleton<ScoreBoard> {
public:
    static constexpr core::Rgba kPlayerColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr core::Rgba kOtherColor{0.5f, 0.5f, 0.5f, 1.0f};

    core::ObjectRef playerSnake;         // written by the population at every spawn of the player
    std::vector<core::Label*> scoreText;  // ten rows, top to bottom
    NamePoints dist;                      // every listed bot, by name
    NamePoints dummy;                     // what the rows show: the best nine bots and the player
    core::GameObject* scoreCard = nullptr;

    // One refresh; runs every 0.2 s from 3 s after the scene starts.
    void UpdateScoreBoard();
    // Ranks `dist` with the player and rewrites the rows that have an entry.
    void PrintScore();
    // Random rows to show until the first refresh.
    void PrintDummyScore();

    // The rows' texts and colours and the player's rank, for the automation dump; null without a board.
    static nlohmann::json Inspect();

protected:
    void Awake() override;
    void Start() override;

private:
    // The live Snake on `playerSnake`, or null when there is none.
    Snake* PlayerSnake() const;
    std::string RandomBotName();
};
