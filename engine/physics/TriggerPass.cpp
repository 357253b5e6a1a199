/*
 * Finds the touching pairs by sorting item indices into grid cells with a counting sort. Build
 * makes each item's box, sizes the grid, counts the entries of each cell-and-layer run, turns the
 * counts into offsets and fills the runs. Find calls it first, then reads for each trigger the
 * runs of the layers it meets, going from cheap tests to the exact core distance.
 */
#include "engine/physics/TriggerPass.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/TriggerPairAlgorithm.h"

namespace engine {

namespace {

// Cells along each axis at most: a volume thrown far off widens the cells rather than the grid.
constexpr int kMaxCells = 64;
constexpr int kLayers = 32;

bool Overlap(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
    return alo.x() <= bhi.x() && blo.x() <= ahi.x() && alo.y() <= bhi.y() && blo.y() <= ahi.y() &&
           alo.z() <= bhi.z() && blo.z() <= ahi.z();
}

}  // namespace

bool TriggerPass::Build(const std::vector<Item>& items) {
    const size_t n = items.size();
    // An empty list also ends here, so the average below never divides by zero.
    if (std::none_of(items.begin(), items.end(), [](const Item& i) { return i.trigger; })) return false;
    boxes_.resize(n);
    double loX = INFINITY, loZ = INFINITY, hiX = -INFINITY, hiZ = -INFINITY, sizes = 0;
    for (size_t i = 0; i < n; ++i) {
        const Item& it = items[i];
        const btVector3 r(it.radius, it.radius, it.radius);
        btVector3 lo = it.p0, hi = it.p0;
        lo.setMin(it.p1);
        hi.setMax(it.p1);
        boxes_[i].lo = lo - r;
        boxes_[i].hi = hi + r;
        loX = std::min(loX, static_cast<double>(boxes_[i].lo.x()));
        loZ = std::min(loZ, static_cast<double>(boxes_[i].lo.z()));
        hiX = std::max(hiX, static_cast<double>(boxes_[i].hi.x()));
        hiZ = std::max(hiZ, static_cast<double>(boxes_[i].hi.z()));
        sizes += std::max(boxes_[i].hi.x() - boxes_[i].lo.x(), boxes_[i].hi.z() - boxes_[i].lo.z());
    }
    // Cells about as wide as the average volume: a small volume lies in one to four of them, a
    // large one in a few more.
    const double typical = std::max(sizes / static_cast<double>(n), 1e-3);
    // Dividing by one less than the limit leaves room for the extra cell added below: an extent of
    // 630 with volumes 2 wide gives cells 10 wide and 630 / 10 + 1 = 64 of them.
    const double cellX = std::max(typical, (hiX - loX) / (kMaxCells - 1));
    const double cellZ = std::max(typical, (hiZ - loZ) / (kMaxCells - 1));
    nx_ = std::clamp(static_cast<int>((hiX - loX) / cellX) + 1, 1, kMaxCells);
    nz_ = std::clamp(static_cast<int>((hiZ - loZ) / cellZ) + 1, 1, kMaxCells);
    // A larger coordinate never gets a lower cell, so two boxes that overlap in x and z share at
    // least one cell.
    auto cellOf = [](double v, double lo, double cell, int count) {
        return std::clamp(static_cast<int>((v - lo) / cell), 0, count - 1);
    };
    const size_t cells = static_cast<size_t>(nx_) * nz_;
    start_.assign(cells * kLayers + 1, 0);
    present_.assign(cells, 0);
    for (size_t i = 0; i < n; ++i) {
        Box& b = boxes_[i];
        b.ix0 = cellOf(b.lo.x(), loX, cellX, nx_);
        b.ix1 = cellOf(b.hi.x(), loX, cellX, nx_);
        b.iz0 = cellOf(b.lo.z(), loZ, cellZ, nz_);
        b.iz1 = cellOf(b.hi.z(), loZ, cellZ, nz_);
        const int layer = items[i].layer;
        for (int iz = b.iz0; iz <= b.iz1; ++iz)
            for (int ix = b.ix0; ix <= b.ix1; ++ix) {
                const size_t cell = static_cast<size_t>(iz) * nx_ + ix;
                // Counted one slot ahead, so that the running sum leaves each run's first entry in
                // its own slot: counts 2, 0, 3 become 0, 2, 2, 5.
                ++start_[cell * kLayers + layer + 1];
                present_[cell] |= 1u << layer;
            }
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    entries_.resize(start_.back());
    // A moving write position per run; start_ itself must stay intact, since Find reads the run
    // bounds from it.
    fill_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const Box& b = boxes_[i];
        const int layer = items[i].layer;
        for (int iz = b.iz0; iz <= b.iz1; ++iz)
            for (int ix = b.ix0; ix <= b.ix1; ++ix)
                entries_[fill_[(static_cast<size_t>(iz) * nx_ + ix) * kLayers + layer]++] = static_cast<int>(i);
    }
    seen_.assign(n, -1);
    return true;
}

void TriggerPass::Find(const std::vector<Item>& items, std::vector<std::pair<int, int>>& out) {
    out.clear();
    if (!Build(items)) return;
    const int n = static_cast<int>(items.size());
    for (int q = 0; q < n; ++q) {
        const Item& qi = items[q];
        if (!qi.trigger || !qi.meets) continue;
        const Box& qb = boxes_[q];
        for (int iz = qb.iz0; iz <= qb.iz1; ++iz)
            for (int ix = qb.ix0; ix <= qb.ix1; ++ix) {
                const size_t cell = static_cast<size_t>(iz) * nx_ + ix;
                // Clearing the lowest set bit each round visits the layers in rising order: 0b1010
                // gives layer 1, then 3.
                for (uint32_t layers = present_[cell] & qi.meets; layers; layers &= layers - 1) {
                    const size_t run = cell * kLayers + static_cast<size_t>(std::countr_zero(layers));
                    for (uint32_t e = start_[run]; e < start_[run + 1]; ++e) {
                        const int t = entries_[e];
                        const Item& ti = items[t];
                        // Two triggers: the lower one finds the pair.
                        if (t == q || (ti.trigger && t < q) || seen_[t] == q) continue;
                        // Marked before the tests below, so an item that shares several cells with
                        // this trigger is examined once, whether or not it passes.
                        seen_[t] = q;
                        if (qi.owner == ti.owner || !Overlap(qb.lo, qb.hi, boxes_[t].lo, boxes_[t].hi)) continue;
                        const int a = q < t ? q : t, b = q < t ? t : q;
                        // The walk over layers has asked only q's mask; when t is the lower index,
                        // this asks t's mask about q's layer as well.
                        if (!(items[a].meets & (1u << items[b].layer))) continue;
                        if (CoreSeparation(qi.p0, qi.p1, qi.radius, ti.p0, ti.p1, ti.radius) > 0) continue;
                        out.emplace_back(a, b);
                    }
                }
            }
    }
}

}  // namespace engine
