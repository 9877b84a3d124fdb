#include "pickups/point_grid.h"

void PointGrid::Build(const std::vector<core::Vec3>& points) {
    const auto n = static_cast<std::uint32_t>(points.size());
    points_ = points;
    coverReach_ = -1.0f;
    std::uint32_t buckets = 16;
    while (buckets < 2 * n) buckets <<= 1;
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
    maskInv_ = 1.0f / maskCell;
    const auto span = static_cast<std::size_t>(2.0f * reach * maskInv_) + 2;
    std::uint32_t bits = 1024;
    while (bits < 8 * points_.size() * span * span) bits <<= 1;
    maskBitMask_ = bits - 1;
    mask_bits_.assign(bits / 64, 0);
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
