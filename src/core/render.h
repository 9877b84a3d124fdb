#pragma once
// What the scene shows: world sprites, world-space text, particle effects, the ground and the
// orthographic camera. These components only hold data; the engine turns them into a DrawList each
// frame (render_list.h) and a platform Renderer draws it.

#include <string>

#include "core/math.h"
#include "core/object.h"
#include "core/sprite.h"

namespace core {

// A picture lying flat in the arena plane, centred on its object, turned with the object's heading.
// `size` is its width in world units at scale 1; height (y) orders drawing, lower first.
class SpriteRenderer : public Component {
public:
    SpriteRenderer() : Component(kDrawn) {}
    SpriteId sprite;
    Rgba color;
    float size = 1.0f;
    bool additive = false;  // glows add light instead of covering
};

// Text floating in the arena (the score text that rises when the player eats).
class TextMesh : public Component {
public:
    TextMesh() : Component(kDrawn) {}
    std::string text;
    Rgba color;
    float size = 4.0f;  // letter height in world units at scale 1
};

// A burst of particles at its object, drawn by the renderer from `seed` and its age.
class ParticleEffect : public Component {
public:
    ParticleEffect() : Component(kUpdate | kDrawn) {}
    SpriteId sprite;
    Rgba color;
    int count = 24;
    float duration = 1.0f;   // seconds a particle lives
    float speed = 12.0f;     // world units per second outward
    float size = 1.5f;       // world units
    float age = 0.0f;
    std::uint32_t seed = 1;
    bool loop = false;

protected:
    void Update() override;
};

// The arena floor: a tiled material under everything, and the rim of the arena.
class Ground : public Component {
public:
    Ground() : Component(kDrawn) {}
    SpriteId material;
    float tileSize = 40.0f;  // world units per texture repeat
    float radius = 400.0f;   // arena rim drawn at this radius
    Rgba tint;
    SpriteId rimSprite = Sprites::Intern("arena_rim");
    Rgba rimColor{0.55f, 0.8f, 1.0f, 0.9f};
    float rimWidth = 5.0f;                    // world units
    Rgba outside{0.0f, 0.0f, 0.0f, 0.62f};   // shade laid over the floor beyond the rim
};

// Looks straight down the y axis; `orthographicSize` is half the visible height in world units.
class Camera : public Component {
public:
    float orthographicSize = 20.0f;
    Rgba background{0.03f, 0.04f, 0.07f, 1.0f};
};

// The camera's full-screen effect (the sprint's white-flash filter), switched as a component.
class ScreenFlashEffect : public Component {
public:
    float strength = 0.18f;
    // The player's "Reduce flashing" setting: the glow keeps its shape at a fraction of its light.
    bool softened = false;
    static constexpr float kSoftenedShare = 0.3f;
    float shownStrength() const { return softened ? strength * kSoftenedShare : strength; }
};

}  // namespace core
