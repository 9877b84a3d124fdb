#pragma once
// The match controller: the values the subsystems share during a match.

#include "core/engine.h"
#include "core/ui.h"

class GameManager : public core::Component {
public:
    static inline GameManager* instance = nullptr;

    core::ObjectRef playerSnake;  // the showcase snake until the first match starts
    core::GameObject* mainMenuCanvas = nullptr;
    core::GameObject* InGameCanvas = nullptr;
    core::GameObject* InGameJoystickCanvas = nullptr;
    int totalKill = 0;
    bool isDie = false;
    float foodPickupDistance = 15.0f;
    int fiveXPowerValue = 5;
    core::GameObject* _magnetPowerProgress = nullptr;
    core::GameObject* _fiveXPowerProgress = nullptr;
    core::GameObject* _visibilityPowerProgress = nullptr;
    core::GameObject* _accelarationPowerProgress = nullptr;
    int _inGameCoinCounter = 0;
    core::Label* _totalCoin_text = nullptr;
    int playerRank = 0;
    bool isResumeGame = false;
    bool isClaimClick = false;
    bool pressHome = false;
    bool pressRestart = false;

    void OnPlayButton();
    void UpdateCoinInGamePlay();
    void OnGameOver_Event();
    bool CheckAdLoad();
    bool CheckAdLoadInterstitial();
    void UpdateSnakeColor();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
