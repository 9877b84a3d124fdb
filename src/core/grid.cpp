#include "core/grid.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {
std::int32_t CellOf(float v, float size) { return static_cast<std::int32_t>(std::floor(v / size)); }
}  // namespace

std::uint32_t UniformGrid::Bucket(std::int32_t cx, std::int32_t cz) const {
    const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
    return h & bucketMask_;
}

void UniformGrid::Build(const std::vector<Vec2>& centres, const std::vector<float>& radii) {
    const std::size_t n = centres.size();
    entryCount_ = n;
    spans_.resize(n);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float r = radii[i];
        Span s{CellOf(centres[i].x - r, cellSize_), CellOf(centres[i].y - r, cellSize_),
               CellOf(centres[i].x + r, cellSize_), CellOf(centres[i].y + r, cellSize_)};
        spans_[i] = s;
        entries += static_cast<std::size_t>(s.x1 - s.x0 + 1) * static_cast<std::size_t>(s.z1 - s.z0 + 1);
    }
    std::uint32_t buckets = 16;
    while (buckets < entries) buckets <<= 1;
    bucketMask_ = buckets - 1;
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
    const std::int32_t x0 = CellOf(centre.x - reach, cellSize_), x1 = CellOf(centre.x + reach, cellSize_);
    const std::int32_t z0 = CellOf(centre.y - reach, cellSize_), z1 = CellOf(centre.y + reach, cellSize_);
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
