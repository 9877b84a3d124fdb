#include "ads/analytics_init.h"

std::string AnalyticsInit::OutcomeLine(const std::string& status) {
    if (status == "available") return "Analytics: the package is ready to use";
    return "Analytics: resolving the package's dependencies failed: " + status;
}

void AnalyticsInit::Start() {
    // The continuation runs on the package's worker thread and touches no game state: it only
    // posts its line. It holds the queue itself, so a check that finishes after the engine has gone
    // posts into a queue nobody drains, and the engine pointer is used only by a task the engine runs.
    core::Engine* engine = &this->engine();
    engine->services().CheckAnalyticsDependencies([queue = engine->postQueue(), engine](const std::string& status) {
        queue->Post([engine, line = OutcomeLine(status)] { engine->log().Line(line); });
    });
}
