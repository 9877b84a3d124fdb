#pragma once
// A power timer bar of the in-game screen: drains over the power's stored duration and undoes the
// power's effect when it empties.

#include "core/engine.h"
#include "core/ui.h"

class PowerProgress : public core::Component {
public:
    enum class powers : std::int32_t { magnet = 0, visibility = 1, fiveX = 2, accelarator = 3 };

    PowerProgress() : core::Component(core::kUpdate) {}

    powers _powers = powers::magnet;
    core::Image* _Progress = nullptr;
};
