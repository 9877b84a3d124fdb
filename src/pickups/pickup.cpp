/*
 * Pickup reach falls back to the table's normal without a GameManager.
 */
#include "pickups/pickup.h"

#include "flow/game_manager.h"
#include "flow/power_table.h"

float PickupReach() {
    return GameManager::instance ? GameManager::instance->foodPickupDistance : power_table::kReach.normal;
}
