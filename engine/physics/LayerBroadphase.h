#pragma once
// Engine internals: the physics world's broadphase. Game code does not include this header.
//
// Dynamic AABB trees, one per kind of proxy: a kind is the proxy's filter group and mask, which
// the physics world sets to the object's layer bits and the layers they meet. Each step the trees
// are tested against one another only where their kinds meet (and a tree against itself only when
// its kind meets itself), so volumes on layers that never meet, such as attack spheres among
// themselves, cost nothing. The pair cache's filter still decides every pair it is offered.
// Pairs whose trees' boxes no longer overlap leave the cache in the same step.
//
// A classifier may sort proxies further (by their client object): proxies of classes that are
// both served elsewhere (kServedTrigger against kServedTrigger or kServedShape) are never paired
// here, and cost nothing either.
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <memory>
#include <vector>

namespace engine {

class LayerBroadphase final : public btBroadphaseInterface {
public:
    enum ProxyClass : int { kPlain = 0, kServedShape = 1, kServedTrigger = 2 };
    using Classifier = int (*)(const void* clientObject);

    LayerBroadphase();
    ~LayerBroadphase() override;
    LayerBroadphase(const LayerBroadphase&) = delete;
    LayerBroadphase& operator=(const LayerBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return cache_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return cache_.get(); }
    // The box around every proxy; false (and zero boxes) when there is none.
    bool Bounds(btVector3& aabbMin, btVector3& aabbMax) const;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override { Bounds(aabbMin, aabbMax); }
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}
    // Applies to proxies made from now on.
    void SetClassifier(Classifier classify) { classify_ = classify; }

private:
    struct Proxy;
    struct Tree;
    Tree& TreeFor(int group, int mask, int served);

    std::unique_ptr<btHashedOverlappingPairCache> cache_;
    std::vector<std::unique_ptr<Tree>> trees_;  // in order of first use
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int nextUid_ = 0;
    bool moved_ = true;  // some box changed since the last cleanup
    Classifier classify_ = nullptr;
};

}  // namespace engine
