#pragma once
// The game scene's platform services: the store-review manager, the toast shower and the analytics
// start-up check, each a component on an object of its own.

#include "core/engine.h"

namespace scenes {

// Creates the "R_Manager" object (it survives scene loads; the copy a later load brings removes
// itself), the "ShowToast" object and the "AnalyticsInit" object.
void BuildServicesPart(core::Engine& engine);

}  // namespace scenes
