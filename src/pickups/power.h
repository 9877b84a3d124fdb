#pragma once
// A power-up: like a pellet it grows in, is taken by the first head within reach and slides into
// it, reporting its kind by name; one dropped by a dead snake shrinks away after 10 s. A power-up
// is an entry of the power-up field's arrays (see Pickup).

#include <cstdint>
#include <string>

#include "core/sprite.h"
#include "pickups/pickup.h"

class Power : public Pickup {
public:
    enum class powerType : std::int32_t { Coin = 0, Visibility = 1, Megnet = 2, FiveX = 3, Accelarator = 4 };

    float timerToDestroy = 10.0f;
    bool destruction = false;
    bool isDeathPower = false;
    powerType _powersType = powerType::Coin;

    // The name the eater hears: "Coin", "Visibility", "Magnet", "5x" or "Accelarator".
    static const std::string& NameOf(powerType kind);

    // True while the scan has work for it wherever the heads are: a dropped one's countdown.
    bool BusyEveryFrame() const { return isDeathPower; }

private:
    friend class PowerManager;
    bool shrinking_ = false;
};

// What a new power-up of one kind starts as, the field's stand-in for a power-up object's template.
struct PowerTemplate {
    Power::powerType kind = Power::powerType::Coin;
    core::SpriteId sprite;
    float startScale = 1.0f;
};
