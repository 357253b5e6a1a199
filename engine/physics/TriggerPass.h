#pragma once
// Engine internals: the physics world's own pass over trigger pairs of whole spheres and capsules.
// Game code does not include this header.
//
// Bullet would keep such a pair in its broadphase, pair cache and a manifold of its own, step
// after step, only to learn whether two simple volumes overlap; in a crowd of units with sensing
// spheres that costs more than the crowd. The pass instead sorts every volume into a uniform grid
// over the x-z plane each step, by cell and by layer, and tests each trigger against the volumes
// of the layers it meets in its cells, with the exact core test of TriggerPairAlgorithm.h: it
// reports exactly the touching pairs Bullet's path reports. Its output depends on the items'
// order alone (never on addresses).
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class TriggerPass {
public:
    struct Item {
        btVector3 p0, p1;  // the core: a segment (a point for a sphere)
        btScalar radius = 0;
        bool trigger = false;
        int layer = 0;               // 0..31
        uint32_t meets = 0;          // layers it meets
        const void* owner = nullptr;  // the body it moves with; never paired with the same body
    };
    // Item indices (lower first) of every pair of touching items with at least one trigger among
    // them, on layers that meet and not moving with the same body (or both with none), each pair
    // once.
    void Find(const std::vector<Item>& items, std::vector<std::pair<int, int>>& out);

private:
    struct Box {
        btVector3 lo, hi;
        int ix0 = 0, ix1 = 0, iz0 = 0, iz1 = 0;
    };
    bool Build(const std::vector<Item>& items);

    int nx_ = 0, nz_ = 0;
    std::vector<Box> boxes_;
    std::vector<uint32_t> start_;     // per cell and layer, its first entry (and one past the end)
    std::vector<uint32_t> present_;   // per cell, the layers it holds
    std::vector<int> entries_;        // item indices by cell, then layer, then item order
    std::vector<int> seen_;           // per item, the last trigger that looked at it
    std::vector<uint32_t> fill_;
};

}  // namespace engine
