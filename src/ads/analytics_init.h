#pragma once
// Starts the analytics and app-services package when the scene starts: asks it to check its
// dependencies and logs the outcome. The game sends no analytics events and waits for nothing.

#include <string>

#include "core/engine.h"

class AnalyticsInit : public core::Component {
protected:
    void Start() override;

private:
    // The one log line a finished check leaves.
    static std::string OutcomeLine(const std::string& status);
};
