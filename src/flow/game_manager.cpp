#include "flow/game_manager.h"

#include <string>

#include "bots/population.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "presentation/shop_manager.h"
#include "snakes/piece.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"

void GameManager::Awake() {
    instance = this;
    engine().BindAction("GameManager.OnPlayButton", *this, [this] { OnPlayButton(); });
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Until the menu exists the scene opens straight into a match.
void GameManager::Start() { OnPlayButton(); }

void GameManager::OnPlayButton() {
    Population* population = Population::instance;
    if (population) population->spawnCircleLenght = 400.0f;
    if (core::GameObject* showcase = playerSnake.get()) showcase->SetActive(false);
    if (InGameJoystickCanvas) InGameJoystickCanvas->SetActive(true);
    if (mainMenuCanvas) mainMenuCanvas->SetActive(false);
    if (InGameCanvas) InGameCanvas->SetActive(true);
    if (population) population->SpawnPopulation();
    if (FoodManager::instance) FoodManager::instance->SpawnAllFood();
    if (PowerManager::instance) PowerManager::instance->SpawnAllPowers();
    if (population) population->SpawnPlayerSnack(300);
    isDie = false;
    isResumeGame = false;
}

void GameManager::UpdateCoinInGamePlay() {
    _inGameCoinCounter += 5;
    if (_totalCoin_text) _totalCoin_text->text = std::to_string(_inGameCoinCounter);
}

// Until the continue offer exists a death simply brings the player back.
void GameManager::OnGameOver_Event() {
    if (Population::instance) Population::instance->SpawnPlayerSnack(300);
    isDie = false;
}

bool GameManager::CheckAdLoad() { return false; }

bool GameManager::CheckAdLoadInterstitial() { return false; }

void GameManager::UpdateSnakeColor() {
    core::GameObject* target = playerSnake.get();
    ShopManager* shop = ShopManager::instance;
    if (!target || !shop) return;
    Snake* snake = target->GetComponent<Snake>();
    if (!snake) return;
    if (SpriteTemplates* skin = shop->SelectedTemplate()) snake->spriteTemplate = skin;
    for (std::size_t i = 1; i < snake->snakePieces.size(); ++i) {
        if (auto* piece = snake->snakePieces[i]->GetComponent<Piece>()) piece->SetColorBasedOnTemplate();
    }
    if (snake->SnakeHead) snake->SnakeHead->SetColorBasedOnTemplate();
}
