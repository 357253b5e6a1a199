#pragma once
// Engine internals: the narrowphase of trigger pairs of spheres and capsules. Game code does not
// include this header.
//
// A trigger only needs to know whether it overlaps, never contact points, friction or their
// history, so for a pair of whole spheres and capsules of which at least one is a trigger the
// overlap is worked out exactly (distance of the two cores against the radii) and the pair's
// manifold holds one point when the volumes touch and none when they do not. Every other pair,
// and compound children, keep Bullet's own algorithm.
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <memory>
#include <vector>

namespace engine {

// How far apart two upright-or-not volumes are: the distance between their cores (a sphere's
// centre, a capsule's axis segment) less both radii; zero or below when they touch.
btScalar CoreSeparation(const btVector3& a0, const btVector3& a1, btScalar ra, const btVector3& b0,
                        const btVector3& b1, btScalar rb);

// The core of a whole sphere or capsule at `pose`: a segment (a point for a sphere) and the radius
// around it.
void VolumeCore(const btTransform& pose, const btCollisionShape* shape, btVector3& p0, btVector3& p1,
                btScalar& radius);

// Puts the trigger algorithm in front of the configuration's own for sphere and capsule pairs.
// The returned functions must outlive the dispatcher's use of them.
std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> InstallTriggerPairAlgorithm(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

}  // namespace engine
