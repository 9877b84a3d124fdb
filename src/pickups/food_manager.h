#pragma once
// The food field: lays out the arena's pellets, replaces eaten ones and drops death food.

#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/sprite.h"

// One food theme of the shop: the sprites its pellets show, and the look of its death food.
struct ShopFood {
    std::vector<core::SpriteId> foodSpriteRandomList;
    core::SpriteId deathSprite;
};

class FoodManager : public core::Singleton<FoodManager> {
public:
    int foodQuantity = 0;
    float spawnRange = 0.0f;  // copied from the arena radius when the field is created
    const float staticFoodMinSize = 1.0f;
    const float staticFoodMaxSize = 1.0f;
    core::Template foodTemplate;  // tagged "Food", with a Food component
    class PelletLooks* pelletLooks = nullptr;  // on this object: every pellet's picture and death look
    std::vector<ShopFood> totalFoodObject;
    std::vector<core::SpriteId> currentFood;
    core::SpriteId currentDeathFood;  // what death food shows under its pellet
    int tempCount = 0;

    void SpawnAllFood();
    void SpawnFood(float power, core::Vec3 spawningPosition, bool randomPosition);
    void SpawnFoodWhenDie(float power, core::Vec3 spawningPosition, bool randomPosition);
    void MoveTransformOnCircle(core::GameObject& foodTransform);

protected:
    void Awake() override;

private:
    class Food& Clone(float power, core::Vec3 spawningPosition, bool randomPosition);
};
