#include "pickups/food_manager.h"

#include "pickups/arena_bounds.h"
#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/pickup_looks.h"

// Copied when the field is created rather than at its first frame: match start may lay out the
// field in the same frame, before this component's first frame.
void FoodManager::Awake() {
    Claim(core::Keep::Latest);
    if (ArenaBounds::owner) spawnRange = ArenaBounds::owner->ArenaRadius();
}

void FoodManager::OnDestroy() {
    // The field's tweens and routines go with its object; the scan must forget its pellets.
    pellets_.ForgetAll([](Food& pellet) {
        if (ArenaScan::instance) ArenaScan::instance->Unregister(pellet);
    });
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
    // The numbers of what a pellet once was: its object, a look and a death look with their
    // sprites, and its Food component.
    Food& food = pellets_.Make(4, foodTemplate.startScale);
    if (ArenaScan::instance) ArenaScan::instance->Register(food, *this);
    if (pelletLooks) {
        pelletLooks->Join(food);
        pelletLooks->Show(food, true, false);
    }
    food.foodValue = power;
    pellets_.GrowIn(food, power, 0.5f);
    if (!currentFood.empty() && food.spriteRenderer) {
        food.spriteRenderer.SetSprite(currentFood[static_cast<std::size_t>(
            engine().random().Range(0, static_cast<int>(currentFood.size())))]);
    }
    if (randomPosition) MoveTransformOnCircle(food);
    else pellets_.Move(food, spawningPosition);
    return food;
}

void FoodManager::SpawnFood(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Clone(power, spawningPosition, randomPosition);
}

void FoodManager::SpawnFoodWhenDie(float power, core::Vec3 spawningPosition, bool randomPosition) {
    Food& food = Clone(power, spawningPosition, randomPosition);
    food.deathLook_ = true;
    if (food.spriteRenderer) pelletLooks->Show(food, true, true);
    food.deathFood = true;
}

void FoodManager::MoveTransformOnCircle(Food& food) {
    core::Random& random = engine().random();
    const bool rim = tempCount > foodQuantity - 80 || random.Range(0, 10) < 3;
    const core::Vec3 u = rim ? random.OnUnitSphere() : random.InsideUnitSphere();
    const float r = rim ? spawnRange - 30.0f : spawnRange;
    pellets_.Move(food, core::Vec3(u.x * r, 0.0f, u.z * r));
}

void FoodManager::Scan(Food& pellet, ArenaScan& scan) {
    // A growing, caught or departing pellet ends its scan at the first head in reach without
    // effect, so it need not look at all.
    if (pellet.timerToBeActive > 0.0f || pellet.beingEat || pellet.isCatch) return;
    core::GameObject* head = scan.FirstHeadWithin(pellet.position(), PickupReach());
    if (!head) return;
    pellet.isCatch = true;
    if (auto* eater = head->root().GetComponent<IFoodCounter>()) eater->FoodCount(pellet.foodValue);
    scan.Follow(pellet);
    pellets_.moveAndDisappear(pellet, head, [this](Food& p) {
        PulledIn(p);
        p.beingEat = false;
        Remove(p);
    });
    if (pellet.spriteRenderer) pelletLooks->Follow(pellet);
}

void FoodManager::PulledIn(Food& pellet) {
    if (!pellet.deathFood) SpawnFood(1.0f, core::Vec3(0.0f), true);
}

void FoodManager::Remove(Food& pellet) {
    if (!pellet.live()) return;
    if (ArenaScan::instance) ArenaScan::instance->Unregister(pellet);
    if (pellet.spriteRenderer) pelletLooks->Leave(pellet);
    pellets_.Free(pellet);
}
