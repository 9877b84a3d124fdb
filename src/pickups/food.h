#pragma once
// A food pellet: grows in, is taken by the first snake head that comes within reach, reports its
// value to that snake once, slides into the head and is removed; a field pellet is then replaced.
// A pellet is not a scene object but an entry of its field's arrays (FoodManager): its grow-in,
// pull-in and fade are the field's tweens and routines, and its picture is its part among the
// field's pellet looks.

#include <cstddef>
#include <cstdint>

#include "core/engine.h"
#include "core/sprite.h"
#include "pickups/pickup.h"

class FoodManager;
class PelletLooks;

// What a new pellet starts as, the field's stand-in for a pellet object's template.
struct PelletTemplate {
    float startScale = 1.0f;
};

class Food : public ScanPlace {
public:
    // The pellet's picture: its part among the field's pellet looks (none without them).
    class Sprite {
    public:
        explicit operator bool() const { return looks_ != nullptr; }
        core::SpriteId sprite() const;
        void SetSprite(core::SpriteId sprite);
        // Drawn at all, and with its death look under it.
        bool shown() const;
        bool deathLookShown() const;

    private:
        friend class PelletLooks;
        PelletLooks* looks_ = nullptr;
        std::size_t part_ = 0;
    };

    static constexpr const char* kTag = "Food";

    float foodValue = 1.0f;
    Sprite spriteRenderer;
    bool deathFood = false;
    bool isCatch = false;
    bool beingEat = false;
    float timerToBeActive = 1.0f;  // above 0 while growing in; never counted down
    float lerper = 0.0f;
    float lerperTime = 0.3f;

    // Where the pellet is in the world, and its scale (the field's own is 1 in a match).
    const core::Vec3& position() const { return position_; }
    float scale() const { return scale_; }
    // Its creation number among the scene's objects: pellets are searched in this order.
    std::uint64_t sequence() const { return sequence_; }
    FoodManager& field() const { return *field_; }
    // False once the pellet has left the field; its entry then waits for the next pellet made.
    bool live() const { return live_; }

private:
    friend class FoodManager;
    friend class PelletLooks;
    FoodManager* field_ = nullptr;
    core::Vec3 position_{0.0f};
    float scale_ = 1.0f;
    std::uint64_t sequence_ = 0;
    core::TweenId tween_{};        // the running grow-in or fade, cancelled when the pellet goes
    std::uint32_t index_ = 0;      // its entry in the field
    std::uint32_t lifetime_ = 0;   // counts the pellets the entry has held, so a flight knows its own
    std::size_t restlessAt_ = SIZE_MAX;  // place in the looks' list of pellets that move
    bool live_ = false;
    bool deathLook_ = false;
    bool grown_ = false;
};
