#pragma once
// The population: creates the match's bots and the player's snake, and replaces snakes that die.

#include <string>
#include <vector>

#include "core/engine.h"

class Population : public core::Component {
public:
    static inline Population* instance = nullptr;

    int small = 20;
    int medium = 10;
    int big = 5;
    float spawnCircleLenght = 40.0f;  // the arena radius; match start sets 400
    core::Template snakeObjectTemplate;
    std::vector<std::string> boatSnakeName;
    std::vector<core::ObjectRef> snakes;
    core::Template spawnEffect;

    void SpawnPopulation();
    void SpawnSnakeAfterDie(int points, int snakeId);
    void SpawnPlayerSnack(int points);
};
