/*
 * Keeps the player's progress in the preference store under string keys and fills in the first-run
 * values. The accessors hold no copy of their own: a getter reads the store at the time of the
 * call and a setter hands its value straight over, so they need no live object. Coins, prices,
 * levels, durations and settings are read through small helpers that fix the allowed range. The
 * object itself matters only at startup, where Awake settles which copy stays and Start, in that
 * copy alone, writes the defaults once.
 */
#include "flow/the_game_controller.h"

#include <limits>

#include "flow/power_table.h"

namespace {
core::PreferenceStore& Store() { return core::PlayerPrefs::Get(); }

// As the upper end of a range this excludes nothing an int can hold, so Count's range rules out
// negative values only.
constexpr int kMost = std::numeric_limits<int>::max();

int Count(const char* key) { return Store().GetIntWithin(key, 0, kMost); }
int Level(const char* key) { return Store().GetIntWithin(key, 0, power_table::kTopLevel); }
// The upper end is the duration at the top upgrade level: 15 + 3 × 8 = 39 seconds. It follows the
// power table, so raising the top level or the step there widens this range too.
float Seconds(const char* key) { return Store().GetFloatWithin(key, 0.0f, power_table::kLongestSeconds); }
int Switch(const char* key) { return Store().GetIntWithin(key, 0, 1); }
}  // namespace

int TheGameController::GetTotalCoin() { return Count("Coins"); }
// Like the other setters, this stores the number as given; the range is applied when the getter
// reads it back.
void TheGameController::SetTotalCoin(int coin) { Store().SetInt("Coins", coin); }
int TheGameController::GetMagnetUpgradePrize() { return Count("MagnetUpgradePrize"); }
void TheGameController::SetMagnetUpgradePrize(int val) { Store().SetInt("MagnetUpgradePrize", val); }
int TheGameController::GetFiveXUpgradePrize() { return Count("FiveXUpgradePrize"); }
void TheGameController::SetFiveXUpgradePrize(int val) { Store().SetInt("FiveXUpgradePrize", val); }
int TheGameController::GetVisibilityUpgradePrize() { return Count("VisibilityUpgradePrize"); }
void TheGameController::SetVisibilityUpgradePrize(int val) { Store().SetInt("VisibilityUpgradePrize", val); }
int TheGameController::GetAccelarationUpgradePrize() { return Count("AccelarationUpgradePrize"); }
void TheGameController::SetAccelarationUpgradePrize(int val) { Store().SetInt("AccelarationUpgradePrize", val); }
int TheGameController::GetMagnetUpgradeValue() { return Level("MagnetUpgradeValue"); }
void TheGameController::SetMagnetUpgradeValue(int val) { Store().SetInt("MagnetUpgradeValue", val); }
int TheGameController::GetFiveXUpgradeValue() { return Level("FiveXUpgradeValue"); }
void TheGameController::SetFiveXUpgradeValue(int val) { Store().SetInt("FiveXUpgradeValue", val); }
int TheGameController::GetVisibilityUpgradeValue() { return Level("VisibilityUpgradeValue"); }
void TheGameController::SetVisibilityUpgradeValue(int val) { Store().SetInt("VisibilityUpgradeValue", val); }
int TheGameController::GetAccelarationUpgradeValue() { return Level("AccelarationUpgradeValue"); }
void TheGameController::SetAccelarationUpgradeValue(int val) { Store().SetInt("AccelarationUpgradeValue", val); }
float TheGameController::GetMagnetTime() { return Seconds("MagnetTime"); }
void TheGameController::SetMagnetTime(float magnetTime) { Store().SetFloat("MagnetTime", magnetTime); }
float TheGameController::GetFiveXTime() { return Seconds("FiveXTime"); }
void TheGameController::SetFiveXTime(float fiveXTime) { Store().SetFloat("FiveXTime", fiveXTime); }
float TheGameController::GetVisibilityTime() { return Seconds("VisibilityTime"); }
void TheGameController::SetVisibilityTime(float visibilityTime) { Store().SetFloat("VisibilityTime", visibilityTime); }
float TheGameController::GetAccelarationTime() { return Seconds("AccelaratorTime"); }
void TheGameController::SetAccelarationTime(float acclarationTime) { Store().SetFloat("AccelaratorTime", acclarationTime); }
int TheGameController::GetSound() { return Switch("Sound"); }
void TheGameController::SetSound(int val) { Store().SetInt("Sound", val); }
int TheGameController::GetVibration() { return Switch("Vibration"); }
void TheGameController::SetVibration(int val) { Store().SetInt("Vibration", val); }
int TheGameController::GetCurrentSnake() { return Store().GetInt("CurrentSnake"); }
void TheGameController::SetCurrentSnake(int snakeId) { Store().SetInt("CurrentSnake", snakeId); }
int TheGameController::GetPremiumSnake(int snakId) { return Store().GetInt("PremiumSnake" + std::to_string(snakId)); }
// Each id has a key of its own, so marking 12 writes "PremiumSnake12" and leaves the other ids as
// they were.
void TheGameController::SetPremiumSnake(int snakeId) { Store().SetInt("PremiumSnake" + std::to_string(snakeId), 1); }
int TheGameController::GetCurrentBackground() { return Store().GetInt("CurrentBG"); }
void TheGameController::SetCurrentBackground(int id) { Store().SetInt("CurrentBG", id); }
int TheGameController::GetCurrentFood() { return Store().GetInt("CurrentFood"); }
void TheGameController::SetCurrentFood(int foodId) { Store().SetInt("CurrentFood", foodId); }

void TheGameController::Awake() {
    // Surviving scene loads is what lets a second copy turn up beside this one, the case the claim
    // below settles.
    object().KeepAliveAcrossLoads();
    // The first copy always wins; one brought in by a later load of its scene goes.
    Claim(core::Keep::First);
    // A copy that loses the claim gets here too, but it only repeats the same setting.
    engine().services().SetScreenNeverSleeps(true);
}

void TheGameController::Start() {
    // A copy on its way out must not rewrite anything.
    if (instance != this) return;
    auto& prefs = Store();
    // Without this check each launch would put prices and durations back to their first figures,
    // undoing what upgrades had stored.
    if (prefs.GetInt("GameStartFirstTime") != 0) return;
    prefs.SetInt("GameStartFirstTime", 1);
    // Prices and durations are those of level 0: 100 + 100 × 0 = 100 coins and 15 + 3 × 0 = 15
    // seconds. Levels and coins are not written here.
    prefs.SetInt("MagnetUpgradePrize", power_table::kFirstPrice);
    prefs.SetInt("AccelarationUpgradePrize", power_table::kFirstPrice);
    prefs.SetInt("FiveXUpgradePrize", power_table::kFirstPrice);
    prefs.SetInt("VisibilityUpgradePrize", power_table::kFirstPrice);
    prefs.SetFloat("MagnetTime", power_table::kSeconds);
    prefs.SetFloat("FiveXTime", power_table::kSeconds);
    prefs.SetFloat("VisibilityTime", power_table::kSeconds);
    // This must be the key GetAccelarationTime reads, or the starting duration would not reach it.
    prefs.SetFloat("AccelaratorTime", power_table::kSeconds);
    prefs.SetInt("Sound", 1);
    prefs.SetInt("Vibration", 1);
}
