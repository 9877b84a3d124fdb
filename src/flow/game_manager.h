#pragma once
// The match controller: drives a match through its screens (menu, play, the continue offer, game
// over), counts the match's coins and game-scene starts, and holds the values the subsystems share.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/ui.h"
#include "flow/power_table.h"

class GameManager : public core::Singleton<GameManager> {
public:
    core::ObjectRef playerSnake;  // the showcase snake until the first match starts
    // The screens' objects are scene objects like any other, so they are held by checked handles:
    // one the scene has removed reads as missing, as one the scene data left out does.
    core::ObjectRef mainMenuCanvas;
    core::ObjectRef InGameCanvas;
    core::ObjectRef InGameJoystickCanvas;
    core::ObjectRef gameOverCanvas;
    core::ObjectRef doOrDieCanvas;
    core::ObjectRef coinHolder;
    core::Ref<core::Label> InGameLenghtText;
    core::Ref<core::Label> GameOverLenghtText;
    core::Ref<core::Label> GameOverCoinText;
    core::Ref<core::Label> GameOverClaimDoubleText;
    core::Ref<core::Label> GamoverRankText;
    core::Ref<core::Label> doOrDieWeightText;
    core::Ref<core::Label> doOrDieRankText;
    core::Ref<core::Label> doOrDieCoinText;
    core::Ref<core::Label> coinRespawnText;
    core::Ref<core::Button> watchVideoToRespawn_Btn;
    core::Ref<core::Button> claimIntoDouble_Btn;
    core::Ref<core::Label> gameOverKillText;
    int totalKill = 0;
    bool isDie = false;
    bool isResumeGame = false;
    bool isWatchVideoToRespawn = false;
    bool isClaimClick = false;
    float foodPickupDistance = power_table::kReach.normal;
    int fiveXPowerValue = power_table::kScoreFactor.normal;
    core::ObjectRef _magnetPowerProgress;
    core::ObjectRef _fiveXPowerProgress;
    core::ObjectRef _visibilityPowerProgress;
    core::ObjectRef _accelarationPowerProgress;
    core::ObjectRef _abilityPanel;
    core::ObjectRef _shopPanel;
    core::ObjectRef _settingPanel;
    // Desktop only: the menu's QUIT button and the "Quit?" dialog it opens (a phone has neither).
    core::ObjectRef quit_Btn;
    core::ObjectRef quitDialog;
    core::Ref<core::Label> _inGameCoinCounter_text;
    core::Ref<core::Label> _totalCoin_text;
    // Says which count the coin label holds, the bank or the match's coins, in these words.
    core::Ref<core::Label> _totalCoin_caption;
    std::string coinBankCaption = "BANK", coinMatchCaption = "THIS MATCH";
    int _inGameCoinCounter = 0;
    int leveladscounter = 0;
    int inAppReviewCounter = 0;
    int playerRank = 0;
    core::Ref<core::Label> _timerText;
    core::Ref<core::Image> _progressBar;
    int coinToRespawnAmount = 0;
    bool pressHome = false;
    bool pressRestart = false;
    // The continue screen's coin button: it looks unaffordable while the bank is short of the price.
    core::Ref<core::Button> coinRespawn_Btn;
    // The "Paused" card and the figures of the match it shows.
    core::ObjectRef pauseCanvas;
    core::Ref<core::Label> pauseWeightText;
    core::Ref<core::Label> pauseRankText;
    core::Ref<core::Label> pauseCoinText;

    // The four outside pages (build settings); opened as they stand, or in the language the game
    // shows where the page has a translation.
    std::string privacyPolicyAddress, termsAddress, moreGamesAddress, rateUsAddress;
    std::map<std::pair<std::string, std::string>, std::string> translatedPages;  // (address, language) -> address

    // Match lifecycle.
    void OnPlayButton();
    void UpdateCoinInGamePlay();
    void OnGameOver_Event();
    core::Routine waitforTimeroff();
    core::WaitRealSeconds WaitForRealSeconds(float waitTime) const { return core::WaitRealSeconds{waitTime}; }
    void AfterDoOrDiePanel();
    void OnGameOverPlayButton();
    void RestartGame();
    void RestartGameFromGameOver();
    void UpdateSnakeColor();
    bool CheckAdLoad();
    bool CheckAdLoadInterstitial();

    // Continue offers and the doubled reward.
    void CoinToRespawn();
    void ClickWatchVideoToRespawn();
    void WatchVideoToRespawn();
    void ClickClaimIntoDouble();
    void GetClaimIntoDoubleReward();

    // Menus and links.
    void OpenAbilityPanel();
    void CloseAbilityPanel();
    void OpenShopPanel();
    void CloseShopPanel();
    void OpenSettingPanel();
    void CloseSettingPanel();
    void OpenPrivacyPolicy();
    void OpenTermsAndCondition();
    void OpenMoreGames();
    void OpenRateUs();

    // The coin label shows the bank; the panels that spend or earn coins call it too.
    void ShowCoinBank();
    // The coin label shows the match's coins, as it does while a match is played.
    void ShowMatchCoins();

    // The pause of a match being played: no game frame runs until Resume, or PauseHome goes back to
    // the menu. Pause is also what the platform calls when the player looks away (the window lost
    // focus, the browser tab was hidden); it does nothing outside play, so the continue offer and
    // the game-over screen keep their own keys. True when it paused the match.
    bool Pause();
    void Resume();
    void PauseHome();

    // Leaving the game (desktop): the "Quit?" dialog, and the quit itself.
    void OpenQuitDialog();
    void CloseQuitDialog();
    void Quit();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Every this many starts of the game scene ask for the store's review prompt.
    static constexpr int kReviewEvery = 11;
    // The arena radius of a match, written over the scene data's at every match start.
    static constexpr float kArenaRadius = 400.0f;
    // The camera's view size after a continue or a restart, from which the zoom eases again. It
    // is fixed here, whatever size the camera data gives the camera before the first match.
    static constexpr float kRespawnViewSize = 30.0f;

    void ResetPlayerEffects();
    void Respawn();
    void OpenPage(const std::string& address);
    // True when a rewarded advert can be asked for; otherwise opens the no-advert dialog.
    bool OfferAdvert();
    // The bar-empty decision of a countdown begun in match `match`.
    void OnCountdownBarEmpty(std::uint32_t match);
    int DoubledReward() const;
    // "adscount", never below 0; raising it stops at the 32-bit limit.
    int DeathsSinceInterstitial() const;
    static void SetLabel(const core::Ref<core::Label>& label, int value);
    // The coin label and its caption: the bank, or the match's coins.
    void ShowCoinCount(int value, bool bank);

    // Counts restarts from the game-over screen: a countdown from before the latest restart
    // belongs to a finished match and must not end the new one.
    std::uint32_t match_ = 0;
    // The coin continue's price as the screen draws it, and in red while the bank cannot pay it.
    core::Rgba coinPriceColor_{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr core::Rgba kShortPriceColor{1.0f, 0.42f, 0.38f, 1.0f};
};
