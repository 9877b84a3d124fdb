/*
 * Sorts points into hash buckets by cell, so that a query reads only the buckets its square
 * touches. The rebuilt grid counts the points of a bucket, lays the ids out in one run and can add
 * a bit mask with Cover, which must run after Build and before the first MayBeNear. The live grid
 * keeps chains of small blocks instead, with places_ leading from an id to its block and slot. Put
 * and Drop change the chains through Insert and Remove, which leave count_ to them, and Grow
 * rehashes the held points once points outnumber buckets.
 */
#include "pickups/point_grid.h"

#include <algorithm>

#include "core/memory.h"

void PointGrid::Build(const std::vector<core::Vec3>& points) {
    const auto n = static_cast<std::uint32_t>(points.size());
    points_ = points;
    // The old mask does not fit the new points; coverReach() stays negative until Cover runs
    // again.
    coverReach_ = -1.0f;
    // At least twice as many buckets as points, in a power of two: 100 points give 256.
    std::uint64_t wide = 16;
    while (wide < 2 * std::uint64_t{n}) wide <<= 1;
    const auto buckets = static_cast<std::uint32_t>(wide);
    SetBuckets(buckets);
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
    // The extra entry ends the last bucket, since a query reads start_[b + 1] for it too.
    start_[buckets] = n;
    items_.resize(n);
    itemCx_.resize(n);
    itemCz_.resize(n);
    for (std::uint32_t i = n; i-- > 0;) {
        const std::uint32_t k = --start_[Bucket(cx_[i], cz_[i])];
        items_[k] = i;
        itemCx_[k] = cx_[i];
        itemCz_[k] = cz_[i];
    }
}

void PointGrid::Cover(float reach, float maskCell) {
    coverReach_ = reach;
    // A point marks at most kMaxSpan cells a side: a wider reach takes coarser mask cells, which
    // only lets more queries through to the grid. The mask itself is capped at kMaxBits.
    constexpr double kMaxSpan = 64;
    constexpr std::uint64_t kMaxBits = std::uint64_t{1} << 26;
    const double wanted = std::isfinite(reach) && reach > 0.0f ? 2.0 * reach : 0.0;
    double cell = maskCell > 0.0f ? maskCell : 1.0;
    // Reach 100 with unit cells would span 200, so the cells grow to 200 / 64 = 3.125 units.
    if (wanted / cell > kMaxSpan) cell = wanted / kMaxSpan;
    maskInv_ = static_cast<float>(1.0 / cell);
    // Two cells more than the width: one for rounding down, one for a square that starts inside a
    // cell. Reach 3 with unit cells gives 8, so 10 points ask for 5120 bits and get 8192.
    const auto span = static_cast<std::uint64_t>(wanted / cell) + 2;
    std::uint64_t bits = 1024;
    while (bits < 8 * points_.size() * span * span && bits < kMaxBits) bits <<= 1;
    maskBitMask_ = static_cast<std::uint32_t>(bits - 1);
    // A reach without bounds is near everything.
    mask_bits_.assign(bits / 64, wanted > 0.0 || reach == 0.0f ? 0 : ~std::uint64_t{0});
    // An infinite, NaN or negative reach leaves the mask full, so every query passes; zero goes on
    // and marks each point's own cell.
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
    if (id >= places_.size()) places_.resize(std::size_t{id} + 1);
    const std::int32_t cx = Cell(p.x), cz = Cell(p.z);
    if (Has(id)) {
        Item& item = block(places_[id].block).items[places_[id].slot];
        if (item.cx == cx && item.cz == cz) {
            item.point = p;
            return;
        }
        // Remove needs the old place, which Insert overwrites.
        Remove(id);
    } else {
        // Counted before growing, so the new size allows for this point: the first makes 16
        // buckets, the 17th makes 32.
        ++count_;
        // As many buckets as points at least: a bucket's block then mostly holds all its points.
        if (count_ > buckets_) Grow();
    }
    Insert(id, p, cx, cz);
}

void LivePointGrid::Drop(std::uint32_t id) {
    if (!Has(id)) return;
    Remove(id);
    --count_;
}

void LivePointGrid::Clear() {
    for (Place& place : places_) place = Place{};
    for (Block& own : blocks_) own = Block{};
    chained_.clear();
    spare_.clear();
    count_ = 0;
}

std::uint32_t LivePointGrid::NewBlock() {
    if (!spare_.empty()) {
        const std::uint32_t b = spare_.back();
        spare_.pop_back();
        block(b) = Block{};
        return b;
    }
    chained_.emplace_back();
    // Numbered after the buckets' own blocks: with 16 buckets the first chained block is 16.
    return buckets_ + static_cast<std::uint32_t>(chained_.size() - 1);
}

void LivePointGrid::Insert(std::uint32_t id, const core::Vec3& p, std::int32_t cx, std::int32_t cz) {
    std::uint32_t b = Bucket(cx, cz);
    while (block(b).next != kNone) b = block(b).next;
    if (block(b).count == kInline) {
        const std::uint32_t added = NewBlock();  // may move chained blocks: index, not reference
        block(b).next = added;
        b = added;
    }
    Block& last = block(b);
    last.items[last.count] = {p, id, cx, cz};
    places_[id] = {b, last.count};
    ++last.count;
}

void LivePointGrid::Remove(std::uint32_t id) {
    const Place place = places_[id];
    const Item& leaving = block(place.block).items[place.slot];
    // The chain's last point fills the hole, and a chained block left empty goes.
    std::uint32_t before = kNone, last = Bucket(leaving.cx, leaving.cz);
    while (block(last).next != kNone) {
        before = last;
        last = block(last).next;
    }
    Block& tail = block(last);
    const Item moved = tail.items[--tail.count];
    // When the leaving point is itself the chain's last, lowering the count was enough.
    if (moved.id != id) {
        block(place.block).items[place.slot] = moved;
        places_[moved.id] = place;
    }
    if (tail.count == 0 && before != kNone) {
        block(before).next = kNone;
        spare_.push_back(last);
    }
    places_[id] = Place{};
}

void LivePointGrid::Grow() {
    std::vector<Item> held;
    held.reserve(count_);
    for (std::uint32_t id = 0; id < places_.size(); ++id) {
        if (Has(id)) held.push_back(block(places_[id].block).items[places_[id].slot]);
    }
    std::uint32_t buckets = std::max<std::uint32_t>(16, buckets_);
    while (buckets < count_) buckets <<= 1;
    buckets_ = buckets;
    SetBuckets(buckets);
    blocks_.assign(buckets, Block{});
    chained_.clear();
    spare_.clear();
    // A cell does not depend on the number of buckets, so the stored ones serve again; only bucket
    // and place are new.
    for (const Item& item : held) Insert(item.id, item.point, item.cx, item.cz);
}

void LivePointGrid::FetchBuckets(const core::Vec3& p, float reach) const {
    ForCells(p, reach, [&](std::int32_t, std::int32_t, std::uint32_t bucket) { core::PrefetchLine(&blocks_[bucket]); });
}

void LivePointGrid::FetchPoints(const core::Vec3& p, float reach, int link) const {
    ForCells(p, reach, [&](std::int32_t, std::int32_t, std::uint32_t bucket) {
        // Walking the chain reads the blocks before the wanted one, so link 1 gains most once link
        // 0 has been fetched.
        std::uint32_t b = blocks_[bucket].next;
        for (int k = 0; k < link && b != kNone; ++k) b = block(b).next;
        if (b != kNone) core::PrefetchLine(&block(b));
    });
}
