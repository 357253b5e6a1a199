/*
 * Finds pairs of bounding boxes that may touch and hands them to Bullet's hashed pair cache, using
 * a separate dynamic tree for each combination of filter group, mask and class. A proxy gets its
 * tree when it is created and keeps it; setAabb then moves its leaf and raises moved_ when the
 * leaf's box changes. calculateOverlappingPairs searches each tree against its list of partners
 * and, if moved_ is set, drops cached pairs whose leaf boxes have parted. Ray and box queries walk
 * all the trees.
 */
#include "engine/physics/LayerBroadphase.h"

#include <algorithm>

namespace engine {

namespace {

// How far a moving leaf's box reaches past its volume, as in Bullet's own tree broadphase: a leaf
// is moved in its tree only once its volume leaves that box.
constexpr btScalar kLeafMargin = btScalar(0.05);

// One direction is enough here, while Bullet's default pair filter wants both, so this test may
// let through more than that filter keeps but loses nothing it would accept. Group 1 with mask 2
// meets group 2 with mask 0, because 2 & 2 is not zero.
bool Meets(int group0, int mask0, int group1, int mask1) {
    return (mask0 & group1) != 0 || (mask1 & group0) != 0;
}

// Trigger with trigger and trigger with shape give true. Shape with shape gives false, so those
// pairs still come from the trees, as do pairs with a plain side.
bool ServedElsewhere(int served0, int served1) {
    return served0 != LayerBroadphase::kPlain && served1 != LayerBroadphase::kPlain &&
           (served0 == LayerBroadphase::kServedTrigger || served1 == LayerBroadphase::kServedTrigger);
}

bool TreesMeet(int group0, int mask0, int served0, int group1, int mask1, int served1) {
    return Meets(group0, mask0, group1, mask1) && !ServedElsewhere(served0, served1);
}

}  // namespace

// destroyProxy, setAabb and the pair cleanup cast Bullet's proxy pointer to this type, so a proxy
// passed to them must come from createProxy.
struct LayerBroadphase::Proxy final : btBroadphaseProxy {
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}
    btDbvtNode* leaf = nullptr;
    // Not owned. It stays valid while trees_ grows, because the vector holds its trees by pointer
    // and none is erased.
    Tree* tree = nullptr;
};

struct LayerBroadphase::Tree {
    int group = 0, mask = 0, served = 0;
    btDbvt dbvt;
    std::vector<Tree*> partners;  // this tree and later ones whose kinds meet this one's
};

namespace {

// Offers the pair cache every pair of overlapping leaves, lower id first.
struct PairFinder final : btDbvt::ICollide {
    btOverlappingPairCache* cache;
    explicit PairFinder(btOverlappingPairCache* c) : cache(c) {}
    // A tree searched against itself must not pair a leaf with itself. Pairs from earlier steps
    // are offered again, and the hashed cache then returns the entry it already has.
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        auto* pa = static_cast<btBroadphaseProxy*>(a->data);
        auto* pb = static_cast<btBroadphaseProxy*>(b->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        cache->addOverlappingPair(pa, pb);
    }
};

struct LeafRayTester final : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    explicit LeafRayTester(btBroadphaseRayCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct LeafBoxTester final : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit LeafBoxTester(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

LayerBroadphase::LayerBroadphase() : cache_(std::make_unique<btHashedOverlappingPairCache>()) {}

LayerBroadphase::~LayerBroadphase() = default;

LayerBroadphase::Tree& LayerBroadphase::TreeFor(int group, int mask, int served) {
    for (auto& t : trees_)
        if (t->group == group && t->mask == mask && t->served == served) return *t;
    auto t = std::make_unique<Tree>();
    t->group = group;
    t->mask = mask;
    t->served = served;
    // The new tree is entered in the lists of older trees and not the other way round, so two
    // trees are searched against each other once per step. It is not in trees_ yet, which is why
    // its meeting with itself is tested apart.
    for (auto& other : trees_)
        if (TreesMeet(other->group, other->mask, other->served, group, mask, served)) other->partners.push_back(t.get());
    if (TreesMeet(group, mask, served, group, mask, served)) t->partners.push_back(t.get());
    trees_.push_back(std::move(t));
    return *trees_.back();
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher*) {
    auto* p = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // Ids are unique over all trees: the pair cache knows pairs by them.
    p->m_uniqueId = ++nextUid_;
    // The kind is settled here for the proxy's whole life: a new group, mask or class takes a new
    // proxy.
    p->tree = &TreeFor(collisionFilterGroup, collisionFilterMask, classify_ ? classify_(userPtr) : kPlain);
    p->leaf = p->tree->dbvt.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
    moved_ = true;
    return p;
}

// The pairs must go while the proxy still exists, since the cache finds them by it and cleans them
// up through the dispatcher. Freeing the proxy comes last.
void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    p->tree->dbvt.remove(p->leaf);
    cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
    delete p;
}

void LayerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*) {
    auto* p = static_cast<Proxy*>(proxy);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    btDbvt& tree = p->tree->dbvt;
    if (Intersect(p->leaf->volume, box)) {
        // update returns false while the leaf's box still contains the new one. A leaf at 0 to 1
        // on an axis that moves to 0.02 to 1.02 is stored as -0.03 to 1.07; a further move to 0.05
        // to 1.05 then leaves the tree alone.
        if (tree.update(p->leaf, box, btVector3(0, 0, 0), kLeafMargin)) moved_ = true;
    } else {
        tree.update(p->leaf, box);  // a jump: no margin
        moved_ = true;
    }
    // The proxy keeps the exact box, which getAabb returns; the leaf's box may be larger.
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    // Leaves are reported tree by tree, not by distance. rayStack_ is scratch memory shared by all
    // rays, so a callback must not start another ray on this broadphase.
    LeafRayTester tester(rayCallback);
    for (auto& t : trees_)
        if (t->dbvt.m_root)
            t->dbvt.rayTestInternal(t->dbvt.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                    rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                                    tester);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    LeafBoxTester tester(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (auto& t : trees_)
        if (t->dbvt.m_root) t->dbvt.collideTV(t->dbvt.m_root, box, tester);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // One pass per tree and step spreads the rebalancing over time instead of rebuilding a tree at
    // once.
    for (auto& t : trees_)
        if (t->dbvt.m_root) t->dbvt.optimizeIncremental(1);
    PairFinder finder(cache_.get());
    for (auto& t : trees_) {
        if (!t->dbvt.m_root) continue;
        for (Tree* other : t->partners)
            if (other->dbvt.m_root) t->dbvt.collideTTpersistentStack(t->dbvt.m_root, other->dbvt.m_root, finder);
    }
    // If no leaf box changed since the last cleanup, the cached pairs still overlap and need no
    // check.
    if (!moved_) return;
    moved_ = false;
    // Pairs whose leaves drifted apart go now; a removal moves the last pair into its slot.
    btBroadphasePairArray& pairs = cache_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
        btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
        // This compares the leaves' boxes, margins included, just as the tree search does. With
        // the exact boxes, a pair could be added above and removed here in every step.
        if (Intersect(static_cast<Proxy*>(p0)->leaf->volume, static_cast<Proxy*>(p1)->leaf->volume))
            ++i;
        else
            cache_->removeOverlappingPair(p0, p1, dispatcher);
    }
}

bool LayerBroadphase::Bounds(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume all;
    for (auto& t : trees_) {
        if (!t->dbvt.m_root) continue;
        // A default btDbvtVolume holds no defined box, so the first tree with leaves supplies the
        // start value and later ones are merged into it. Margins count, so the result can reach
        // past the exact boxes.
        if (any)
            Merge(all, t->dbvt.m_root->volume, all);
        else
            all = t->dbvt.m_root->volume;
        any = true;
    }
    aabbMin = any ? all.Mins() : btVector3(0, 0, 0);
    aabbMax = any ? all.Maxs() : btVector3(0, 0, 0);
    return any;
}

void LayerBroadphase::resetPool(btDispatcher*) {
    // Clearing a tree frees its nodes, and living proxies point at theirs, so one remaining leaf
    // anywhere stops the reset. The emptied trees and their partner lists stay for later proxies.
    if (std::any_of(trees_.begin(), trees_.end(), [](auto& t) { return t->dbvt.m_leaves > 0; })) return;
    for (auto& t : trees_) t->dbvt.clear();
}

}  // namespace engine
