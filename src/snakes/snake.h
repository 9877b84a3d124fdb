#pragma once
// One snake, the player's or a bot's: its length and scale follow its points, it sprints, eats,
// takes power-ups and dies.

#include <string>
#include <vector>

#include "core/engine.h"
#include "core/render.h"
#include "flow/power_table.h"
#include "pickups/counters.h"
#include "snakes/piece.h"

class AI;
class Snake;
class SnakeBody;
class SnakeHead;
class SpriteTemplates;

// The player's snake as the match flow reads it. While the snake exists this forwards to it; once
// it has been removed (death, scene reload) the values it had last stay readable, because the
// game-over and continue screens show the points of a snake that is already gone.
class PlayerSnakeRef {
public:
    struct Record {
        int points = 0;
        int snakeId = 0;
        std::string snakeName;
        float speed = power_table::kSpeed.normal;
        bool dieing = false;
    };

    // The live snake, or null once it has been removed.
    Snake* live() const { return live_; }
    // The player's values: the live snake's now, or the last ones it had.
    const Record* operator->() const;
    const Record& record() const { return *operator->(); }
    // A player snake has started since the program began.
    explicit operator bool() const { return live_ != nullptr || held_; }

    void Set(Snake& snake);
    // The snake is being removed: keep its values, drop the pointer.
    void Release(const Snake& snake);

private:
    static void Copy(const Snake& from, Record& to);

    Snake* live_ = nullptr;
    mutable Record last_;
    bool held_ = false;
};

class Snake : public core::Component, public IFoodCounter, public IPowerCounter {
public:
    Snake() : core::Component(core::kUpdate) {}

    float speed = power_table::kSpeed.normal;
    float rotatingSpeed = 0.7f;
    int points = 300;
    int speedMultiplier = 2;
    int originalSpeedMultiplier = 2;
    const int startingPoints = 300;
    const int pointsForScale = 300;
    const float scaleOffset = 0.04f;
    // The field is named like its type; inside this class spell the type ::SnakeHead.
    ::SnakeHead* SnakeHead = nullptr;
    // The pieces front to back, head first; built anew when the snake starts.
    SnakePieces snakePieces;
    // The segments' arrays; the body is the snake's last component.
    SnakeBody* body = nullptr;
    SpriteTemplates* spriteTemplate = nullptr;
    AI* aiModule = nullptr;
    static inline PlayerSnakeRef player;
    bool isPlayer = false;
    bool dieing = false;
    float referenceScale = 0.79f;
    core::Template scoreTextEffect;
    int snakeId = 0;
    std::string snakeName;
    int snakeParts = 25;

    void FoodCount(float foodVal) override;
    void PowerCount(const std::string& powerName) override;
    void GetARandomTemplate();
    void DeathRoutine();
    void ControlGlow(core::SpriteRenderer* glowEffect);
    // Where the glows head this frame: up to full while sprinting, down otherwise.
    struct GlowCourse {
        float target = 0.0f;
        float maxDelta = 0.0f;
        float Next(float alpha) const { return core::MoveTowards(alpha, target, maxDelta); }
    };
    GlowCourse Glow() const;
    // The glow's alpha one frame on from `alpha`.
    float GlowAlpha(float alpha) const { return Glow().Next(alpha); }

    // Pieces that `points` asks for, head included.
    static int PartsForPoints(int points);
    // Points of the bot that replaces a snake dying with `points`, drawn from its band.
    static int ReplacementPoints(int points, core::Random& random);
    // The score text of a bite: "+ " and the unrounded value.
    static std::string ScoreText(float value);
    // A 50 ms pulse, only on a phone or tablet with the "Vibration" setting on.
    static void VibrateIfAllowed(core::Engine& engine);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ControlSnakeLenght();
    void ControlSnakeScale();
    void ControlSprint();
    void AddNewPart();
    void RemovePart();
    core::Routine waitsnackPart();
    core::Routine consumeSnakeIfSprint();
    core::Routine FadeToDeathRoutine();
    void ShowScoreText(float value);
};
