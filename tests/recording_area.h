#pragma once
// Stands in for the joystick in input tests: records the press and release events with their
// touch counts.

#include <string>
#include <vector>

#include "core/ui.h"

namespace testing_support {

class RecordingArea : public core::PointerTarget {
public:
    std::vector<std::string> events;
    void OnPointerDown(const core::PointerEvent& e) override { events.push_back("down " + std::to_string(e.touchCount)); }
    void OnPointerUp(const core::PointerEvent& e) override { events.push_back("up " + std::to_string(e.touchCount)); }
};

}  // namespace testing_support
