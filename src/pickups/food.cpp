#include "pickups/food.h"

#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/food_manager.h"

void Food::SetSize(float value) {
    foodValue = value;
    GrowIn(value, 0.5f);
}

void Food::Scan(ArenaScan& scan) {
    // A growing, caught or departing pellet ends its scan at the first head in reach without
    // effect, so it need not look at all.
    if (timerToBeActive > 0.0f || beingEat || isCatch) return;
    core::GameObject* head = scan.FirstHeadWithin(object().position(), Reach());
    if (!head) return;
    isCatch = true;
    if (auto* eater = head->root().GetComponent<IFoodCounter>()) eater->FoodCount(foodValue);
    StartRoutine(moveAndDisappear(head));
}

void Food::PulledIn() {
    if (!deathFood && FoodManager::instance) FoodManager::instance->SpawnFood(1.0f, core::Vec3(0.0f), true);
}
