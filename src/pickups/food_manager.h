#pragma once
// The food field: lays out the arena's pellets, replaces eaten ones and drops death food. The
// pellets are entries of its arrays rather than scene objects (see Pickup).

#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/sprite.h"
#include "pickups/food.h"

class ArenaScan;
class PickupLooks;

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
    PelletTemplate foodTemplate;
    PickupLooks* pelletLooks = nullptr;  // on this object: every pellet's picture and death look
    std::vector<ShopFood> totalFoodObject;
    std::vector<core::SpriteId> currentFood;
    core::SpriteId currentDeathFood;  // what death food shows under its pellet
    int tempCount = 0;

    void SpawnAllFood();
    void SpawnFood(float power, core::Vec3 spawningPosition, bool randomPosition);
    void SpawnFoodWhenDie(float power, core::Vec3 spawningPosition, bool randomPosition);
    void MoveTransformOnCircle(Food& food);

    // The pellets in the field, in creation order, as a search by the "Food" tag lists them.
    std::vector<Food*> Pellets() { return pellets_.InCreationOrder(); }
    std::vector<const Food*> Pellets() const { return pellets_.InCreationOrder(); }
    std::size_t pelletCount() const { return pellets_.live(); }
    // Takes the pellet out of the field at once: out of the searches and the drawing, its flight and
    // tweens stopped. Its entry holds the next pellet made.
    void Remove(Food& pellet);
    // The scan pass's work for one pellet (see ArenaScan).
    void Scan(Food& pellet, ArenaScan& scan);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Food& Clone(float power, core::Vec3 spawningPosition, bool randomPosition);
    void PulledIn(Food& pellet);

    PickupField<Food> pellets_{*this};
};
