// Navigation mesh bake and queries, agents on the crowd, obstacles, scene-load baking.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"

namespace {

using namespace engine;

// Bakes navigation meshes from simple planes and boxes, then checks path queries, agents walking
// on the mesh and obstacles in their way. The usual order is to create objects with mesh sources,
// bake, place agents, give them a destination and step the engine. The mesh belongs to the running
// engine and not to a test object, so the fixture starts the engine before each test and shuts it
// down afterwards. Frames have a fixed length of 1/60 second, so 60 * 8 steps are eight simulated
// seconds and a run can be repeated exactly.
constexpr float kDt = 1.0f / 60.0f;

// Distance in the ground plane. Height is left out, so a small difference in y between transform
// and target does not count.
float Flat(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data directory holds the scenes that the scene-load test asks for by name; the other
        // tests build their world in code.
        Engine::Init({std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine" / "nav", {}, 0});
        RegisterNavTypes();
    }
    void TearDown() override { Engine::Shutdown(); }

    // A 20 x 20 floor at height 0, optionally with a 4 x 2 x 4 block in the middle.
    static void MakeField(bool block) {
        auto* floor = GameObject::Create("Floor");
        auto* src = floor->AddComponent<NavMeshSource>();
        src->shape = NavMeshBuildSource::Shape::Plane;
        src->size = {20, 0, 20};
        if (block) {
            auto* box = GameObject::Create("Block");
            // The centre is at height 1 and the block is 2 high, so it stands on the floor and its
            // top is at y = 2.
            box->transform()->SetPosition({0, 1, 0});
            auto* b = box->AddComponent<NavMeshSource>();
            b->size = {4, 2, 4};
        }
        // An assert inside a helper leaves just the helper, and needs it to return void; the
        // calling test carries on after a failed bake.
        ASSERT_TRUE(NavMesh::BuildFromScene());
    }

    static NavAgent* MakeAgent(const char* name, const Vector3& at) {
        auto* go = GameObject::Create(name);
        // Placed before the component is added, so the agent joins the mesh at this point and not
        // at the origin.
        go->transform()->SetPosition(at);
        return go->AddComponent<NavAgent>();
    }

    static void Run(float seconds) { Engine::Advance(seconds, kDt); }
};

// ---- mesh and queries ----

TEST_F(NavTest, PathGoesAroundTheBlock) {
    MakeField(true);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavAreas::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // A straight line would have two corners, and here it would run through the block, so a way
    // around needs at least one more.
    ASSERT_GE(path.corners().size(), 3u);
    EXPECT_NEAR(path.corners().front().x, -8, 1e-3);
    EXPECT_NEAR(path.corners().back().x, 8, 1e-3);
    // No point along the path enters the block grown by the agent radius.
    for (size_t i = 0; i + 1 < path.corners().size(); ++i)
        for (int s = 0; s <= 20; ++s) {
            Vector3 p = Vector3::Lerp(path.corners()[i], path.corners()[i + 1], s / 20.0f);
            // The block reaches 2 from the centre and the agent radius adds 0.5, giving 2.5.
            // Testing against 2.3 leaves 0.2 for the coarseness of the bake.
            EXPECT_FALSE(std::fabs(p.x) < 2.3f && std::fabs(p.z) < 2.3f) << p.x << ", " << p.z;
        }
}

TEST_F(NavTest, PathStatusAndFailures) {
    MakeField(true);
    struct Case {
        const char* what;
        Vector3 from, to;
        int mask;
        bool found;
        NavMeshPathStatus status;
    };
    const Case cases[] = {
        {"open floor", {-8, 0, -8}, {8, 0, -8}, NavAreas::AllAreas, true, NavMeshPathStatus::PathComplete},
        // The block's top is walkable but not linked to the floor: the path ends next to it.
        {"onto the block", {-8, 0, 0}, {0, 2, 0}, NavAreas::AllAreas, true, NavMeshPathStatus::PathPartial},
        {"target far off the mesh",
         {-8, 0, 0},
         {100, 0, 100},
         NavAreas::AllAreas,
         false,
         NavMeshPathStatus::PathInvalid},
        {"source far off the mesh",
         {0, 50, 0},
         {8, 0, 0},
         NavAreas::AllAreas,
         false,
         NavMeshPathStatus::PathInvalid},
        {"area not in the mask",
         {-8, 0, -8},
         {8, 0, -8},
         1 << NavAreas::Jump,
         false,
         NavMeshPathStatus::PathInvalid},
    };
    // A partial path counts as found and has corners. When nothing is found, the status is invalid
    // and the corners stay empty, as in the mask case, where the floor is walkable area and the
    // mask admits just the jump area.
    for (const Case& c : cases) {
        NavMeshPath path;
        EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, c.mask, path), c.found) << c.what;
        EXPECT_EQ(path.status(), c.status) << c.what;
        EXPECT_EQ(path.corners().empty(), !c.found) << c.what;
    }
}

TEST_F(NavTest, TraceStopsAtTheMeshEdge) {
    MakeField(false);
    NavMeshHit hit;
    // The floor ends at x = 10, eroded by the agent radius 0.5.
    EXPECT_TRUE(NavMesh::Raycast({5, 0, 3}, {15, 0, 3}, hit, NavAreas::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 9.5f, 0.2f);
    EXPECT_NEAR(hit.position.z, 3.0f, 1e-3f);
    // From x = 5 to the eroded edge at 9.5 is 4.5. The tolerance is wide in x because the edge
    // follows the cells of the bake, while z stays on the ray.
    EXPECT_NEAR(hit.distance, 4.5f, 0.2f);
    // The absolute value leaves open which way the normal points along x.
    EXPECT_NEAR(std::fabs(hit.normal.x), 1.0f, 1e-3f);

    // A point inside the mesh is reached: no hit, the position is the target on the mesh.
    EXPECT_FALSE(NavMesh::Raycast({5, 0, 3}, {-5, 0, -3}, hit, NavAreas::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, -5.0f, 1e-3f);
    EXPECT_NEAR(hit.position.z, -3.0f, 1e-3f);
    // The ray covers 10 in x and 6 in z, and 100 + 36 = 136.
    EXPECT_NEAR(hit.distance, std::sqrt(136.0f), 1e-3f);
}

TEST_F(NavTest, SamplePositionWithinDistance) {
    MakeField(false);
    NavMeshHit hit;
    // The point is 5 above the floor, so a reach of 6 finds it and a reach of 4 does not. A
    // negative reach finds nothing.
    ASSERT_TRUE(NavMesh::SamplePosition({3, 5, -2}, hit, 6.0f, NavAreas::AllAreas));
    EXPECT_NEAR(hit.position.x, 3, 1e-3);
    EXPECT_NEAR(hit.position.y, 0, 1e-3);  // a flat floor comes out at its own height
    EXPECT_NEAR(hit.position.z, -2, 1e-3);
    EXPECT_NEAR(hit.distance, 5, 1e-3);
    EXPECT_EQ(hit.mask, 1 << NavAreas::Walkable);
    EXPECT_FALSE(NavMesh::SamplePosition({3, 5, -2}, hit, 4.0f, NavAreas::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({3, 5, -2}, hit, -1.0f, NavAreas::AllAreas));
}

// Downward ray against the triangle list; NaN on a miss.
float RayDownHeight(const NavMeshTriangulation& t, float x, float z) {
    float best = NAN;
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        Vector3 a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]],
                c = t.vertices[t.indices[i + 2]];
        // Barycentric in the xz plane.
        float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-9f) continue;
        // u, v and w are the weights of a, b and c and add up to 1; at corner a the numerator
        // equals d, so u is 1. The point lies inside when none is negative.
        float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        float w = 1 - u - v;
        // The small slack keeps a point on the edge shared by two triangles from being missed by
        // both.
        if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
        float y = u * a.y + v * b.y + w * c.y;
        // Where surfaces lie above each other the highest wins, as a ray from above would meet it
        // first.
        if (std::isnan(best) || y > best) best = y;
    }
    return best;
}

TEST_F(NavTest, TriangulationGivesTheSurfaceHeight) {
    // A ramp: a 16 x 16 plane tilted 15 degrees about x, raised by 1.
    auto* ramp = GameObject::Create("Ramp");
    ramp->transform()->SetPosition({0, 1, 0});
    ramp->transform()->SetEulerAngles({15, 0, 0});
    auto* src = ramp->AddComponent<NavMeshSource>();
    src->shape = NavMeshBuildSource::Shape::Plane;
    src->size = {16, 0, 16};
    ASSERT_TRUE(NavMesh::BuildFromScene());

    NavMeshTriangulation t = NavMesh::CalculateTriangulation();
    ASSERT_FALSE(t.indices.empty());
    ASSERT_EQ(t.indices.size(), t.areas.size() * 3);
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        // Checked before the indices are used as subscripts just below, where a bad one would read
        // outside the vertices.
        for (int k = 0; k < 3; ++k) ASSERT_LT(t.indices[i + k], static_cast<int>(t.vertices.size()));
        Vector3 a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]],
                c = t.vertices[t.indices[i + 2]];
        // An upward normal means a consistent winding, seen from above, for each triangle.
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0) << "triangle " << i / 3 << " faces down";
    }
    // Rotating forward (+z) about +x by 15 degrees tips it down: y = 1 - z * tan(15). The voxels
    // allow one cell height plus the rise across one cell (0.1 + 0.045) and the detail error.
    const float tan15 = std::tan(15.0f * Mathf::Deg2Rad);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 0, 5}, Vector3{-5, 0, -6}, Vector3{6.5f, 0, 2}}) {
        float y = RayDownHeight(t, p.x, p.z);
        // For z = 5 the ramp is at 1 - 5 * 0.268 = -0.34, and for z = -6 at about 2.61, so a slope
        // of the wrong sign would be far outside the tolerance.
        EXPECT_NEAR(y, 1.0f - p.z * tan15, 0.2f) << p.x << ", " << p.z;
        // The triangles are the mesh the queries stand on.
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition({p.x, y + 0.5f, p.z}, hit, 1.0f, NavAreas::AllAreas));
        // So tight a match means the sample takes the surface straight below the point. On a 15
        // degree slope the nearest point in space, from 0.5 above, would be about 0.03 higher.
        EXPECT_NEAR(hit.position.y, y, 1e-3f) << p.x << ", " << p.z;
    }
    EXPECT_TRUE(std::isnan(RayDownHeight(t, 9.0f, 0.0f)));  // beyond the eroded edge
}

TEST_F(NavTest, BadInputIsLoggedAndSkipped) {
    LogCapture log;
    NavMeshBuildSource bad;
    bad.shape = NavMeshBuildSource::Shape::Mesh;
    bad.vertices = {{0, 0, 0}, {0, 0, 1}};
    // Index 2 would be the third vertex, but there are two. The source is skipped, which leaves
    // nothing to bake, so the build fails and no mesh exists.
    bad.indices = {0, 1, 2};
    EXPECT_FALSE(NavMesh::Build({}, {bad}));
    EXPECT_TRUE(log.Contains("outside its 2 vertices"));
    EXPECT_FALSE(NavMesh::HasMesh());

    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavMeshBuildSource plane;
    plane.shape = NavMeshBuildSource::Shape::Plane;
    plane.size = {10, 0, 10};
    // The plane itself is good, so this failure can come from nothing but the cell size of zero.
    EXPECT_FALSE(NavMesh::Build(zeroCell, {plane}));
    EXPECT_TRUE(log.Contains("bad settings"));

    // Queries without a mesh answer "nothing" rather than failing.
    NavMeshPath path;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavAreas::AllAreas, path));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavAreas::AllAreas));
    EXPECT_TRUE(NavMesh::CalculateTriangulation().vertices.empty());
    // Created without a mesh, the agent exists but is not on one, so it refuses a destination.
    NavAgent* agent = MakeAgent("Lost", {0, 0, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    Run(0.1f);  // stepping with an agent off the mesh is harmless
}

// ---- agents ----

TEST_F(NavTest, AgentReachesItsDestinationWithinStoppingDistance) {
    MakeField(true);
    NavAgent* agent = MakeAgent("Walker", {-8, 0, 0});
    agent->SetStoppingDistance(0.5f);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0.5f}));
    // The path may be found at once or in a later frame, and either is fine here. After 0.1 second
    // it must be there.
    EXPECT_TRUE(agent->pathPending() || agent->hasPath());
    Run(0.1f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 16.0f);  // around the block
    EXPECT_GT(agent->velocity().magnitude(), 0.1f);
    // The transform turns toward where it walks.
    EXPECT_GT(Vector3::Dot(agent->transform()->forward(), agent->velocity().normalized()), 0.5f);
    Run(10.0f);
    Vector3 at = agent->transform()->position();
    // The agent may halt anywhere inside the stopping distance, so it is measured against 0.5 and
    // not against the target itself.
    EXPECT_LE(Flat(at, {8, 0, 0.5f}), 0.5f + 1e-3f);
    EXPECT_LE(agent->remainingDistance(), 0.5f);
    EXPECT_LT(agent->velocity().magnitude(), 0.05f);
    EXPECT_FALSE(agent->pathPending());
}

TEST_F(NavTest, TwoAgentsPassWithoutOverlapping) {
    MakeField(false);
    NavAgent* a = MakeAgent("A", {-6, 0, 0});
    // The 0.05 in z keeps the two from meeting on exactly the same line, where neither side would
    // be the nearer one to pass on.
    NavAgent* b = MakeAgent("B", {6, 0, 0.05f});
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-6, 0, 0}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        Engine::Step(kDt);
        // Measured after each frame, because an overlap in the middle of the crossing would be
        // gone by the end.
        closest = std::fmin(closest, Flat(a->transform()->position(), b->transform()->position()));
    }
    // Radii 0.5 each; the crowd's collision pass may leave a small overlap within one frame.
    EXPECT_GE(closest, 0.9f);
    EXPECT_LE(Flat(a->transform()->position(), {6, 0, 0}), 0.3f);
    EXPECT_LE(Flat(b->transform()->position(), {-6, 0, 0}), 0.3f);
}

TEST_F(NavTest, StoppedAgentHoldsItsPlaceAndKeepsItsPath) {
    MakeField(false);
    NavAgent* agent = MakeAgent("Holder", {-5, 0, 0});
    // Stopped before it gets a destination: the path is still computed, and the remaining distance
    // is the full 10 across the open floor.
    agent->SetIsStopped(true);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(2.0f);
    EXPECT_NEAR(agent->transform()->position().x, -5.0f, 1e-4f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), 10.0f, 1e-3f);

    agent->SetIsStopped(false);
    Run(1.0f);
    EXPECT_GT(agent->transform()->position().x, -4.0f);

    // Stopping a walking agent brakes it to a standstill and it then stays.
    agent->SetIsStopped(true);
    // This second is for braking. The position is read after it and must then hold for another
    // second.
    Run(1.0f);
    float x = agent->transform()->position().x;
    Run(1.0f);
    EXPECT_NEAR(agent->transform()->position().x, x, 1e-4f);
}

TEST_F(NavTest, WarpMovesToTheMeshAndDropsThePath) {
    MakeField(false);
    NavAgent* agent = MakeAgent("Jumper", {-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(0.2f);
    // The target is 1 above the floor; the agent is set down on the mesh below it, so y comes out
    // as 0.
    ASSERT_TRUE(agent->Warp({4, 1, 4}));
    Vector3 at = agent->transform()->position();
    EXPECT_NEAR(at.x, 4, 1e-3);
    EXPECT_NEAR(at.y, 0, 1e-3);
    EXPECT_NEAR(at.z, 4, 1e-3);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3::zero);
    Run(0.5f);
    // Exact equality, since an agent without path or velocity has nothing left to move it. The
    // failed warp below must leave the position just as untouched.
    EXPECT_EQ(agent->transform()->position(), at);

    EXPECT_FALSE(agent->Warp({100, 0, 100}));  // nowhere near the mesh
    EXPECT_EQ(agent->transform()->position(), at);
}

TEST_F(NavTest, PositionUpdatesOffLeaveTheTransform) {
    MakeField(false);
    NavAgent* agent = MakeAgent("Ghost", {-5, 0, 0});
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    const Vector3 placed = agent->transform()->position();
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(1.0f);
    EXPECT_EQ(agent->transform()->position(), placed);
    EXPECT_EQ(agent->transform()->rotation(), Quaternion::identity);
    // The simulated agent walks on even though the transform stays put, so at least half a unit
    // must have been covered.
    EXPECT_GT(agent->nextPosition().x, -4.5f);
    // Back on: the transform jumps to the simulated position.
    agent->SetUpdatePosition(true);
    // No step lies in between, so the jump happens within the call.
    EXPECT_EQ(agent->transform()->position(), agent->nextPosition());
}

TEST_F(NavTest, MovingTheTransformMovesTheAgent) {
    MakeField(false);
    NavAgent* agent = MakeAgent("Pushed", {-5, 0, 0});
    agent->SetBaseOffset(0.25f);
    Engine::Step(kDt);
    // The offset lifts the transform above the mesh, while the agent itself still stands on the
    // floor at height 0.
    EXPECT_NEAR(agent->transform()->position().y, 0.25f, 1e-3f);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    // Moves the transform 4 sideways after the destination was set; y keeps the base offset, so
    // this is purely a sideways push. The agent must take over the new place without losing its
    // path.
    agent->transform()->SetPosition({-5, 0.25f, 4});
    Run(0.5f);
    Vector3 at = agent->transform()->position();
    EXPECT_NEAR(at.z, 4.0f, 0.6f);  // carried on from where it was put, toward the target
    EXPECT_GT(at.x, -5.0f);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavTest, DisabledAgentIsPlacedAtTheNearestPointOnEnable) {
    MakeField(false);
    NavAgent* agent = MakeAgent("Thrown", {0, 0, 0});
    // Disabling takes the agent off the mesh, so the transform can then be moved freely. Enabling
    // sets it down on the nearest point, here straight below at y = 0.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->transform()->SetPosition({2, 1.5f, 3});  // moved by physics meanwhile
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->isOnNavMesh());
    Vector3 at = agent->transform()->position();
    EXPECT_NEAR(at.x, 2, 1e-3);
    EXPECT_NEAR(at.y, 0, 1e-3);
    EXPECT_NEAR(at.z, 3, 1e-3);
}

TEST_F(NavTest, SetPathFollowsAComputedPath) {
    MakeField(true);
    NavAgent* agent = MakeAgent("Follower", {-8, 0, 0});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavAreas::AllAreas, path));
    ASSERT_TRUE(agent->SetPath(path));
    EXPECT_TRUE(agent->hasPath());
    // The path is complete when handed over, so nothing is left to compute, and its last corner
    // becomes the destination. A path that was never calculated is refused.
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->destination(), path.corners().back());
    Run(10.0f);
    EXPECT_LE(Flat(agent->transform()->position(), {8, 0, 0}), 0.2f);

    NavMeshPath invalid;
    EXPECT_FALSE(agent->SetPath(invalid));
}

TEST_F(NavTest, ObstacleIsAvoidedAndCanBeRemoved) {
    MakeField(false);
    auto* post = GameObject::Create("Post");
    post->transform()->SetPosition({0, 0, 0});
    auto* obstacle = post->AddComponent<NavObstacle>();
    obstacle->radius = 1.0f;
    // Walking along z = 0.1 would lead almost through the middle of the post, so the agent has to
    // leave its line to keep the distance checked below.
    NavAgent* agent = MakeAgent("Walker", {-6, 0, 0.1f});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0.1f}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 6; ++i) {
        Engine::Step(kDt);
        closest = std::fmin(closest, Flat(agent->transform()->position(), {0, 0, 0}));
    }
    EXPECT_GE(closest, 1.3f);  // radii 1 + 0.5, less the collision pass's slack
    EXPECT_LE(Flat(agent->transform()->position(), {6, 0, 0.1f}), 0.3f);

    // Without it the straight line is free again.
    Destroy(obstacle);
    Engine::Step(kDt);
    ASSERT_TRUE(agent->SetDestination({-6, 0, 0.1f}));
    closest = 1e9f;
    for (int i = 0; i < 60 * 6; ++i) {
        Engine::Step(kDt);
        closest = std::fmin(closest, Flat(agent->transform()->position(), {0, 0, 0}));
    }
    // The direct way back passes the centre at 0.1. Had the obstacle still counted, the distance
    // would have stayed above 1.3 as before.
    EXPECT_LT(closest, 0.3f);
}

TEST_F(NavTest, ManyAgentsGrowTheCrowd) {
    MakeField(false);
    std::vector<NavAgent*> agents;
    // Twenty to a row and ten rows, from -9 to 8.1 in x and from -9 to -0.9 in z. The spacing of
    // 0.9 is less than two radii of 0.5, so neighbours start slightly overlapped.
    for (int i = 0; i < 200; ++i)
        agents.push_back(MakeAgent("Many", {-9.0f + (i % 20) * 0.9f, 0, -9.0f + (i / 20) * 0.9f}));
    ASSERT_TRUE(agents[0]->SetDestination({9, 0, 9}));
    for (NavAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    Run(0.5f);
    EXPECT_TRUE(agents[0]->hasPath());
}

TEST_F(NavTest, RebakeKeepsAgentsOnTheirWay) {
    MakeField(false);
    NavAgent* agent = MakeAgent("Walker", {-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    Run(0.5f);
    const float x = agent->transform()->position().x;
    ASSERT_TRUE(NavMesh::BuildFromScene());
    EXPECT_TRUE(agent->isOnNavMesh());
    // No frame has run since the bake, so the agent must be put back where it stood. The
    // destination is not given again either, so arriving later shows that it was carried over.
    EXPECT_NEAR(agent->transform()->position().x, x, 1e-3f);
    Run(6.0f);
    EXPECT_LE(Flat(agent->transform()->position(), {6, 0, 0}), 0.3f);

    // Without a mesh the agent is off it; it comes back with the next bake.
    NavMesh::Clear();
    // Clearing takes effect on the agent at once, and the next bake brings it back without its
    // being enabled again.
    EXPECT_FALSE(agent->isOnNavMesh());
    Run(0.1f);
    ASSERT_TRUE(NavMesh::BuildFromScene());
    EXPECT_TRUE(agent->isOnNavMesh());
}

// ---- determinism ----

std::vector<Vector3> RunCrossing() {
    // Builds its own floor, block and agents, so the same world can be set up twice, each time on
    // a freshly started engine.
    auto* floor = GameObject::Create("Floor");
    auto* src = floor->AddComponent<NavMeshSource>();
    src->shape = NavMeshBuildSource::Shape::Plane;
    src->size = {30, 0, 30};
    auto* box = GameObject::Create("Block");
    box->AddComponent<NavMeshSource>()->size = {3, 2, 3};
    EXPECT_TRUE(NavMesh::BuildFromScene());
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        auto* go = GameObject::Create("Unit");
        // Even agents start on the left and odd ones on the right, each heading for the mirrored
        // point: number 3 goes from (12, 0, -3) to (-12, 0, 3). The straight lines all cross at
        // the origin, where the block stands, so the agents get in each other's way there.
        float side = i % 2 ? 1.0f : -1.0f;
        go->transform()->SetPosition({side * 12, 0, -6.0f + i});
        auto* a = go->AddComponent<NavAgent>();
        // Speeds run from 2.0 to 3.1, so the agents do not reach the middle together.
        a->SetSpeed(2.0f + 0.1f * i);
        a->SetDestination({-side * 12, 0, 6.0f - i});
        agents.push_back(a);
    }
    // A thousand frames are about 16.7 seconds, longer than the slowest agent needs for 24 units
    // at speed 2.
    for (int i = 0; i < 1000; ++i) Engine::Step(kDt);
    std::vector<Vector3> out;
    for (NavAgent* a : agents) out.push_back(a->transform()->position());
    return out;
}

TEST_F(NavTest, SameSceneTwiceGivesIdenticalPositions) {
    std::vector<Vector3> first = RunCrossing();
    Engine::Shutdown();
    // The restart clears what the first run left behind. No data directory is given, as the run
    // loads no scene.
    Engine::Init({});
    std::vector<Vector3> second = RunCrossing();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Compared exactly and not with a tolerance: a different order of agents or of additions
        // would show in the last bits.
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

// ---- scene data ----

TEST_F(NavTest, SceneLoadBakesAndUnloadDrops) {
    SceneManager::LoadScene("NavField");
    Engine::Step(kDt);
    ASSERT_TRUE(NavMesh::HasMesh());
    // The other tests count on a radius of 0.5, so 0.4 shows that the bake used the settings that
    // came with the scene.
    EXPECT_NEAR(NavMesh::settings().agentRadius, 0.4f, 1e-6f);
    GameObject* unit = GameObject::Find("Unit");
    ASSERT_NE(unit, nullptr);
    auto* agent = unit->GetComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FLOAT_EQ(agent->speed(), 2.5f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.3f);
    EXPECT_EQ(agent->obstacleAvoidanceType(), ObstacleAvoidanceType::Good);
    // The rock (not walkable) is a hole in the mesh: the diagonal bends around it.
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-4, 0, -4}, {4, 0, 4}, NavAreas::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // On an open floor the diagonal would have two corners; a third shows that the path bends.
    EXPECT_GE(path.corners().size(), 3u);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 0}, hit, 1.0f, NavAreas::AllAreas));

    SceneManager::LoadScene("NavEmpty");
    Engine::Step(kDt);
    // The second load replaces the first scene, and the mesh goes with it although nothing cleared
    // it by hand.
    EXPECT_FALSE(NavMesh::HasMesh());
}

}  // namespace
