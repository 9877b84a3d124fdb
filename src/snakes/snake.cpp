/*
 * Turns a snake's points into its length, scale and speed, and carries it through eating,
 * power-ups, sprinting and death. Each frame Update floors the points, derives length and scale
 * from them and picks the speed multiplier, which the head component uses to move. On a deadly
 * contact the head calls DeathRoutine, which sets dieing, strips the tags, leaves pellets, asks
 * for a replacement and starts the fade coroutine. That coroutine ends by removing the object, and
 * OnDestroy then lets the shared player reference take a final copy.
 */
#include "snakes/snake.h"

#include <cmath>
#include <cstdio>

#include "bots/ai.h"
#include "bots/population.h"
#include "core/ui.h"
#include "flow/game_manager.h"
#include "flow/power_table.h"
#include "flow/the_game_controller.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "presentation/camera_manager.h"
#include "presentation/power_progress.h"
#include "presentation/shop_manager.h"
#include "presentation/sound_manager.h"
#include "snakes/piece.h"
#include "snakes/simple_joystick.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"

namespace {

// Deaths farther than this from the camera leave no pellets and skip the fade.
constexpr float kDeathViewDistance = 250.0f;
constexpr float kScoreTextLift = 1.0f;

CameraManager* MainCameraManager(core::Engine& engine) {
    core::Camera* cam = engine.mainCamera();
    return cam ? cam->object().GetComponent<CameraManager>() : nullptr;
}

bool NearMainCamera(core::Engine& engine, const core::Vec3& position) {
    core::Camera* cam = engine.mainCamera();
    if (!cam) return true;  // without a camera everything counts as seen
    return glm::distance(position, cam->object().position()) <= kDeathViewDistance;
}

void Play(core::AudioSource* source) {
    if (source) source->Play();
}

void StartBar(core::GameObject* bar) {
    if (!bar) return;
    bar->SetActive(true);
    if (auto* progress = bar->GetComponent<PowerProgress>(); progress && progress->_Progress) {
        progress->_Progress->SetFillAmount(1.0f);
    }
}

}  // namespace

void PlayerSnakeRef::Copy(const Snake& from, Record& to) {
    to.points = from.points;
    to.snakeId = from.snakeId;
    to.snakeName = from.snakeName;
    to.speed = from.speed;
    to.dieing = from.dieing;
}

// Each read through the arrow first copies the live snake into last_ and returns that one record.
// A kept pointer therefore shows the values of the latest read, not of the current moment.
const PlayerSnakeRef::Record* PlayerSnakeRef::operator->() const {
    if (live_) Copy(*live_, last_);
    return &last_;
}

void PlayerSnakeRef::Set(Snake& snake) {
    live_ = &snake;
    held_ = true;
    Copy(snake, last_);
}

// Every snake calls this from OnDestroy, bots too, so anything but the held snake is ignored. The
// check also matters when a new player snake has called Set before the old one is destroyed: the
// new pointer must stay.
void PlayerSnakeRef::Release(const Snake& snake) {
    if (live_ != &snake) return;
    Copy(snake, last_);
    live_ = nullptr;
}

void Snake::VibrateIfAllowed(core::Engine& engine) {
    if (TheGameController::GetVibration() == 1 && engine.services().IsMobile()) engine.services().Vibrate(50);
}

void Snake::Awake() {
    GetARandomTemplate();
    // A clone placed late in a frame is drawn once before its head's first frame.
    if (SnakeHead) SnakeHead->SetColorBasedOnTemplate();
}

void Snake::Start() {
    speed = power_table::kSpeed.normal;
    // Saved before the first ControlSprint, which sets speedMultiplier to 1 whenever the snake is
    // not sprinting. The starting value, 2 by default, is the sprint factor.
    originalSpeedMultiplier = speedMultiplier;
    if (body) snakePieces = SnakePieces(SnakeHead->object(), *body);
    isPlayer = SnakeHead->IsPlayer;
    if (isPlayer) player.Set(*this);
    StartRoutine(consumeSnakeIfSprint());
}

void Snake::OnDestroy() { player.Release(*this); }

void Snake::Update() {
    ControlSnakeLenght();
    ControlSnakeScale();
    ControlSprint();
}

// Integer steps, coarser as points grow: 300 points give 100 / 20 + 20 = 25 pieces, 2000 give 110
// and 4000 give 176. From 10000 on the count is fixed at 300.
int Snake::PartsForPoints(int p) {
    if (p < 2000) return (p - 200) / 20 + 20;
    if (p < 4000) return (p - 2000) / 30 + 110;
    if (p < 7000) return (p - 4000) / 45 + 176;
    if (p < 10000) return (p - 7000) / 50 + 242;
    return 300;
}

void Snake::ControlSnakeLenght() {
    // Undoes a sprint drain below the starting 300, so a snake at the floor can go on sprinting
    // without shrinking further.
    if (points < startingPoints) points = startingPoints;
    snakeParts = PartsForPoints(points);
    const auto count = static_cast<int>(snakePieces.size());
    // A dying snake grows no more: a piece added after the fade would be visible and deadly.
    if (count < snakeParts && !dieing) StartRoutine(waitsnackPart());
    if (count > snakeParts) RemovePart();
}

core::Routine Snake::waitsnackPart() {
    co_await core::WaitSeconds{0.001f};
    AddNewPart();
}

void Snake::AddNewPart() {
    // Checked again because the snake may have begun to die during the wait in waitsnackPart.
    if (dieing || !body) return;
    body->AddPiece();
}

void Snake::RemovePart() {
    if (body) body->RemoveLast();
}

void Snake::ControlSnakeScale() {
    // 300 points give 0.04 * 1 + 0.75 = 0.79, the default referenceScale, and the cap of 2.5 is
    // reached at 13125 points. The step is limited to the whole gap, so a frame longer than a
    // second cannot overshoot.
    const float target = scaleOffset * (static_cast<float>(points) / static_cast<float>(pointsForScale)) + 0.75f;
    if (target <= 2.5f) referenceScale = referenceScale + (target - referenceScale) * std::min(deltaTime(), 1.0f);
    else referenceScale = 2.5f;
}

void Snake::ControlSprint() {
    if (!isPlayer) {
        speedMultiplier = aiModule && aiModule->sprint ? originalSpeedMultiplier : 1;
        return;
    }
    SimpleJoystick* stick = SimpleJoystick::instance;
    if (!stick) {
        speedMultiplier = 1;
        return;
    }
    CameraManager* cam = MainCameraManager(engine());
    if (stick->isSprint) {
        speedMultiplier = originalSpeedMultiplier;
        if (cam) cam->EnableEffect();
    } else {
        speedMultiplier = 1;
        if (cam) cam->DisableEffect();
    }
}

core::Routine Snake::consumeSnakeIfSprint() {
    for (;;) {
        // Checked twice a second, so sprinting costs the player about 6 points a second. Bots
        // sprint for free.
        if (speedMultiplier != 1 && isPlayer) points -= 3;
        co_await core::WaitSeconds{0.5f};
    }
}

void Snake::ControlGlow(core::SpriteRenderer* glowEffect) {
    if (!glowEffect) return;
    glowEffect->color.a = GlowAlpha(glowEffect->color.a);
}

Snake::GlowCourse Snake::Glow() const {
    float target = 0.0f;
    float rate = 2.0f;
    // After the player's death the glow goes out at 4 per second, a full fade in a quarter second;
    // otherwise it needs half a second.
    if (isPlayer && GameManager::instance && GameManager::instance->isDie) {
        rate = 4.0f;
    } else {
        target = speedMultiplier != 1 ? 1.0f : 0.0f;
    }
    return {target, rate * deltaTime()};
}

void Snake::GetARandomTemplate() {
    ShopManager* shop = ShopManager::instance;
    if (!shop || shop->_snakeTemplates.empty()) return;
    const auto& templates = shop->_snakeTemplates;
    const int count = static_cast<int>(templates.size());
    int k = 0;
    if (isPlayer || (aiModule && aiModule->isDummyPlayer)) {
        k = shop->SelectedSkin();
    } else if (count > 1) {
        // Bots never wear the player's skin; with a single skin everyone wears it.
        do {
            k = engine().random().Range(0, count);
        } while (k == shop->SelectedSkin());
    }
    core::GameObject* skinObject = templates[static_cast<std::size_t>(k)];
    if (auto* skin = skinObject ? skinObject->GetComponent<SpriteTemplates>() : nullptr) spriteTemplate = skin;
}

std::string Snake::ScoreText(float value) {
    char text[32];
    // Seven significant digits without trailing zeros: 5 gives "+ 5" and 2.5 gives "+ 2.5".
    std::snprintf(text, sizeof text, "+ %.7g", static_cast<double>(value));
    return text;
}

void Snake::FoodCount(float foodVal) {
    GameManager* gm = GameManager::instance;
    if (isPlayer && gm && !gm->isDie) {
        if (SoundManager::instance) Play(SoundManager::instance->pickupSource);
        const float value = static_cast<float>(gm->fiveXPowerValue) * foodVal;
        points = core::AddSaturated(points, core::RoundHalfEven(value));
        ShowScoreText(value);
        return;
    }
    points = core::AddSaturated(points, core::RoundHalfEven(foodVal));
}

void Snake::ShowScoreText(float value) {
    if (!scoreTextEffect) return;
    // The text rises from the head, a little above the body so it is drawn over it.
    const core::Vec3 at = SnakeHead->object().position() + core::Vec3(0.0f, kScoreTextLift, 0.0f);
    core::GameObject& text = engine().Instantiate(scoreTextEffect, at, core::Identity());
    if (auto* mesh = text.GetComponent<core::TextMesh>()) mesh->text = ScoreText(value);
    text.SetActive(true);
    const core::Vec3 to{engine().random().Range(at.x - 15.0f, at.x + 15.0f), at.y, at.z + 10.0f};
    // The callback runs half a second later, when the snake may be gone, so it captures the engine
    // and a reference to the text rather than this. The text may have gone as well, hence the
    // check on ref.get().
    core::Engine& e = engine();
    core::ObjectRef ref(&text);
    e.tweens().MovePosition(text, to, 0.5f, [&e, ref] {
        if (core::GameObject* o = ref.get()) e.Remove(*o);
    });
}

void Snake::PowerCount(const std::string& powerName) {
    if (!isPlayer) return;
    GameManager* gm = GameManager::instance;
    namespace pt = power_table;
    const bool known = powerName == pt::kCoin || powerName == pt::kMagnet || powerName == pt::kFiveX ||
                       powerName == pt::kAccelarator || powerName == pt::kVisibility;
    if (!known || !gm) return;
    if (SoundManager::instance) Play(SoundManager::instance->powerPickSource);
    if (powerName == pt::kCoin) {
        TheGameController::SetTotalCoin(core::AddSaturated(TheGameController::GetTotalCoin(), pt::kCoinValue));
        gm->UpdateCoinInGamePlay();
    } else if (powerName == pt::kMagnet) {
        gm->foodPickupDistance = pt::kReach.powered;
        StartBar(gm->_magnetPowerProgress.get());
    } else if (powerName == pt::kFiveX) {
        StartBar(gm->_fiveXPowerProgress.get());
        gm->fiveXPowerValue = pt::kScoreFactor.powered;
    } else if (powerName == pt::kAccelarator) {
        StartBar(gm->_accelarationPowerProgress.get());
        speed = pt::kSpeed.powered;
    } else {
        StartBar(gm->_visibilityPowerProgress.get());
        if (CameraManager* cam = MainCameraManager(engine())) cam->isOnPower = true;
    }
}

// Everything from 2000 up shares the last band, so a 9000-point snake is followed by one of at
// most 5000.
int Snake::ReplacementPoints(int p, core::Random& random) {
    // A snake dying with exactly 1000 points counts with the band above.
    if (p < 1000) return random.Range(250, 1000);
    if (p < 2000) return random.Range(1000, 2000);
    return random.Range(2000, 5000);
}

void Snake::DeathRoutine() {
    // Several contacts in one step can each call this; the flag lets the first through, so
    // pellets, replacement and fade come once.
    if (dieing) return;
    dieing = true;
    core::GameObject& head = SnakeHead->object();
    // SnakeHead::OnTriggerEnter reacts to the tags "Snake" and "SnakePart", so an untagged head or
    // segment is no longer deadly in later steps while it is still there.
    head.SetTag("Untagged");
    if (isPlayer) {
        if (SoundManager::instance) Play(SoundManager::instance->dieSource);
        VibrateIfAllowed(engine());
        if (GameManager::instance) GameManager::instance->isDie = true;
    }
    head.SetActive(false);
    const core::Vec3 headPosition = head.position();
    if (PowerManager::instance) PowerManager::instance->SpawnPowerFix(1.0f, headPosition);
    const bool seen = NearMainCamera(engine(), headPosition);
    for (std::size_t i = 0; i < snakePieces.size(); ++i) {
        SnakePiece piece = snakePieces[i];
        piece.SetTag("Untagged");
        // Index 0 is the head, switched off above, so it fails the activity test. A visible snake
        // of 25 active pieces leaves pellets at 4, 8, ... 24, six in all.
        if (i % 4 == 0 && piece.activeInHierarchy() && seen && FoodManager::instance) {
            FoodManager::instance->SpawnFoodWhenDie(1.0f, piece.position(), false);
        }
    }
    if (Population::instance) Population::instance->SpawnSnakeAfterDie(ReplacementPoints(points, engine().random()), snakeId);
    StartRoutine(FadeToDeathRoutine());
}

core::Routine Snake::FadeToDeathRoutine() {
    float lerper = 0.1f;
    const float lerpTime = 0.01f;
    if (NearMainCamera(engine(), SnakeHead->object().position())) {
        while (lerper >= 0.0f) {
            // The fade is shorter than a usual frame: at 60 frames a second the first pass takes
            // about 1.67 from 0.1, so alpha is 0 at once and the loop ends after that frame.
            lerper -= deltaTime() / lerpTime;
            // Alpha below 0 draws as fully transparent; keep the stored colour in range.
            const float alpha = std::max(lerper, 0.0f);
            // The head is no segment; its alpha is set below.
            for (std::size_t i = 1; i < snakePieces.size(); ++i) {
                Piece piece = body->piece(i);
                piece.SetAlpha(alpha);
                piece.SetTag("Untagged");
            }
            if (SnakeHead->spriteRenderer) SnakeHead->spriteRenderer->color.a = alpha;
            SnakeHead->object().SetTag("Untagged");
            co_await core::EndOfFrame{};
        }
    }
    // Bots are removed without this delay. For the player the game-over event fires after a
    // second, while the snake still exists, and the removal comes last.
    if (isPlayer) {
        co_await core::WaitSeconds{1.0f};
        if (GameManager::instance) GameManager::instance->OnGameOver_Event();
    }
    engine().Remove(object());
}
