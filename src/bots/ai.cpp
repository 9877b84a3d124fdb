/*
 * Steers a bot by overwriting one shared heading and one sprint flag, with no priority between the
 * writers: the last to run wins. A roaming heading therefore lasts only until a pellet comes into
 * range, when Update rewrites it on each frame. With no pellet in range, Update leaves the heading
 * alone.
 */
#include "bots/ai.h"

#include <utility>

#include "pickups/arena_scan.h"
#include "pickups/food_manager.h"

void AI::Start() {
    StartRoutine(changeDirectionRandomlyForRoaming());
    StartRoutine(sprintRandomly());
}

core::Routine AI::changeDirectionRandomlyForRoaming() {
    startingPoint = object().position();
    waitTime = isDummyPlayer ? 5.0f : 15.0f;
    const float reach = isDummyPlayer ? 60.0f : 100.0f;
    for (;;) {
        // Only the height comes from the starting point; x and z spread around the world origin,
        // so a draw with x 0.5 and reach 100 aims at x = 50.
        const core::Vec3 u = engine().random().InsideUnitSphere();
        const core::Vec3 target(u.x * reach, startingPoint.y, u.z * reach);
        direction = target - object().position();
        co_await core::WaitSeconds{waitTime};
    }
}

core::Routine AI::sprintRandomly() {
    if (isDummyPlayer) co_return;
    for (;;) {
        sprint = engine().random().Range(0, 4) == 0;
        co_await core::WaitSeconds{sprintWaitTime};
    }
}

void AI::Update() {
    const core::Vec3 p = object().position();
    const Food* pellet = nullptr;
    if (ArenaScan::instance) {
        pellet = ArenaScan::instance->LastFoodWithin(p, kFoodSight);
    } else if (FoodManager::instance && FoodManager::instance->object().activeInHierarchy()) {
        for (const Food* food : std::as_const(*FoodManager::instance).Pellets()) {
            if (glm::distance(p, food->position()) < kFoodSight) pellet = food;
        }
    }
    if (pellet) Chase(pellet->position());
}

void AI::Chase(const core::Vec3& target) {
    const core::Vec3 p = object().position();
    direction = target - p;
    direction.y = p.y;
}

void AI::Escape(core::GameObject& /*obj*/) {
    direction = object().position();
    sprint = engine().random().Range(0, 7) == 0;
}

void AI::React(const core::TriggerContact& contact) {
    if (contact.otherTag != "Snake" && contact.otherTag != "SnakePart") return;
    // The bot's own parts can touch the volume too; comparing roots keeps it from fleeing itself.
    if (&contact.other.root() == &object().root()) return;
    Escape(contact.other);
}
