#pragma once
// One snake, the player's or a bot's: its length and scale follow its points, it sprints, eats,
// takes power-ups and dies.

#include <string>
#include <vector>

#include "core/engine.h"
#include "snakes/counters.h"

class AI;
class SnakeHead;
class SpriteTemplates;

class Snake : public core::Component, public IFoodCounter, public IPowerCounter {
public:
    Snake() : core::Component(core::kUpdate) {}

    float speed = 30.0f;
    float rotatingSpeed = 0.7f;
    int points = 300;
    int speedMultiplier = 2;
    int originalSpeedMultiplier = 2;
    const int startingPoints = 300;
    const int pointsForScale = 300;
    const float scaleOffset = 0.04f;
    core::Template snakePartTemplate;
    // The field is named like its type; inside this class spell the type ::SnakeHead.
    ::SnakeHead* SnakeHead = nullptr;
    std::vector<core::GameObject*> snakePieces;
    SpriteTemplates* spriteTemplate = nullptr;
    AI* aiModule = nullptr;
    static inline Snake* player = nullptr;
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
};
