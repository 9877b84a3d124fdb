/*
 * Copies the bodies of a running match into flat arrays and steps them with plain arithmetic,
 * apart from the game's objects. SnapshotArena reads the live snakes once, gives each kept snake
 * one head record and one contiguous run of segments, then has Prepare size the cell tables.
 * ReferenceFrame then works on that copy alone: heads move first, segments follow front to back,
 * the new positions are sorted into cells, and the heads search those cells. Segment owners are
 * indices into the head list, so both must keep the same order.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>

#include "bots/population.h"
#include "core/physics.h"
#include "snakes/piece.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

namespace bench {

namespace {

// Turns the unit heading (dx, dz) the share `turn` of the way toward (tx, tz), kept unit length.
inline void TurnToward(float& dx, float& dz, float tx, float tz, float turn) {
    const float lengthSq = tx * tx + tz * tz;
    // Too close to the target to give a direction, so the old heading stays and nothing is divided
    // by zero.
    if (lengthSq < 1e-10f) return;
    const float inverse = 1.0f / std::sqrt(lengthSq);
    const float nx = dx + (tx * inverse - dx) * turn;
    const float nz = dz + (tz * inverse - dz) * turn;
    const float n = std::sqrt(nx * nx + nz * nz);
    // A half turn toward the exact opposite cancels out: (1, 0) turned 0.5 toward (-1, 0) gives
    // (0, 0), which has no unit form.
    if (n <= 0.0f) return;
    const float unit = 1.0f / n;
    dx = nx * unit;
    dz = nz * unit;
}

// Where a walk stands: the piece just moved, which the next segment follows.
struct Ahead {
    float x, z, dx, dz;
};

// Moves the segment first, then turns it along what is left of the way. With a share of 0.4625, a
// segment at 0 whose target is 1 moves to 0.4625 and turns toward the remaining 0.5375. The last
// line hands its new state to the segment behind, so calls for one body must run front to back.
inline void Follow(ReferenceArena& a, const ReferenceArena::Head& h, Ahead& ahead, std::uint32_t i) {
    const float tx = ahead.x - ahead.dx * h.gap, tz = ahead.z - ahead.dz * h.gap;
    a.x[i] += (tx - a.x[i]) * h.share;
    a.z[i] += (tz - a.z[i]) * h.share;
    TurnToward(a.dx[i], a.dz[i], tx - a.x[i], tz - a.z[i], h.turn);
    ahead = {a.x[i], a.z[i], a.dx[i], a.dz[i]};
}

// Row by row along z. With radius 400 the origin is -416 and a side has 104 cells, so the point
// (0, 0) falls in column 52, row 52, index 52 * 104 + 52 = 5460.
inline std::uint32_t CellIndex(const ReferenceArena& a, float x, float z) {
    const int last = a.side - 1;
    const int cx = std::clamp(static_cast<int>((x - a.origin) / a.cell), 0, last);
    const int cz = std::clamp(static_cast<int>((z - a.origin) / a.cell), 0, last);
    return static_cast<std::uint32_t>(cz * a.side + cx);
}

}  // namespace

void ReferenceArena::Prepare() {
    origin = -(radius + 2 * cell);
    side = static_cast<int>(std::ceil(-2.0f * origin / cell));
    cellOf.assign(segments(), 0);
    // One slot more than there are cells, so the last cell's end can be read like any other's.
    start.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) + 1, 0);
    binnedX.assign(segments(), 0);
    binnedZ.assign(segments(), 0);
    binnedOwner.assign(segments(), 0);
}

[[gnu::noinline]] void ReferenceFrame(ReferenceArena& a) {
    const float turnBack = (a.radius - 2.0f) * (a.radius - 2.0f);
    for (ReferenceArena::Head& h : a.heads) {
        if (h.x * h.x + h.z * h.z > turnBack) TurnToward(h.dx, h.dz, -h.x, -h.z, h.turn);
        h.x += h.dx * h.step;
        h.z += h.dz * h.step;
    }
    // A body is a chain of dependent steps; four bodies walked side by side keep the core busy.
    constexpr std::size_t kAbreast = 4;
    for (std::size_t first = 0; first < a.heads.size(); first += kAbreast) {
        const std::size_t count = std::min(kAbreast, a.heads.size() - first);
        Ahead ahead[kAbreast];
        std::uint32_t longest = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const ReferenceArena::Head& h = a.heads[first + k];
            ahead[k] = {h.x, h.z, h.dx, h.dz};
            longest = std::max(longest, h.count);
        }
        // Interleaving is sound because each body writes only its own run and has its own Ahead.
        // Shorter bodies drop out: with lengths 3 and 5, the first is done after i = 2.
        for (std::uint32_t i = 0; i < longest; ++i) {
            for (std::size_t k = 0; k < count; ++k) {
                const ReferenceArena::Head& h = a.heads[first + k];
                if (i < h.count) Follow(a, h, ahead[k], h.first + i);
            }
        }
    }

    // Binning by counting: count each cell's points, turn the counts into starts, then scatter.
    std::fill(a.start.begin(), a.start.end(), 0u);
    const std::size_t n = a.segments();
    for (std::size_t i = 0; i < n; ++i) {
        a.cellOf[i] = CellIndex(a, a.x[i], a.z[i]);
        // Counted one slot up, so the running sum leaves each cell's start in its own slot: counts
        // 2, 0, 3 become 0, 2, 2, 5.
        ++a.start[a.cellOf[i] + 1];
    }
    for (std::size_t c = 1; c < a.start.size(); ++c) a.start[c] += a.start[c - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t at = a.start[a.cellOf[i]]++;
        a.binnedX[at] = a.x[i];
        a.binnedZ[at] = a.z[i];
        a.binnedOwner[at] = a.owner[i];
    }
    // The scatter moved every start to its cell's end, which is the next cell's start.
    std::copy_backward(a.start.begin(), a.start.end() - 1, a.start.end());
    // The shift leaves slot 0 holding the first cell's end. In the example, 2, 2, 5, 5 shifts to
    // 2, 2, 2, 5, and this restores 0, 2, 2, 5.
    a.start[0] = 0;

    for (std::uint32_t s = 0; s < a.heads.size(); ++s) {
        const ReferenceArena::Head& h = a.heads[s];
        const std::uint32_t centre = CellIndex(a, h.x, h.z);
        const int cx = static_cast<int>(centre) % a.side, cz = static_cast<int>(centre) / a.side;
        const float reachSq = h.reach * h.reach;
        for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, a.side - 1); ++z) {
            const std::size_t row = static_cast<std::size_t>(z) * static_cast<std::size_t>(a.side);
            const std::uint32_t from = a.start[row + static_cast<std::size_t>(std::max(cx - 1, 0))];
            // Neighbouring cells of a row lie side by side in the binned arrays, so up to three
            // are read as one run. Looking one cell out finds every contact only while the reach
            // is no longer than a cell.
            const std::uint32_t to = a.start[row + static_cast<std::size_t>(std::min(cx + 1, a.side - 1)) + 1];
            for (std::uint32_t k = from; k < to; ++k) {
                const float ex = a.binnedX[k] - h.x, ez = a.binnedZ[k] - h.z;
                // The single & evaluates both tests without a branch and adds 0 or 1. The total
                // carries over from frame to frame.
                a.contacts += (a.binnedOwner[k] != s) & (ex * ex + ez * ez < reachSq);
            }
        }
    }
}

ReferenceArena SnapshotArena() {
    ReferenceArena a;
    a.radius = Population::instance->spawnCircleLenght;
    std::vector<const Snake*> snakes;
    for (const core::ObjectRef& bot : Population::instance->snakes) {
        if (const Snake* s = bot ? bot->GetComponent<Snake>() : nullptr) snakes.push_back(s);
    }
    if (const Snake* player = Snake::player.live()) snakes.push_back(player);
    const float dt = 1.0f / 60.0f;
    for (const Snake* s : snakes) {
        if (!s->SnakeHead || !s->body) continue;
        const core::GameObject& headObject = s->SnakeHead->object();
        const SnakeBody& body = *s->body;
        ReferenceArena::Head h;
        const core::Vec3 p = headObject.position(), f = headObject.forward();
        h.x = p.x;
        h.z = p.z;
        const float fl = std::sqrt(f.x * f.x + f.z * f.z);
        if (fl > 0.0f) h.dx = f.x / fl, h.dz = f.z / fl;
        h.step = s->speed * dt * static_cast<float>(s->speedMultiplier);
        h.gap = body.Gap();
        // At this frame length the clamp gives 0.25, so the share is 0.3 + 0.65 * 0.25 = 0.4625.
        h.share = 0.3f + 0.65f * std::clamp(dt * 15.0f, 0.0f, 1.0f);
        h.turn = std::clamp(s->rotatingSpeed * dt * 30.0f * static_cast<float>(s->speedMultiplier), 0.0f, 1.0f);
        const auto* circle = headObject.GetComponent<core::TriggerCircle>();
        h.reach = (circle ? circle->WorldRadius() : 0.5f) + body.triggerRadius * s->referenceScale;
        h.first = static_cast<std::uint32_t>(a.x.size());
        h.count = static_cast<std::uint32_t>(body.size());
        for (std::size_t i = 0; i < body.size(); ++i) {
            const core::Vec3 q = body.Position(i), g = core::Forward(body.Rotation(i));
            const float gl = std::sqrt(g.x * g.x + g.z * g.z);
            a.x.push_back(q.x);
            a.z.push_back(q.z);
            a.dx.push_back(gl > 0.0f ? g.x / gl : 0.0f);
            a.dz.push_back(gl > 0.0f ? g.z / gl : 1.0f);
            // The head is appended only after its segments, so the list's size here is already its
            // index, even when earlier snakes were skipped.
            a.owner.push_back(static_cast<std::uint32_t>(a.heads.size()));
        }
        a.heads.push_back(h);
    }
    a.Prepare();
    return a;
}

}  // namespace bench
