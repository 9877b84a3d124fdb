#pragma once
// The one long-lived object of the game: it writes the first-run defaults, keeps the screen awake
// and offers typed class-level accessors for the player's progress in the preference store.

#include "core/engine.h"
#include "core/singleton.h"

class TheGameController : public core::Singleton<TheGameController> {
public:

    // The getters read the store into the range the game can use (core::PreferenceStore::GetIntWithin):
    // coins and prices 0 and up, levels 0 to 8, durations 0 to 39 s, settings 0 or 1. The skin, ground
    // and food numbers are checked where the lists they index are known.

    static int GetTotalCoin();
    static void SetTotalCoin(int coin);
    static int GetMagnetUpgradePrize();
    static void SetMagnetUpgradePrize(int val);
    static int GetFiveXUpgradePrize();
    static void SetFiveXUpgradePrize(int val);
    static int GetVisibilityUpgradePrize();
    static void SetVisibilityUpgradePrize(int val);
    static int GetAccelarationUpgradePrize();
    static void SetAccelarationUpgradePrize(int val);
    static int GetMagnetUpgradeValue();
    static void SetMagnetUpgradeValue(int val);
    static int GetFiveXUpgradeValue();
    static void SetFiveXUpgradeValue(int val);
    static int GetVisibilityUpgradeValue();
    static void SetVisibilityUpgradeValue(int val);
    static int GetAccelarationUpgradeValue();
    static void SetAccelarationUpgradeValue(int val);
    static float GetMagnetTime();
    static void SetMagnetTime(float magnetTime);
    static float GetFiveXTime();
    static void SetFiveXTime(float fiveXTime);
    static float GetVisibilityTime();
    static void SetVisibilityTime(float visibilityTime);
    // Stored under "AccelaratorTime", unlike the other accelerator keys.
    static float GetAccelarationTime();
    static void SetAccelarationTime(float acclarationTime);
    static int GetSound();
    static void SetSound(int val);
    static int GetVibration();
    static void SetVibration(int val);
    static int GetCurrentSnake();
    static void SetCurrentSnake(int snakeId);
    // "PremiumSnake" followed by the id in decimal; setting always writes 1 (owned).
    static int GetPremiumSnake(int snakId);
    static void SetPremiumSnake(int snakeId);
    static int GetCurrentBackground();
    static void SetCurrentBackground(int id);
    static int GetCurrentFood();
    static void SetCurrentFood(int foodId);

protected:
    void Awake() override;
    void Start() override;
};
