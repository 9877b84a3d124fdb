// The match controller (game_manager.h). In this file, in order: the match's life (start,
// play, game over, restarts, the player's effects and skin), continue offers, the pause, and
// menus and links.
#include "flow/game_manager.h"

#include <limits>
#include <string>

#include "ads/ad_requests.h"
#include "ads/r_manager.h"
#include "ads/show_toast.h"
#include "core/catalogue.h"
#include "bots/population.h"
#include "flow/the_game_controller.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "presentation/ability_manager.h"
#include "presentation/camera_manager.h"
#include "presentation/shop_manager.h"
#include "presentation/sound_manager.h"
#include "snakes/piece.h"
#include "snakes/simple_joystick.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"

using core::SetActive;

namespace {

// What an advert's end does to the live match controller; nothing while there is none.
class MatchAdOutcomes final : public ads::AdOutcomes {
public:
    void Log(const std::string& line) override {
        if (GameManager* gm = GameManager::instance) gm->engine().log().Line(line);
    }

    void Rewarded() override {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        // A continue only while the player still waits on the continue screen for this advert: one
        // that pays after a coin continue, the game-over screen or a new match would bring a second
        // snake, so it is paid like any reward that no continue waits for.
        if (gm->isResumeGame && gm->isWatchVideoToRespawn) {
            gm->WatchVideoToRespawn();
            return;
        }
        if (gm->isClaimClick) gm->GetClaimIntoDoubleReward();
        else if (AbilityManager::instance) AbilityManager::instance->WatchVideoToGetCoin();
        // Both show the bank; during play the coin label counts the match's coins.
        if (gm->InGameCanvas && gm->InGameCanvas->activeSelf()) gm->ShowMatchCoins();
    }

    void RewardedFailed() override {
        if (GameManager* gm = GameManager::instance) {
            gm->isClaimClick = false;
            gm->isResumeGame = false;
        }
    }

    void InterstitialClosed() override {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        if (gm->pressHome) {
            gm->pressHome = false;
            gm->engine().LoadScene(gm->engine().activeSceneName());
        } else if (gm->pressRestart) {
            gm->RestartGameFromGameOver();
        }
    }
};

MatchAdOutcomes matchAdOutcomes;

}  // namespace

void GameManager::Awake() {
    Claim(core::Keep::Latest);
    const std::pair<const char*, void (GameManager::*)()> operations[] = {
        {"OnPlayButton", &GameManager::OnPlayButton},
        {"OnGameOverPlayButton", &GameManager::OnGameOverPlayButton},
        {"RestartGame", &GameManager::RestartGame},
        {"CoinToRespawn", &GameManager::CoinToRespawn},
        {"ClickWatchVideoToRespawn", &GameManager::ClickWatchVideoToRespawn},
        {"ClickClaimIntoDouble", &GameManager::ClickClaimIntoDouble},
        {"OpenAbilityPanel", &GameManager::OpenAbilityPanel},
        {"CloseAbilityPanel", &GameManager::CloseAbilityPanel},
        {"OpenShopPanel", &GameManager::OpenShopPanel},
        {"CloseShopPanel", &GameManager::CloseShopPanel},
        {"OpenSettingPanel", &GameManager::OpenSettingPanel},
        {"CloseSettingPanel", &GameManager::CloseSettingPanel},
        {"OpenPrivacyPolicy", &GameManager::OpenPrivacyPolicy},
        {"OpenTermsAndCondition", &GameManager::OpenTermsAndCondition},
        {"OpenMoreGames", &GameManager::OpenMoreGames},
        {"OpenRateUs", &GameManager::OpenRateUs},
        {"OpenQuitDialog", &GameManager::OpenQuitDialog},
        {"CloseQuitDialog", &GameManager::CloseQuitDialog},
        {"Quit", &GameManager::Quit},
        {"Resume", &GameManager::Resume},
        {"PauseHome", &GameManager::PauseHome},
    };
    for (const auto& [name, operation] : operations) {
        engine().BindAction(std::string("GameManager.") + name, *this, [this, op = operation] { (this->*op)(); });
    }
    engine().BindAction("GameManager.Pause", *this, [this] { Pause(); });
    ads::SetOutcomes(&matchAdOutcomes);
}

void GameManager::OnDestroy() {
    // The pause belongs to this scene's match; the next scene runs.
    if (pauseCanvas && pauseCanvas->activeSelf()) engine().SetPaused(false);
}

void GameManager::SetLabel(const core::Ref<core::Label>& label, int value) {
    if (core::Label* l = label.get()) l->text = std::to_string(value);
}

void GameManager::ShowCoinCount(int value, bool bank) {
    SetLabel(_totalCoin_text, value);
    if (_totalCoin_caption) _totalCoin_caption->text = bank ? coinBankCaption : coinMatchCaption;
}

void GameManager::ShowCoinBank() {
    const int bank = TheGameController::GetTotalCoin();
    ShowCoinCount(bank, true);
    // Every change of the bank on screen comes through here, so the coin continue's look follows it:
    // a dull button with its price in red while the bank is short.
    const bool tooFew = bank < coinToRespawnAmount;
    if (coinRespawn_Btn) coinRespawn_Btn->dimmed = tooFew;
    if (coinRespawnText) coinRespawnText->color = tooFew ? kShortPriceColor : coinPriceColor_;
}

void GameManager::ShowMatchCoins() { ShowCoinCount(_inGameCoinCounter, false); }

// Twice the match's coins, never less than 100: what the game-over label announces and the advert pays.
int GameManager::DoubledReward() const {
    const int doubled = core::AddSaturated(_inGameCoinCounter, _inGameCoinCounter);
    return doubled > 100 ? doubled : 100;
}

// Every load of the game scene: the review count, the showcase snake and the coin bank.
void GameManager::Start() {
    auto& prefs = engine().prefs();
    const int starts = prefs.GetIntWithin("Review", 0, kReviewEvery - 1) + 1;
    inAppReviewCounter = starts;
    prefs.SetInt("Review", starts);
    if (inAppReviewCounter == kReviewEvery) {
        prefs.SetInt("Review", 0);
        // Owned here, so a return to the menu before the store answers ends the request.
        if (R_Manager::instance) StartRoutine(R_Manager::instance->RequestReview());
    }
    if (core::GameObject* showcase = playerSnake.get()) showcase->SetActive(true);
    if (coinRespawnText) coinPriceColor_ = coinRespawnText->color;
    ShowCoinBank();
    // A phone leaves an app through the system, never from the menu.
    if (engine().services().IsMobile()) SetActive(quit_Btn, false);
}

int GameManager::DeathsSinceInterstitial() const {
    return engine().prefs().GetIntWithin("adscount", 0, std::numeric_limits<int>::max());
}

void GameManager::OnPlayButton() {
    Population* population = Population::instance;
    if (population) population->spawnCircleLenght = kArenaRadius;
    if (core::GameObject* showcase = playerSnake.get()) showcase->SetActive(false);
    ShowCoinCount(0, false);
    SetActive(InGameJoystickCanvas, true);
    SetActive(mainMenuCanvas, false);
    SetActive(InGameCanvas, true);
    if (population) population->SpawnPopulation();
    if (FoodManager::instance) FoodManager::instance->SpawnAllFood();
    if (PowerManager::instance) PowerManager::instance->SpawnAllPowers();
    if (population) population->SpawnPlayerSnack(300);
    isDie = false;
    isResumeGame = false;
}

void GameManager::UpdateCoinInGamePlay() {
    _inGameCoinCounter = core::AddSaturated(_inGameCoinCounter, power_table::kCoinValue);
    ShowMatchCoins();
}

void GameManager::OnGameOver_Event() {
    isResumeGame = false;
    auto& prefs = engine().prefs();
    const int deaths = core::AddSaturated(DeathsSinceInterstitial(), 1);
    leveladscounter = deaths;
    prefs.SetInt("adscount", deaths);
    coinToRespawnAmount += 100;

    SetActive(doOrDieCanvas, true);
    SetLabel(coinRespawnText, coinToRespawnAmount);
    SetLabel(doOrDieRankText, playerRank);
    SetLabel(doOrDieCoinText, _inGameCoinCounter);
    SetLabel(doOrDieWeightText, Snake::player ? Snake::player->points : 0);
    ShowCoinBank();

    SetActive(InGameJoystickCanvas, false);
    if (CameraManager* camera = CameraManager::instance) {
        camera->DisableEffect();
        camera->isOnPower = false;
    }
    SetActive(InGameCanvas, false);
    StartRoutine(waitforTimeroff());
}

core::Routine GameManager::waitforTimeroff() {
    if (core::Image* bar = _progressBar.get()) {
        bar->SetFillAmount(1.0f);
        const std::uint32_t match = match_;
        // The tween belongs to the bar's object, so it goes with the bar; the controller may go first.
        engine().tweens().Value(
            bar->object(), 1.0f, 0.0f, 5.0f, [bar](float v) { bar->SetFillAmount(v); },
            [self = core::Ref<GameManager>(this), match] {
                if (GameManager* gm = self.get()) gm->OnCountdownBarEmpty(match);
            });
    }
    // The digits step on real time and stop at "1"; the bar alone decides, two seconds later.
    for (const char* digit : {"4", "3", "2", "1"}) {
        if (_timerText) _timerText->text = digit;
        co_await WaitForRealSeconds(1.0f);
    }
}

void GameManager::OnCountdownBarEmpty(std::uint32_t match) {
    if (match != match_) return;
    // An advert continue still unpaid ends with the offer; a continue taken keeps the match going,
    // which the game-over screen itself checks.
    if (isWatchVideoToRespawn) isResumeGame = false;
    AfterDoOrDiePanel();
}

void GameManager::AfterDoOrDiePanel() {
    if (isResumeGame) return;
    coinToRespawnAmount = 0;
    SetActive(doOrDieCanvas, false);
    ShowCoinBank();

    SetLabel(GameOverCoinText, _inGameCoinCounter);
    SetLabel(GameOverLenghtText, Snake::player ? Snake::player->points : 0);
    SetLabel(gameOverKillText, totalKill);
    SetLabel(GamoverRankText, playerRank);
    if (GameOverClaimDoubleText) GameOverClaimDoubleText->text = "X " + std::to_string(DoubledReward());

    if (CameraManager::instance) CameraManager::instance->isOnPower = false;
    SetActive(gameOverCanvas, true);
    if (AbilityManager::instance) AbilityManager::instance->CheckPowerAtGameOver();
    SetActive(InGameJoystickCanvas, false);
    SetActive(InGameCanvas, false);
    ads::PreloadInterstitials();
}

void GameManager::OnGameOverPlayButton() {
    pressRestart = false;
    SetActive(gameOverCanvas, false);
    const bool due = DeathsSinceInterstitial() > 2;
    if (due && (engine().services().InternetReachable() || CheckAdLoadInterstitial())) {
        pressHome = true;
        ads::ShowInterstitialAd();
        return;
    }
    engine().LoadScene(engine().activeSceneName());
}

void GameManager::RestartGame() {
    pressHome = false;
    if (DeathsSinceInterstitial() > 2 && CheckAdLoadInterstitial()) {
        pressRestart = true;
        ads::ShowInterstitialAd();
        return;
    }
    RestartGameFromGameOver();
}

void GameManager::RestartGameFromGameOver() {
    ++match_;
    pressHome = false;
    pressRestart = false;
    isClaimClick = false;
    isDie = false;
    totalKill = 0;

    SetActive(gameOverCanvas, false);
    SetActive(InGameJoystickCanvas, true);
    if (watchVideoToRespawn_Btn) watchVideoToRespawn_Btn->interactable = true;
    if (claimIntoDouble_Btn) claimIntoDouble_Btn->interactable = true;
    SetActive(InGameCanvas, true);
    if (Population::instance) Population::instance->SpawnPlayerSnack(300);
    ResetPlayerEffects();
    _inGameCoinCounter = 0;
    ShowCoinCount(0, false);
}

void GameManager::ResetPlayerEffects() {
    foodPickupDistance = power_table::kReach.normal;
    SetActive(_magnetPowerProgress, false);
    SetActive(_fiveXPowerProgress, false);
    fiveXPowerValue = power_table::kScoreFactor.normal;
    SetActive(_visibilityPowerProgress, false);

    if (core::Camera* cam = engine().mainCamera()) cam->orthographicSize = kRespawnViewSize;
    if (CameraManager* camera = CameraManager::instance) {
        camera->DisableEffect();
        camera->isOnPower = false;
    }

    SetActive(_accelarationPowerProgress, false);
    if (core::GameObject* player = playerSnake.get()) {
        if (Snake* snake = player->GetComponent<Snake>()) snake->speed = power_table::kSpeed.normal;
    }
    if (SimpleJoystick::instance) SimpleJoystick::instance->ResetData();
}

void GameManager::UpdateSnakeColor() {
    core::GameObject* target = playerSnake.get();
    ShopManager* shop = ShopManager::instance;
    if (!target || !shop) return;
    Snake* snake = target->GetComponent<Snake>();
    if (!snake) return;
    if (SpriteTemplates* skin = shop->SelectedTemplate()) snake->spriteTemplate = skin;
    for (std::size_t i = 1; i < snake->snakePieces.size(); ++i) {
        snake->body->piece(i).SetColorBasedOnTemplate();
    }
    if (snake->SnakeHead) snake->SnakeHead->SetColorBasedOnTemplate();
}

bool GameManager::CheckAdLoad() {
    auto& prefs = engine().prefs();
    if (prefs.GetInt("G.R.A") == 1) return true;
    if (prefs.GetInt("U.R.A") == 1) return true;
    return ads::NetworkIRewardedAvailable();
}

bool GameManager::CheckAdLoadInterstitial() {
    auto& prefs = engine().prefs();
    return prefs.GetInt("G.I.A") == 1 || prefs.GetInt("U.I.A") == 1 || prefs.GetInt("I.I.A") == 1;
}

// ---- continue offers ----

void GameManager::CoinToRespawn() {
    const int bank = TheGameController::GetTotalCoin();
    if (bank < coinToRespawnAmount) {
        if (ShowToast::instance) ShowToast::instance->showToastOnUiThread(core::TrC("continue", "Not enough coins!"));
        return;
    }
    TheGameController::SetTotalCoin(bank - coinToRespawnAmount);
    isResumeGame = true;
    Respawn();
}

// Both continues bring the player back the same way, with the points the dead snake had.
void GameManager::Respawn() {
    isWatchVideoToRespawn = false;
    isDie = false;
    SetActive(doOrDieCanvas, false);
    SetActive(InGameJoystickCanvas, true);
    SetActive(InGameCanvas, true);
    if (Population::instance) Population::instance->SpawnPlayerSnack(Snake::player ? Snake::player->points : 300);
    ShowMatchCoins();
    ResetPlayerEffects();
}

bool GameManager::OfferAdvert() {
    if (CheckAdLoad()) return true;
    if (AbilityManager::instance) SetActive(AbilityManager::instance->networkDialog, true);
    return false;
}

void GameManager::ClickWatchVideoToRespawn() {
    if (!OfferAdvert()) return;
    isResumeGame = true;
    isWatchVideoToRespawn = true;
    if (watchVideoToRespawn_Btn) watchVideoToRespawn_Btn->interactable = false;
    ads::ShowRewardedAd();
}

// Leaves isResumeGame as it is: true, since the request set it.
void GameManager::WatchVideoToRespawn() { Respawn(); }

void GameManager::ClickClaimIntoDouble() {
    if (!OfferAdvert()) return;
    isClaimClick = true;
    if (claimIntoDouble_Btn) claimIntoDouble_Btn->interactable = false;
    ads::ShowRewardedAd();
}

void GameManager::GetClaimIntoDoubleReward() {
    // Paid once: a later advert on the same screen (the upgrades' coin video) pays its own reward.
    isClaimClick = false;
    TheGameController::SetTotalCoin(core::AddSaturated(TheGameController::GetTotalCoin(), DoubledReward()));
    ShowCoinBank();
}

// ---- the pause ----

bool GameManager::Pause() {
    // Only play pauses; a scene reload already asked for (Home) must not be held up.
    if (!pauseCanvas || engine().paused() || engine().loadPending()) return false;
    if (!InGameCanvas || !InGameCanvas->activeInHierarchy()) return false;
    SetLabel(pauseWeightText, Snake::player ? Snake::player->points : 0);
    SetLabel(pauseRankText, playerRank);
    SetLabel(pauseCoinText, _inGameCoinCounter);
    SetActive(pauseCanvas, true);
    engine().SetPaused(true);
    if (SoundManager::instance) SoundManager::instance->PauseMusic(true);
    return true;
}

void GameManager::Resume() {
    SetActive(pauseCanvas, false);
    engine().SetPaused(false);
    if (SoundManager::instance) SoundManager::instance->PauseMusic(false);
}

// The match ends where it stood: its coins are banked already, and the menu comes from a reload
// as it always does.
void GameManager::PauseHome() {
    Resume();
    engine().LoadScene(engine().activeSceneName());
}

// ---- menus and links ----

void GameManager::OpenAbilityPanel() {
    SetActive(_abilityPanel, true);
    SetActive(mainMenuCanvas, false);
}

void GameManager::CloseAbilityPanel() {
    // The panel spends coins, so the menu's label is refreshed on the way out.
    ShowCoinBank();
    SetActive(_abilityPanel, false);
    SetActive(mainMenuCanvas, true);
}

void GameManager::OpenShopPanel() {
    SetActive(_shopPanel, true);
    SetActive(mainMenuCanvas, false);
}

void GameManager::CloseShopPanel() {
    SetActive(_shopPanel, false);
    SetActive(mainMenuCanvas, true);
}

void GameManager::OpenSettingPanel() {
    SetActive(_settingPanel, true);
    SetActive(mainMenuCanvas, false);
}

void GameManager::CloseSettingPanel() {
    SetActive(_settingPanel, false);
    SetActive(mainMenuCanvas, true);
}

void GameManager::OpenPage(const std::string& address) {
    const auto translated = translatedPages.find({address, core::Translator::Code()});
    engine().services().OpenUrl(translated != translatedPages.end() ? translated->second : address);
}

void GameManager::OpenPrivacyPolicy() { OpenPage(privacyPolicyAddress); }
void GameManager::OpenTermsAndCondition() { OpenPage(termsAddress); }
void GameManager::OpenMoreGames() { OpenPage(moreGamesAddress); }
void GameManager::OpenRateUs() { OpenPage(rateUsAddress); }

void GameManager::OpenQuitDialog() { SetActive(quitDialog, true); }

void GameManager::CloseQuitDialog() { SetActive(quitDialog, false); }

// Every write is already on disk, so leaving needs no saving first.
void GameManager::Quit() { engine().RequestQuit(); }
