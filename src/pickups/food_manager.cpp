#include "pickups/food_manager.h"

#include "pickups/arena_bounds.h"
#include "pickups/food.h"
#include "pickups/pellet_looks.h"

// Copied when the field is created rather than at its first frame: match start may lay out the
// field in the same frame, before this component's first frame.
void FoodManager::Awake() {
    Claim(core::Keep::Latest);
    if (ArenaBounds::owner) spawnRange = ArenaBounds::owner->ArenaRadius();
}

void FoodManager::SpawnAllFood() {
    // A theme that is gone or empty must not leave the arena without food; the stored choice is
    // left for the shop to sort out.
    int n = engine().prefs().GetIndexWithin("CurrentFood", totalFoodObject.size());
    if (n != 0 && totalFoodObject[static_cast<std::size_t>(n)].foodSpriteRandomList.empty()) {
        engine().log().Line("FoodManager: food theme " + std::to_string(n) + " has no pellets, using theme 0");
        n = 0;
    }
    if (!totalFoodObject.empty()) {
        currentFood = totalFoodObject[static_cast<std::size_t>(n)].foodSpriteRandomList;
        currentDeathFood = totalFoodObject[static_cast<std::size_t>(n)].deathSprite;
    }
    if (pelletLooks) pelletLooks->glow.sprite = currentDeathFood;
    for (int i = 0; i < foodQuantity; ++i) {
        ++tempCount;
        SpawnFood(engine().random().Range(staticFoodMinSize, staticFoodMaxSize), core::Vec3(0.0f), true);
        if (i == foodQuantity - 1) tempCount = 0;
    }
}

Food& FoodManager::Clone(float power, core::Vec3 spawningPosition, bool randomPosition) {
    // The template keeps its own rotation; only the position is the field's.
    core::GameObject& pellet = foodTemplate(engine());
    pellet.SetPosition(core::Vec3(0.0f));
    engine().Place(pellet);
    Food& food = *pellet.GetComponent<Food>();
    food.SetSize(power);
    if (!currentFood.empty() && food.spriteRenderer) {
        food.spriteRenderer.SetSprite(currentFood[static_cast<std::size_t>(
            engine().random().Range(0, static_cast<int>(currentFood.size())))]);
    }
    if (randomPosition) MoveTransformOnCircle(pellet);
    else pellet.SetPosition(spawningPosition);
    pellet.SetParent(&object(), true);
    return food;
}

void FoodManager::SpawnFood(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Clone(power, spawningPosition, randomPosition);
}

void FoodManager::SpawnFoodWhenDie(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Food& food = Clone(power, spawningPosition, randomPosition);
    food.ShowDeathLook();
    food.deathFood = true;
}

void FoodManager::MoveTransformOnCircle(core::GameObject& foodTransform) {
    core::Random& random = engine().random();
    const bool rim = tempCount > foodQuantity - 80 || random.Range(0, 10) < 3;
    const core::Vec3 u = rim ? random.OnUnitSphere() : random.InsideUnitSphere();
    const float r = rim ? spawnRange - 30.0f : spawnRange;
    foodTransform.SetPosition(core::Vec3(u.x * r, 0.0f, u.z * r));
}
