#pragma once
// Tweens of an object's position or uniform scale, or of any float through a setter, over game
// time. A tween belongs to its target object: removing the object drops the tween without calling
// its completion. The default easing is ease-out quadratic.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/handle.h"
#include "core/math.h"

namespace core {

class Engine;
class GameObject;

enum class Ease : std::uint8_t { Linear, OutQuad, InOutQuad };

struct TweenId {
    std::uint64_t value = 0;
};

class Tweens {
public:
    explicit Tweens(Engine& engine) : engine_(engine) {}

    TweenId MovePosition(GameObject& target, const Vec3& to, float duration, std::function<void()> onComplete = {},
                         Ease ease = Ease::OutQuad);
    TweenId Scale(GameObject& target, float to, float duration, std::function<void()> onComplete = {},
                  Ease ease = Ease::OutQuad);
    // Animates a float from `from` to `to`, writing it through `set`; owned by `owner`.
    TweenId Value(GameObject& owner, float from, float to, float duration, std::function<void(float)> set,
                  std::function<void()> onComplete = {}, Ease ease = Ease::OutQuad);

    void Cancel(TweenId id);
    bool Running(TweenId id) const;

    // Tween phase: advance by the frame's game time and run completions. Tweens started during the
    // walk begin in the next frame.
    void Advance(float dt);
    std::size_t count() const { return tweens_.size(); }

private:
    enum class Kind : std::uint8_t { Position, Scale, Value };
    struct Tween {
        std::uint64_t id;
        Kind kind;
        ObjectHandle target;
        Vec3 from, to;
        float duration, elapsed = 0.0f;
        Ease ease;
        std::function<void(float)> set;
        std::function<void()> onComplete;
        bool cancelled = false;
    };
    TweenId Add(Tween t);

    Engine& engine_;
    std::uint64_t nextId_ = 1;
    std::vector<Tween> tweens_;
};

float ApplyEase(Ease ease, float t);

}  // namespace core
