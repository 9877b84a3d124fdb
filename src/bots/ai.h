#pragma once
// The bot brain: the steering inputs a bot's head and body read. It sits on an object that moves
// with the head and carries the trigger volume that senses other snakes.

#include "core/engine.h"

class AI : public core::Component {
public:
    AI() : core::Component(core::kUpdate | core::kTriggers) {}

    core::Vec3 direction{0.0f};  // wanted heading, not normalised; zero keeps the heading
    bool sprint = false;
    bool isDummyPlayer = false;  // the showcase snake behind the menu
};
