#pragma once
// A uniform grid over the arena's x-z plane, rebuilt in one pass from a list of discs. Cells wrap
// around a table of buckets sized to the entry count, so the grid has no bounds and its memory
// follows the number of things in it, not the arena's size.
//
// Its size is worked out in 64-bit arithmetic and capped: when the discs would cover more than
// kMaxEntries cells (very large discs, or discs far apart in a hostile scene), the build coarsens
// its cells until they fit. Queries stay exact, only slower; memory stays bounded.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "core/math.h"

namespace core {

class UniformGrid {
public:
    // Four coordinates side by side, for looking up four points at once.
    using Floats4 = float __attribute__((vector_size(16)));

    // Cell-disc entries kept at most (4 bytes each), unless the discs alone need more.
    static constexpr std::uint64_t kMaxEntries = std::uint64_t{1} << 22;

    explicit UniformGrid(float cellSize = 4.0f) : cellSize_(cellSize), buildCell_(cellSize) {}

    void SetCellSize(float size) { cellSize_ = size; }
    float cellSize() const { return cellSize_; }
    // The cell size of the last build: cellSize(), or coarser when the cap required it.
    float builtCellSize() const { return buildCell_; }

    // Rebuilds from discs (x, z, radius); ids are their positions in the arrays.
    void Build(const std::vector<Vec2>& centres, const std::vector<float>& radii);

    // Calls visit(id) once for every disc whose cell range meets the square around (x, z) of half
    // size `reach`. Candidates only: the caller tests the real distance. Ids come in ascending order.
    template <class Visit>
    void Query(Vec2 centre, float reach, Visit&& visit) const;

    // Calls visit(id) for every disc whose cell range holds the cell of `point`: a point lookup,
    // one cell's bucket. An id may come twice when two of its cells share the bucket.
    template <class Visit>
    void QueryCell(Vec2 point, Visit&& visit) const;

    // Point lookups along a row of nearby points (a body's parts, each a little past the one
    // before): the discs of the last cell are kept, so a point in the same cell as the one before
    // costs no lookup. Reset it whenever the grid is rebuilt.
    class Cursor {
    public:
        explicit Cursor(const UniformGrid& grid) : grid_(grid) {}
        void Reset() { filled_ = false; }
        // Calls visit(id) once for every disc whose cell range holds the cell of `point`.
        template <class Visit>
        void Query(Vec2 point, Visit&& visit) {
            Query(point, [](std::uint32_t) { return true; }, visit);
        }
        // The same for the discs that keep(id) accepts, which must answer alike for every disc
        // until the next Reset: the cell's discs are kept filtered.
        template <class Keep, class Visit>
        void Query(Vec2 point, Keep&& keep, Visit&& visit);
        // How many of four points (x[k], z[k]), from the first on, Query would visit nothing for:
        // those that lie in the last cell looked up, when it holds no disc (that the filter kept).
        // Four points cost one test so.
        std::size_t Leading(Floats4 x, Floats4 z) const;

    private:
        const UniformGrid& grid_;
        bool filled_ = false;
        std::int32_t x_ = 0, z_ = 0;
        // The last cell's bounds in the plane, when they say exactly which points lie in it: then a
        // point's cell is told by four comparisons instead of working it out.
        bool bounded_ = false;
        float xLow_ = 0.0f, xHigh_ = 0.0f, zLow_ = 0.0f, zHigh_ = 0.0f;
        std::vector<std::uint32_t> ids_;
    };

    std::size_t size() const { return entryCount_; }

    // The cell of a coordinate. Cell coordinates are kept within ±2^30, so spans and their
    // products never overflow; anything farther out (or not a number at all) shares the outermost
    // cells. Inline and without a library floor: physics looks up a cell for every segment.
    static std::int32_t CellOf(float v, float size) { return CellAt(v / size); }

private:
    // The cell of a coordinate already divided by the cell size.
    static std::int32_t CellAt(float c) {
        constexpr float kLimit = 1 << 30;
        if (!(c > -kLimit)) return -(1 << 30);
        if (!(c < kLimit)) return 1 << 30;
        const auto truncated = static_cast<std::int32_t>(c);
        return static_cast<float>(truncated) > c ? truncated - 1 : truncated;
    }

    using Ints4 = std::int32_t __attribute__((vector_size(16)));
    static Ints4 Splat(std::int32_t v) { return Ints4{v, v, v, v}; }
    // CellAt of four coordinates, lane by lane the same comparisons and conversions; a lane outside
    // the cells' range is converted as a zero, so no conversion overflows.
    static Ints4 CellsAt(Floats4 c) {
        constexpr float kLimit = 1 << 30;
        const Floats4 limit{kLimit, kLimit, kLimit, kLimit};
        const Ints4 below = ~(c > -limit);
        const Ints4 above = ~(c < limit) & ~below;
        const Ints4 inside = ~(below | above);
        const Floats4 within = inside ? c : Floats4{};
        const Ints4 truncated = __builtin_convertvector(within, Ints4);
        // A lane whose truncation lies above it steps down one: the comparison is -1 there.
        const Ints4 floor = truncated + (__builtin_convertvector(truncated, Floats4) > within);
        return inside ? floor : (below ? Splat(-(1 << 30)) : Splat(1 << 30));
    }
    Ints4 Cells(Floats4 v) const {
        if (exactInverse_) return CellsAt(v * Floats4{inverse_, inverse_, inverse_, inverse_});
        return CellsAt(v / Floats4{buildCell_, buildCell_, buildCell_, buildCell_});
    }
    // CellOf at the built cell size. A size that is a power of two (the usual 4 units, and every
    // coarsening of it) has an exact inverse, and then dividing by it and multiplying by its inverse
    // give the same number; the multiplication is the cheaper, and lookups make one per coordinate.
    std::int32_t Cell(float v) const { return exactInverse_ ? CellAt(v * inverse_) : CellOf(v, buildCell_); }
    // Bounds [low, high) such that Cell(v) == c exactly for the numbers v within them; false when
    // no such bounds exist in floats.
    bool CellBounds(std::int32_t c, float& low, float& high) const;
    std::uint32_t Bucket(std::int32_t cx, std::int32_t cz) const;
    void Candidates(Vec2 centre, float reach, std::vector<std::uint32_t>& out) const;
    // The spans of every disc at `cell`, and the number of cell entries they make (saturating).
    std::uint64_t Spans(const std::vector<Vec2>& centres, const std::vector<float>& radii, float cell);

    float cellSize_;
    float buildCell_;
    float inverse_ = 0.0f;
    bool exactInverse_ = false;
    std::size_t entryCount_ = 0;
    std::uint32_t bucketMask_ = 0, rowMask_ = 0, rowBits_ = 0;  // rows about as long as the table has rows
    std::vector<std::uint32_t> bucketStart_;  // bucket b holds items_[bucketStart_[b] .. bucketStart_[b+1])
    std::vector<std::uint32_t> items_;
    struct Span {
        std::int32_t x0, z0, x1, z1;
    };
    std::vector<Span> spans_;
    mutable std::vector<std::uint32_t> seen_;  // stamp per id, to report each candidate once
    mutable std::uint32_t stamp_ = 0;
    mutable std::vector<std::uint32_t> scratch_;
};

template <class Visit>
void UniformGrid::Query(Vec2 centre, float reach, Visit&& visit) const {
    Candidates(centre, reach, scratch_);
    for (std::uint32_t id : scratch_) visit(id);
}

template <class Keep, class Visit>
void UniformGrid::Cursor::Query(Vec2 point, Keep&& keep, Visit&& visit) {
    if (grid_.entryCount_ == 0) return;
    const std::int32_t x = grid_.Cell(point.x), z = grid_.Cell(point.y);
    if (!filled_ || x != x_ || z != z_) {
        filled_ = true;
        x_ = x;
        z_ = z;
        bounded_ = grid_.CellBounds(x, xLow_, xHigh_) && grid_.CellBounds(z, zLow_, zHigh_);
        ids_.clear();
        grid_.QueryCell(point, [&](std::uint32_t id) {
            if (keep(id) && std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
        });
    }
    for (const std::uint32_t id : ids_) visit(id);
}

inline std::size_t UniformGrid::Cursor::Leading(Floats4 x, Floats4 z) const {
    if (grid_.entryCount_ == 0) return 4;
    if (!filled_ || !ids_.empty()) return 0;
    const auto all = [](float v) { return Floats4{v, v, v, v}; };
    // A point that is not a number lies outside any bounds, and is worked out by the lookup.
    const Ints4 same = bounded_ ? (x >= all(xLow_)) & (x < all(xHigh_)) & (z >= all(zLow_)) & (z < all(zHigh_))
                                : (grid_.Cells(x) == Splat(x_)) & (grid_.Cells(z) == Splat(z_));
    // A bit per lane in the cell, lane 0 lowest: the leading lanes in it are the low bits set.
    const auto bits = static_cast<unsigned>((same[0] & 1) | (same[1] & 2) | (same[2] & 4) | (same[3] & 8));
    return static_cast<std::size_t>(std::countr_one(bits));
}

template <class Visit>
void UniformGrid::QueryCell(Vec2 point, Visit&& visit) const {
    if (entryCount_ == 0) return;
    const std::int32_t x = Cell(point.x), z = Cell(point.y);
    const std::uint32_t b = Bucket(x, z);
    for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
        const std::uint32_t id = items_[k];
        const Span& s = spans_[id];
        if (x >= s.x0 && x <= s.x1 && z >= s.z0 && z <= s.z1) visit(id);
    }
}

}  // namespace core
