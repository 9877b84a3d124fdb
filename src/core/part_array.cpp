/*
 * Keeps a part array's parallel vectors in step: parts in use come first, then removed ones
 * awaiting Trim(), whose removal frames leftAt_ lists in the same order. Every change of length
 * must reach all eight vectors, or one index would mix different parts.
 */
#include "core/part_array.h"

#include "core/engine.h"

namespace core {

namespace {

template <class T>
void InsertAt(std::vector<T>& list, std::size_t at, const T& value) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), value);
}

}  // namespace

std::size_t PartArray::Add(const Vec3& worldPosition, const Quat& worldRotation, float scale) {
    const WorldPose owner = object().Pose();
    const std::size_t at = live_++;
    // A body part takes two creation numbers, as a segment object with its glow would: the glow
    // draws after its own part among equals.
    const std::uint64_t number = engine().NextSequence(2);
    const std::string& untagged = InternTag("Untagged");
    // Equal only when no removed entries wait behind the parts in use.
    if (at == localPosition.size()) {
        localPosition.push_back(owner.ToLocal(worldPosition));
        localRotation.push_back(WorldPose::LocalRotation(owner.rotation, worldRotation));
        localScale.push_back(scale);
        sprite.push_back(body.sprite);
        alpha.push_back(body.color.a);
        glowAlpha.push_back(glow.color.a);
        tag.push_back(&untagged);
        sequence.push_back(number);
        return at;
    }
    // With 3 parts in use and 2 waiting, the new one enters at 3 and the waiting ones shift to 4
    // and 5; leftAt_ still matches them.
    InsertAt(localPosition, at, owner.ToLocal(worldPosition));
    InsertAt(localRotation, at, WorldPose::LocalRotation(owner.rotation, worldRotation));
    InsertAt(localScale, at, scale);
    InsertAt(sprite, at, body.sprite);
    InsertAt(alpha, at, body.color.a);
    InsertAt(glowAlpha, at, glow.color.a);
    InsertAt(tag, at, &untagged);
    InsertAt(sequence, at, number);
    return at;
}

void PartArray::RemoveLast() {
    if (live_ == 0) return;
    --live_;
    // The part just removed now heads the waiting entries, so its frame goes in front.
    leftAt_.insert(leftAt_.begin(), engine().clock().frame);
}

void PartArray::Trim() {
    const std::uint64_t now = engine().clock().frame;
    // Newest first, so this frame's removals lead: in frame 9, {9, 9, 8} keeps 2 and cuts the
    // last.
    std::size_t keep = 0;
    while (keep < leftAt_.size() && leftAt_[keep] == now) ++keep;
    if (keep == leftAt_.size()) return;
    leftAt_.resize(keep);
    const std::size_t n = live_ + keep;
    localPosition.resize(n);
    localRotation.resize(n);
    localScale.resize(n);
    sprite.resize(n);
    alpha.resize(n);
    glowAlpha.resize(n);
    tag.resize(n);
    sequence.resize(n);
}

}  // namespace core
