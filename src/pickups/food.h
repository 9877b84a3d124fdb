#pragma once
// A food pellet: grows in, is taken by the first snake head that comes within reach, reports its
// value to that snake once, slides into the head and is removed; a field pellet is then replaced.

#include <cstddef>

#include "core/sprite.h"
#include "pickups/pickup.h"

class PelletLooks;

class Food : public Pickup {
public:
    // The pellet's picture: its part among the field's pellet looks (none without them).
    class Sprite {
    public:
        explicit operator bool() const { return looks_ != nullptr; }
        core::SpriteId sprite() const;
        void SetSprite(core::SpriteId sprite);
        // Drawn at all (the pellet is active), and with its death look under it.
        bool shown() const;
        bool deathLookShown() const;

    private:
        friend class Food;
        friend class PelletLooks;
        PelletLooks* looks_ = nullptr;
        std::size_t part_ = 0;
    };

    float foodValue = 1.0f;
    Sprite spriteRenderer;
    bool deathFood = false;
    bool isCatch = false;

    // Stores the value and starts the 0.5 s grow-in to scale value + 1.
    void SetSize(float value);
    // Switches the death look on (death food only).
    void ShowDeathLook();

    void Scan(ArenaScan& scan) override;

protected:
    void PulledIn() override;
    void GrewIn() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PelletLooks;
    bool deathLook_ = false;
    bool grown_ = false;
    std::size_t restlessAt_ = SIZE_MAX;  // place in the looks' list of pellets that move
};
