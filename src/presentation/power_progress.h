#pragma once
// A power timer bar of the in-game screen: drains over the power's stored duration and undoes the
// power's effect when it empties.

#include <cstdint>

#include "core/engine.h"
#include "core/ui.h"

class PowerProgress : public core::Component {
public:
    enum class powers : std::int32_t { magnet = 0, visibility = 1, fiveX = 2, accelarator = 3 };

    PowerProgress() : core::Component(core::kUpdate) {}

    powers pwr = powers::magnet;
    powers& _powers = pwr;  // the earlier name of the same field
    core::Image* _Progress = nullptr;

    // The stored duration of a bar's effect in seconds, read anew every frame.
    static float Duration(powers kind);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void EndEffect();
};
