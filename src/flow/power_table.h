#pragma once
// What each power does, in one place: the value it changes while it runs, how long it runs and
// what an upgrade adds. The snake starts a power, its timer bar ends it, the match flow resets it on
// a respawn, the camera zooms by it, the progress store writes its first-run durations and prices
// and the upgrades panel sells longer ones: all of them read the figures here.
//
// Nothing here depends on the rest of the game, so any folder may include it.

#include <string_view>

namespace power_table {

// The names a power-up reports to the snake that takes it; the arena data lists power-ups by them.
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kMagnet = "Magnet";
inline constexpr std::string_view kFiveX = "5x";
inline constexpr std::string_view kAccelarator = "Accelarator";
inline constexpr std::string_view kVisibility = "Visibility";

// A value that one power changes for as long as it runs.
template <class T>
struct Effect {
    T normal;   // without the power: at the start, when its bar runs out and on every respawn
    T powered;  // while it runs; taking it again does not stack
};

// Magnet: how near a head must come to take food or a power-up. Every snake shares the reach, so
// the player's magnet lets the bots reach as far.
inline constexpr Effect<float> kReach{15.0f, 30.0f};
// 5x: the player's points per unit of food; a bot always gains one per unit.
inline constexpr Effect<int> kScoreFactor{5, 25};
// Accelarator: the player's forward speed in units per second; every snake starts at the normal one.
inline constexpr Effect<float> kSpeed{30.0f, 45.0f};
// Visibility: the view size the camera adds to its base for each unit of the player's scale.
inline constexpr Effect<float> kZoom{1.0f, 20.0f};
// Coin: banked at once, so it has no bar; the match's own coin count rises by as much.
inline constexpr int kCoinValue = 5;

// The four timed powers share their durations and upgrades: at upgrade level L a power lasts
// kSeconds + kUpgradeSeconds × L, and its next upgrade costs kFirstPrice + kPriceStep × L coins.
inline constexpr float kSeconds = 15.0f;
inline constexpr float kUpgradeSeconds = 3.0f;
inline constexpr int kTopLevel = 8;
inline constexpr float kLongestSeconds = kSeconds + kUpgradeSeconds * kTopLevel;
inline constexpr int kFirstPrice = 100;
inline constexpr int kPriceStep = 100;

}  // namespace power_table
