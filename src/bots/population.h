#pragma once
// The population: creates the match's bots and the player's snake, and replaces snakes that die.
// It also owns the arena radius that heads and the pickup fields read.

#include <string>
#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "pickups/arena_bounds.h"

class Population : public core::Singleton<Population>, public ArenaBounds {
public:
    int small = 20;
    int medium = 10;
    int big = 5;
    float spawnCircleLenght = 40.0f;  // the arena radius; match start sets 400
    core::Template snakeObjectTemplate;
    std::vector<std::string> boatSnakeName;
    std::vector<core::ObjectRef> snakes;  // the bots by snakeId; never the player's snake
    core::Template spawnEffect;

    // Starts one delayed spawn per bot of each class (points 250-999, 1100-1999, 2100-4999).
    void SpawnPopulation();
    // Creates one bot and appends it to `snakes`.
    void SpawnSnake(int points);
    // Creates one bot in list entry `snakeId`; an id past the list appends with the next id.
    void SpawnSnakeAfterDie(int points, int snakeId);
    // Creates the player's snake, switched on one second later.
    void SpawnPlayerSnack(int points);

    float ArenaRadius() const override { return spawnCircleLenght; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    core::Routine waitForSpawnSnakes(int range);
    core::Routine waitForSnackTrue(core::ObjectRef newsnake);
    core::Routine DestroyEffect(int parts, core::ObjectRef effect);

    // Clones the snake template at its own pose and names it; returns the unplaced root.
    core::GameObject& CloneSnake(int points, int snakeId, bool player);
    // Rim-heavy placement around the template's position, then into the scene with the effect.
    void PlaceBot(core::GameObject& root, int points);
    void ShowSpawnEffect(const core::Vec3& at, int points);
};
