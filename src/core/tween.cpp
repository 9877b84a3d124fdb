#include "core/tween.h"

#include <algorithm>

#include "core/engine.h"

namespace core {

float ApplyEase(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

TweenId Tweens::Add(Tween t) {
    t.id = nextId_++;
    const TweenId id{t.id};
    tweens_.push_back(std::move(t));
    return id;
}

TweenId Tweens::MovePosition(GameObject& target, const Vec3& to, float duration, std::function<void()> onComplete,
                             Ease ease) {
    return Add(Tween{0, Kind::Position, target.handle(), target.position(), to, duration, 0.0f, ease, {},
                     std::move(onComplete)});
}

TweenId Tweens::Scale(GameObject& target, float to, float duration, std::function<void()> onComplete, Ease ease) {
    return Add(Tween{0, Kind::Scale, target.handle(), Vec3(target.localScale()), Vec3(to), duration, 0.0f, ease, {},
                     std::move(onComplete)});
}

TweenId Tweens::Value(GameObject& owner, float from, float to, float duration, std::function<void(float)> set,
                      std::function<void()> onComplete, Ease ease) {
    return Add(Tween{0, Kind::Value, owner.handle(), Vec3(from), Vec3(to), duration, 0.0f, ease, std::move(set),
                     std::move(onComplete)});
}

namespace {
// Tweens are appended with rising ids and leave without reordering the rest, so the list is sorted
// by id: a field cancelling one tween among thousands of grow-ins finds it by halving.
template <class List>
auto* FindTween(List& tweens, std::uint64_t id) {
    auto it = std::lower_bound(tweens.begin(), tweens.end(), id,
                               [](const auto& t, std::uint64_t value) { return t.id < value; });
    return it != tweens.end() && it->id == id ? &*it : nullptr;
}
}  // namespace

void Tweens::Cancel(TweenId id) {
    if (auto* t = FindTween(tweens_, id.value)) t->cancelled = true;
}

bool Tweens::Running(TweenId id) const {
    const auto* t = FindTween(tweens_, id.value);
    return t && !t->cancelled;
}

void Tweens::Advance(float dt) {
    // Only the tweens present now advance; callbacks may start new ones, which begin next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Index each time: a callback may append and reallocate.
        if (tweens_[i].cancelled) continue;
        GameObject* target = engine_.Get(tweens_[i].target);
        if (!target) {
            tweens_[i].cancelled = true;  // its object is gone: dropped without completion
            continue;
        }
        Tween& t = tweens_[i];
        t.elapsed += dt;
        const float k = t.duration > 0.0f ? ApplyEase(t.ease, t.elapsed / t.duration) : 1.0f;
        const Vec3 v = t.from + (t.to - t.from) * k;
        switch (t.kind) {
            case Kind::Position: target->SetPosition(v); break;
            case Kind::Scale: target->SetLocalScale(v.x); break;
            case Kind::Value:
                if (t.set) t.set(v.x);
                break;
        }
        if (t.elapsed >= t.duration) {
            tweens_[i].cancelled = true;
            auto done = std::move(tweens_[i].onComplete);
            if (done) done();
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.cancelled; });
    // A field laid out at once starts a tween per pickup; their room is given back once they end.
    if (tweens_.capacity() > 1024 && tweens_.capacity() > 8 * tweens_.size()) tweens_.shrink_to_fit();
}

}  // namespace core
