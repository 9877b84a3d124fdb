#pragma once
// Many small parts of one object whose state lives in arrays instead of in scene objects: a snake's
// body of hundreds of segments. Each part has a pose relative to the owning object (as a child's
// would be), its own creation number, tag, picture, glow and trigger circle. The draw list draws
// the parts, physics places their circles and reports them to listeners as contacts with the
// owning object; the parts themselves run no code and take no reports. The owner walks the arrays
// in one loop, which is what keeps a body of many parts cheap: no transform chain, no per-part
// component, no per-part allocation.
//
// Removing a part takes effect like an object's removal at the frame's end: the part leaves
// physics at once, but this frame still walks and draws it; its entries go at the first Trim() of a
// later frame, which the owner calls before walking the arrays.

#include <cstdint>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/sprite.h"

namespace core {

class PartArray : public Component {
public:
    explicit PartArray(std::uint32_t callbacks = kNoCallbacks) : Component(callbacks | kDrawn) {}

    // What every part looks like, but for its picture and the alphas kept per part.
    struct Look {
        SpriteId sprite;
        Rgba color;
        float size = 1.0f;
        bool additive = false;
    };
    Look body;
    Look glow;            // drawn when glow.sprite is set, at glowOffset (part space) under each part
    Vec3 glowOffset{0.0f};
    float triggerRadius = 0.5f;  // times the part's world scale; 0 for parts without a circle

    // Parts in use; the ones removed but not yet trimmed come after them.
    std::size_t size() const { return live_; }

    // Adds a part at a world pose (its scale relative to the owner) and returns its index. A part
    // added while removed ones wait for Trim() goes before them, so the parts in use stay first.
    std::size_t Add(const Vec3& worldPosition, const Quat& worldRotation, float localScale);
    void RemoveLast();
    // Drops the entries of parts removed in earlier frames.
    void Trim();

    // Hot state, one entry per part (removed ones included until Trim()). Poses are relative to
    // the owning object.
    std::vector<Vec3> localPosition;
    std::vector<Quat> localRotation;
    std::vector<float> localScale;
    std::vector<SpriteId> sprite;
    std::vector<float> alpha;      // body.color's alpha for this part
    std::vector<float> glowAlpha;  // glow.color's alpha for this part
    std::vector<const std::string*> tag;
    std::vector<std::uint64_t> sequence;  // creation order among all objects and components

    // World pose of part i, composed the way a child's is.
    Vec3 Position(std::size_t i) const { return object().Pose().ToWorld(localPosition[i]); }
    Quat Rotation(std::size_t i) const { return object().rotation() * localRotation[i]; }
    float Scale(std::size_t i) const { return object().scale() * localScale[i]; }
    void SetPosition(std::size_t i, const Vec3& world) { localPosition[i] = object().Pose().ToLocal(world); }
    // Where part i's glow lies from the part itself, given the owner's pose.
    Vec3 GlowOffset(const WorldPose& owner, std::size_t i) const {
        return owner.rotation * localRotation[i] * (glowOffset * (owner.scale * localScale[i]));
    }
    const std::string& Tag(std::size_t i) const { return *tag[i]; }
    void SetTag(std::size_t i, const std::string& t) { tag[i] = &InternTag(t); }

private:
    friend class Physics;
    std::size_t live_ = 0;
    std::vector<std::uint64_t> leftAt_;  // frame of removal of each entry after the parts in use, newest first
    std::size_t physicsIndex_ = SIZE_MAX;
};

}  // namespace core
