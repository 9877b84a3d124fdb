#include "pickups/point_grid.h"

#include <algorithm>

#include "core/memory.h"

void PointGrid::Build(const std::vector<core::Vec3>& points) {
    const auto n = static_cast<std::uint32_t>(points.size());
    points_ = points;
    coverReach_ = -1.0f;
    std::uint64_t wide = 16;
    while (wide < 2 * std::uint64_t{n}) wide <<= 1;
    const auto buckets = static_cast<std::uint32_t>(wide);
    mask_ = buckets - 1;
    start_.assign(buckets + 1, 0);
    cx_.resize(n);
    cz_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        cx_[i] = Cell(points[i].x);
        cz_[i] = Cell(points[i].z);
        ++start_[Bucket(cx_[i], cz_[i])];
    }
    // Running totals make start_[b] the end of bucket b; filling each bucket from its end, last id
    // first, then leaves start_[b] at the bucket's beginning with its ids ascending.
    for (std::uint32_t b = 1; b < buckets; ++b) start_[b] += start_[b - 1];
    start_[buckets] = n;
    items_.resize(n);
    for (std::uint32_t i = n; i-- > 0;) items_[--start_[Bucket(cx_[i], cz_[i])]] = i;
}

void PointGrid::Cover(float reach, float maskCell) {
    coverReach_ = reach;
    // A point marks at most kMaxSpan cells a side: a wider reach takes coarser mask cells, which
    // only lets more queries through to the grid. The mask itself is capped at kMaxBits.
    constexpr double kMaxSpan = 64;
    constexpr std::uint64_t kMaxBits = std::uint64_t{1} << 26;
    const double wanted = std::isfinite(reach) && reach > 0.0f ? 2.0 * reach : 0.0;
    double cell = maskCell > 0.0f ? maskCell : 1.0;
    if (wanted / cell > kMaxSpan) cell = wanted / kMaxSpan;
    maskInv_ = static_cast<float>(1.0 / cell);
    const auto span = static_cast<std::uint64_t>(wanted / cell) + 2;
    std::uint64_t bits = 1024;
    while (bits < 8 * points_.size() * span * span && bits < kMaxBits) bits <<= 1;
    maskBitMask_ = static_cast<std::uint32_t>(bits - 1);
    // A reach without bounds is near everything.
    mask_bits_.assign(bits / 64, wanted > 0.0 || reach == 0.0f ? 0 : ~std::uint64_t{0});
    if (wanted == 0.0 && reach != 0.0f) return;
    for (const core::Vec3& p : points_) {
        const std::int32_t x0 = MaskCell(p.x - reach), x1 = MaskCell(p.x + reach);
        const std::int32_t z0 = MaskCell(p.z - reach), z1 = MaskCell(p.z + reach);
        for (std::int32_t z = z0; z <= z1; ++z) {
            for (std::int32_t x = x0; x <= x1; ++x) {
                const std::uint32_t bit = MaskBit(x, z);
                mask_bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
            }
        }
    }
}

void LivePointGrid::Put(std::uint32_t id, const core::Vec3& p) {
    if (id >= entries_.size()) entries_.resize(std::size_t{id} + 1);
    Entry& e = entries_[id];
    const std::int32_t cx = Cell(p.x), cz = Cell(p.z);
    e.point = p;
    if (e.held) {
        if (cx == e.cx && cz == e.cz) return;
        Unlink(id);
    } else {
        ++count_;
        // Half full at most, as the rebuilt grid, so a bucket holds about one cell.
        if (2 * std::uint64_t{count_} > first_.size()) Grow();
        e.held = 1;
    }
    e.cx = cx;
    e.cz = cz;
    Link(id);
}

void LivePointGrid::Drop(std::uint32_t id) {
    if (!Has(id)) return;
    Unlink(id);
    entries_[id].held = 0;
    --count_;
}

void LivePointGrid::Clear() {
    for (Entry& e : entries_) e.held = 0;
    std::fill(first_.begin(), first_.end(), kNone);
    count_ = 0;
}

void LivePointGrid::Link(std::uint32_t id) {
    Entry& e = entries_[id];
    std::uint32_t& first = first_[Bucket(e.cx, e.cz)];
    e.prev = kNone;
    e.next = first;
    if (first != kNone) entries_[first].prev = id;
    first = id;
}

void LivePointGrid::Unlink(std::uint32_t id) {
    const Entry& e = entries_[id];
    if (e.prev != kNone) entries_[e.prev].next = e.next;
    else first_[Bucket(e.cx, e.cz)] = e.next;
    if (e.next != kNone) entries_[e.next].prev = e.prev;
}

void LivePointGrid::Grow() {
    std::size_t buckets = std::max<std::size_t>(16, first_.size());
    while (buckets < 2 * std::size_t{count_}) buckets <<= 1;
    first_.assign(buckets, kNone);
    mask_ = static_cast<std::uint32_t>(buckets - 1);
    for (std::uint32_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].held) Link(k);
    }
}

void LivePointGrid::FetchBuckets(const core::Vec3& p, float reach) const {
    ForCells(p, reach, [&](std::int32_t, std::int32_t, std::uint32_t bucket) { core::PrefetchLine(&first_[bucket]); });
}

void LivePointGrid::FetchPoints(const core::Vec3& p, float reach, int link) const {
    ForCells(p, reach, [&](std::int32_t, std::int32_t, std::uint32_t bucket) {
        std::uint32_t id = first_[bucket];
        for (int k = 0; k < link && id != kNone; ++k) id = entries_[id].next;
        if (id != kNone) core::PrefetchLine(&entries_[id]);
    });
}
