#pragma once
// Hash grids of points in the arena's x-z plane for the per-frame proximity scans. Each point lies
// in exactly one cell, so a query needs no de-duplication or sorting: it visits the points of the
// cells that meet a square, in no particular order, and the caller keeps the id it wants.
// `PointGrid` is rebuilt from scratch in one counting pass, for points that all move every frame;
// `LivePointGrid` is kept up to date point by point, for points that mostly stay put. Their memory
// follows the number of points.

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "core/memory.h"

// The cell arithmetic both grids share.
class GridCells {
protected:
    explicit GridCells(float cellSize) : cell_(cellSize), inv_(1.0f / cellSize) {}

    // Cell coordinates stay within ±2^30 whatever the position (a NaN lands in the outermost cell),
    // so the conversion is defined and neighbours never overflow.
    static std::int32_t Clamped(double c) {
        constexpr double kLimit = 1 << 30;
        if (!(c > -kLimit)) return static_cast<std::int32_t>(-kLimit);
        if (!(c < kLimit)) return static_cast<std::int32_t>(kLimit);
        return static_cast<std::int32_t>(c);
    }
    std::int32_t Cell(float v) const { return Clamped(std::floor(static_cast<double>(v) * inv_)); }
    // Buckets tile the plane as a table of rows (cells wrap around it), so the cells of a row of a
    // query's square lie in neighbouring buckets and a lookup reads a few runs of memory.
    std::uint32_t Bucket(std::int32_t cx, std::int32_t cz) const {
        return (static_cast<std::uint32_t>(cx) & rowMask_) | ((static_cast<std::uint32_t>(cz) << rowBits_) & mask_);
    }
    // For a power of two of buckets: rows about as long as the table has rows.
    void SetBuckets(std::uint32_t buckets) {
        mask_ = buckets - 1;
        rowBits_ = (static_cast<std::uint32_t>(std::countr_zero(buckets)) + 1) / 2;
        rowMask_ = (1u << rowBits_) - 1;
    }

    float cell_, inv_;
    std::uint32_t mask_ = 0, rowMask_ = 0, rowBits_ = 0;
};

class PointGrid : GridCells {
public:
    explicit PointGrid(float cellSize) : GridCells(cellSize) {}

    void Build(const std::vector<core::Vec3>& points);

    // Marks every cell of `maskCell` units that lies within `reach` (in x and z) of some point, so
    // that MayBeNear() can turn most queries away with one bit. Rebuilt when the reach changes.
    void Cover(float reach, float maskCell);
    float coverReach() const { return coverReach_; }
    // False only when no point is within `coverReach()` of p in x and z.
    bool MayBeNear(const core::Vec3& p) const {
        const std::uint32_t bit = MaskBit(MaskCell(p.x), MaskCell(p.z));
        return (mask_bits_[bit >> 6] >> (bit & 63)) & 1u;
    }

    // visit(id) for every point whose cell meets the square of half size `reach` around p (x, z).
    // Candidates only: the caller tests the real distance.
    template <class Visit>
    void Near(const core::Vec3& p, float reach, Visit&& visit) const;

private:
    std::int32_t MaskCell(float v) const { return Clamped(std::floor(static_cast<double>(v) * maskInv_)); }
    std::uint32_t MaskBit(std::int32_t cx, std::int32_t cz) const {
        return (static_cast<std::uint32_t>(cx) * 83492791u ^ static_cast<std::uint32_t>(cz) * 2654435761u) & maskBitMask_;
    }

    std::vector<core::Vec3> points_;
    float coverReach_ = -1.0f;
    float maskInv_ = 1.0f;
    std::uint32_t maskBitMask_ = 0;
    std::vector<std::uint64_t> mask_bits_;  // hashed: a shared bit only sends a query to the grid
    std::vector<std::uint32_t> start_;  // bucket b holds items_[start_[b] .. start_[b + 1])
    std::vector<std::uint32_t> items_;
    // Each point's cell, to skip other cells sharing a bucket: by id for the build, and beside
    // items_ for the queries, which then read a bucket's cells side by side.
    std::vector<std::int32_t> cx_, cz_, itemCx_, itemCz_;
};

// Points with ids of the caller's choosing (small integers: the arrays are as long as the largest
// id), each added, moved or dropped in constant time. A query visits the same candidates as a
// `PointGrid` built from the points held at that moment. A bucket keeps its points side by side in
// a block of one cache line (more go to further blocks chained to it), so a query streams each
// bucket's points instead of following a link per point.
class LivePointGrid : GridCells {
public:
    explicit LivePointGrid(float cellSize) : GridCells(cellSize) {}

    // Adds the point `id` at p, or moves it there.
    void Put(std::uint32_t id, const core::Vec3& p);
    void Drop(std::uint32_t id);
    void Clear();
    bool Has(std::uint32_t id) const { return id < places_.size() && places_[id].block != kNone; }
    // Where `id` was put; only for ids held.
    const core::Vec3& position(std::uint32_t id) const {
        return block(places_[id].block).items[places_[id].slot].point;
    }

    // visit(id, point) for every point whose cell meets the square of half size `reach` around p
    // (x, z), as PointGrid::Near.
    template <class Visit>
    void Near(const core::Vec3& p, float reach, Visit&& visit) const;

    // Where p's cell lies in the grid's memory: queries asked in this order read it front to back.
    std::uint32_t Order(const core::Vec3& p) const { return Bucket(Cell(p.x), Cell(p.z)); }

    // Hints for a Near query to come, so that a run of queries over a large grid waits on memory
    // for several at once: first the buckets of the square, then (once those are in) the block
    // `link` places down each bucket's chain, 0 being the first block after the bucket's own.
    void FetchBuckets(const core::Vec3& p, float reach) const;
    void FetchPoints(const core::Vec3& p, float reach, int link) const;
    // The same for a Put of `id` to come: first where it is held, then (once that is in) its block.
    void FetchPlace(std::uint32_t id) const {
        if (id < places_.size()) core::PrefetchLine(&places_[id]);
    }
    void FetchBlock(std::uint32_t id) const {
        if (Has(id)) core::PrefetchLine(&block(places_[id].block));
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::uint32_t kInline = 2;
    // Calls each(x, z, bucket) for every cell of the square of half size `reach` around p.
    template <class Each>
    void ForCells(const core::Vec3& p, float reach, Each&& each) const;
    void Insert(std::uint32_t id, const core::Vec3& p, std::int32_t cx, std::int32_t cz);
    void Remove(std::uint32_t id);
    std::uint32_t NewBlock();
    void Grow();

    struct Item {
        core::Vec3 point{0.0f};
        std::uint32_t id = 0;
        std::int32_t cx = 0, cz = 0;  // its cell, to skip other cells sharing the bucket
    };
    // Buckets' blocks come first, one a bucket; the blocks their chains continue in follow. Every
    // block of a chain is full but its last, so a point leaves by taking the chain's last in its place.
    struct alignas(64) Block {
        std::uint32_t count = 0;
        std::uint32_t next = kNone;
        Item items[kInline];
    };
    struct Place {
        std::uint32_t block = kNone;  // kNone when the id is not held
        std::uint32_t slot = 0;
    };

    std::uint32_t count_ = 0;
    std::uint32_t buckets_ = 0;
    // Block b is bucket b's own below buckets_ and a chained one from there on; the buckets' blocks
    // are sized once per growth, so they hold no spare room.
    Block& block(std::uint32_t b) { return b < buckets_ ? blocks_[b] : chained_[b - buckets_]; }
    const Block& block(std::uint32_t b) const { return b < buckets_ ? blocks_[b] : chained_[b - buckets_]; }
    std::vector<Block> blocks_, chained_;
    std::vector<std::uint32_t> spare_;  // chained blocks emptied, for reuse
    std::vector<Place> places_;         // by id
};

template <class Visit>
void PointGrid::Near(const core::Vec3& p, float reach, Visit&& visit) const {
    if (items_.empty()) return;
    const std::int32_t x0 = Cell(p.x - reach), x1 = Cell(p.x + reach);
    const std::int32_t z0 = Cell(p.z - reach), z1 = Cell(p.z + reach);
    for (std::int32_t z = z0; z <= z1; ++z) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            const std::uint32_t b = Bucket(x, z);
            for (std::uint32_t k = start_[b], end = start_[b + 1]; k < end; ++k) {
                if (itemCx_[k] == x && itemCz_[k] == z) visit(items_[k]);
            }
        }
    }
}

template <class Each>
void LivePointGrid::ForCells(const core::Vec3& p, float reach, Each&& each) const {
    if (count_ == 0) return;
    const std::int32_t x0 = Cell(p.x - reach), x1 = Cell(p.x + reach);
    const std::int32_t z0 = Cell(p.z - reach), z1 = Cell(p.z + reach);
    for (std::int32_t z = z0; z <= z1; ++z) {
        for (std::int32_t x = x0; x <= x1; ++x) each(x, z, Bucket(x, z));
    }
}

template <class Visit>
void LivePointGrid::Near(const core::Vec3& p, float reach, Visit&& visit) const {
    ForCells(p, reach, [&](std::int32_t x, std::int32_t z, std::uint32_t bucket) {
        for (std::uint32_t b = bucket; b != kNone;) {
            const Block& held = block(b);
            for (std::uint32_t k = 0; k < held.count; ++k) {
                const Item& item = held.items[k];
                if (item.cx == x && item.cz == z) visit(item.id, item.point);
            }
            b = held.next;
        }
    });
}
