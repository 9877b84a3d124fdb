/*
 * Creates three separate objects, attaches one component to each and hands it to the engine's
 * Place only after that; none of them is given a reference to another.
 */
#include "scenes/services_part.h"

#include "ads/analytics_init.h"
#include "ads/r_manager.h"
#include "ads/show_toast.h"

namespace scenes {

void BuildServicesPart(core::Engine& engine) {
    core::GameObject& review = engine.Create("R_Manager");
    review.AddComponent<R_Manager>();
    engine.Place(review);

    core::GameObject& toast = engine.Create("ShowToast");
    toast.AddComponent<ShowToast>();
    engine.Place(toast);

    core::GameObject& analytics = engine.Create("AnalyticsInit");
    analytics.AddComponent<AnalyticsInit>();
    engine.Place(analytics);
}

}  // namespace scenes
