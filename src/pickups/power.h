#pragma once
// A power-up: like a pellet it grows in, is taken by the first head within reach and slides into
// it, reporting its kind by name; one dropped by a dead snake shrinks away after 10 s.

#include <cstdint>
#include <string>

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

    // Starts the 0.25 s grow-in to scale value + 1; the value is not kept.
    void SetSize(float value);

    void Scan(ArenaScan& scan) override;
    bool BusyEveryFrame() const override { return isDeathPower; }

protected:
    void PulledIn() override;

private:
    void Expire();
    bool shrinking_ = false;
};
