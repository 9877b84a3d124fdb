#include "core/grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace core {

// Buckets tile the plane as a table of rows that cells wrap around: a body's parts step from cell
// to neighbouring cell, and so from bucket to neighbouring bucket in memory.
std::uint32_t UniformGrid::Bucket(std::int32_t cx, std::int32_t cz) const {
    return (static_cast<std::uint32_t>(cx) & rowMask_) | ((static_cast<std::uint32_t>(cz) << rowBits_) & bucketMask_);
}

bool UniformGrid::CellBounds(std::int32_t c, float& low, float& high) const {
    // With a power-of-two cell, v * inverse_ is exact unless it falls below the normal numbers,
    // and the bounds are exact products while c stays well inside a float's integers.
    constexpr std::int32_t kExact = 1 << 23;
    if (!exactInverse_ || c <= -kExact || c >= kExact) return false;
    low = static_cast<float>(c) * buildCell_;
    high = static_cast<float>(c + 1) * buildCell_;
    // Just below zero, v * inverse_ rounds to -0, whose cell is 0, when it is half the least
    // number below zero or less: cell 0 begins, and cell -1 ends, with those.
    const auto roundsToZero = static_cast<float>(-static_cast<double>(buildCell_) * 0x1p-150);
    if (c == 0) low = roundsToZero;
    if (c == -1) high = roundsToZero;
    return std::isfinite(low) && std::isfinite(high);
}

std::uint64_t UniformGrid::Spans(const std::vector<Vec2>& centres, const std::vector<float>& radii, float cell) {
    const std::size_t n = centres.size();
    std::uint64_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float r = radii[i];
        Span s{CellOf(centres[i].x - r, cell), CellOf(centres[i].y - r, cell), CellOf(centres[i].x + r, cell),
               CellOf(centres[i].y + r, cell)};
        // A NaN radius makes an inverted span; it covers the centre's cell only.
        if (s.x1 < s.x0) s.x1 = s.x0;
        if (s.z1 < s.z0) s.z1 = s.z0;
        spans_[i] = s;
        const std::uint64_t covered = static_cast<std::uint64_t>(std::int64_t{s.x1} - s.x0 + 1) *
                                      static_cast<std::uint64_t>(std::int64_t{s.z1} - s.z0 + 1);
        entries = covered > UINT64_MAX / 2 - entries ? UINT64_MAX / 2 : entries + covered;
    }
    return entries;
}

void UniformGrid::Build(const std::vector<Vec2>& centres, const std::vector<float>& radii) {
    const std::size_t n = centres.size();
    entryCount_ = n;
    spans_.resize(n);
    // Each disc covers at least one cell and, however coarse the cells, at most four.
    const std::uint64_t cap = std::max<std::uint64_t>(kMaxEntries, 4 * static_cast<std::uint64_t>(n));
    buildCell_ = cellSize_ > 0.0f ? cellSize_ : 1.0f;
    std::uint64_t entries = Spans(centres, radii, buildCell_);
    while (entries > cap && buildCell_ < 1e37f) {
        buildCell_ *= 4.0f;
        entries = Spans(centres, radii, buildCell_);
    }
    if (entries > cap) {
        // Only discs of infinite size get here; they keep the cell of their centre, and the cap holds.
        entries = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Span& s = spans_[i];
            if (std::int64_t{s.x1} - s.x0 > 1 || std::int64_t{s.z1} - s.z0 > 1) {
                s.x0 = s.x1 = CellOf(centres[i].x, buildCell_);
                s.z0 = s.z1 = CellOf(centres[i].y, buildCell_);
            }
            entries += static_cast<std::uint64_t>(s.x1 - s.x0 + 1) * static_cast<std::uint64_t>(s.z1 - s.z0 + 1);
        }
    }
    int exponent = 0;
    inverse_ = 1.0f / buildCell_;
    exactInverse_ = std::frexp(buildCell_, &exponent) == 0.5f && std::isnormal(inverse_);
    std::uint64_t wide = 16;
    while (wide < entries) wide <<= 1;
    const auto buckets = static_cast<std::uint32_t>(wide);
    bucketMask_ = buckets - 1;
    rowBits_ = (static_cast<std::uint32_t>(std::countr_zero(buckets)) + 1) / 2;
    rowMask_ = (1u << rowBits_) - 1;
    bucketStart_.assign(buckets + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Span& s = spans_[i];
        for (std::int32_t z = s.z0; z <= s.z1; ++z)
            for (std::int32_t x = s.x0; x <= s.x1; ++x) ++bucketStart_[Bucket(x, z) + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    items_.resize(entries);
    std::vector<std::uint32_t> fill(bucketStart_.begin(), bucketStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Span& s = spans_[i];
        for (std::int32_t z = s.z0; z <= s.z1; ++z)
            for (std::int32_t x = s.x0; x <= s.x1; ++x) items_[fill[Bucket(x, z)]++] = static_cast<std::uint32_t>(i);
    }
    if (seen_.size() < n) seen_.resize(n, 0);
}

void UniformGrid::Candidates(Vec2 centre, float reach, std::vector<std::uint32_t>& out) const {
    out.clear();
    if (entryCount_ == 0) return;
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    const std::int32_t x0 = Cell(centre.x - reach), x1 = Cell(centre.x + reach);
    const std::int32_t z0 = Cell(centre.y - reach), z1 = Cell(centre.y + reach);
    if (x1 < x0 || z1 < z0) return;
    const std::uint64_t cells = static_cast<std::uint64_t>(std::int64_t{x1} - x0 + 1) *
                                static_cast<std::uint64_t>(std::int64_t{z1} - z0 + 1);
    if (cells > items_.size()) {
        // A query wider than the whole grid's contents: looking at each disc once is cheaper
        // than visiting its cells, and ids come out in order by themselves.
        for (std::uint32_t id = 0; id < entryCount_; ++id) {
            const Span& s = spans_[id];
            if (s.x1 >= x0 && s.x0 <= x1 && s.z1 >= z0 && s.z0 <= z1) out.push_back(id);
        }
        return;
    }
    for (std::int32_t z = z0; z <= z1; ++z) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            const std::uint32_t b = Bucket(x, z);
            for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
                const std::uint32_t id = items_[k];
                if (seen_[id] == stamp_) continue;
                const Span& s = spans_[id];
                // Buckets are shared by distant cells; keep only discs that really cover this cell.
                if (x < s.x0 || x > s.x1 || z < s.z0 || z > s.z1) continue;
                seen_[id] = stamp_;
                out.push_back(id);
            }
        }
    }
    std::sort(out.begin(), out.end());
}

}  // namespace core
