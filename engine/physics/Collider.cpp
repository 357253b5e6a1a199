/*
 * Checks and stores the dimensions of the collision shapes, tells the physics world when they
 * change, and computes world bounds directly from the transform. `state_` links a collider to the
 * physics world: without it the setters only store their values, with it they mark the collider
 * dirty, and the world applies the change later. Bad input is replaced or dropped with a warning,
 * so a setter always completes.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
float NonNegative(float v, const char* what, const Component* c) {
    // NaN fails this comparison as well, so it also ends up as 0.
    if (v >= 0) return v;
    Log::Warning("{0} of \"{1}\" cannot be negative ({2}); using 0", what, c->gameObject()->name(), v);
    return 0;
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps `current` when `v` is not a usable centre.
Vector3 CheckedCenter(const Vector3& v, const Vector3& current, const Component* c) {
    if (Finite(v)) return v;
    Log::Warning("Collider centre of \"{0}\" is not finite; unchanged", c->gameObject()->name());
    return current;
}
}  // namespace

Collider::Collider(Kind kind) : kind_(kind) {}
// Defined here because the header only declares ColliderState, and destroying the unique_ptr needs
// the full type.
Collider::~Collider() = default;

void Collider::OnActivated() {
    PhysicsWorld::Get().Register(this);
}

void Collider::OnDeactivated() {
    // Never calls back here: the pairs it leaves are reported at the next step.
    if (state_)
        if (auto* w = PhysicsWorld::Existing()) w->Unregister(this);
}

// The false passed to MarkDirty says that the shape itself is unchanged, unlike in
// MarkShapeChanged.
void Collider::SetTrigger(bool value) {
    if (trigger_ == value) return;
    trigger_ = value;
    if (state_) PhysicsWorld::Get().MarkDirty(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (state_) {
        // Pending attachments are settled when the world is next flushed.
        if (auto* w = PhysicsWorld::Existing()) w->Flush();
        // Tested again because Flush runs the world's pending work in between.
        if (state_) return state_->body;
    }
    return nullptr;
}

// Uses only the transform and the stored sizes, so it needs no flush and reflects a move or resize
// made a moment ago.
Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return Bounds();
    const Transform* t = transform();
    const Vector3 ls = t->lossyScale();
    // Sizes use the absolute scale and centres the signed one: with an x scale of -2, a centre at
    // 1 goes to -2 while a width of 1 becomes 2, not -2.
    const Vector3 a{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)};
    const Quaternion rot = t->rotation();
    const Vector3 pos = t->position();
    // World point of a local offset, as the physics shape is placed: scaled, then rotated.
    auto place = [&](const Vector3& local) { return pos + rot * Vector3::Scale(local, ls); };
    // Extents of a box of local half sizes `half` once rotated.
    auto rotatedExtents = [&](const Vector3& half) {
        // Each world extent sums what the three rotated half axes contribute: half sizes (1, 1, 1)
        // turned 45 degrees about Y give about (1.41, 1, 1.41).
        const Vector3 x = rot * Vector3{half.x, 0, 0};
        const Vector3 y = rot * Vector3{0, half.y, 0};
        const Vector3 z = rot * Vector3{0, 0, half.z};
        return Vector3{std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x), std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y),
                       std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z)};
    };
    Bounds b;
    switch (kind_) {
        case Kind::Sphere: {
            const auto* sc = static_cast<const SphereCollider*>(this);
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 under
            // (1, 2, 3) becomes 1.5.
            const float r = sc->radius() * std::max({a.x, a.y, a.z});
            b.center = place(sc->center());
            b.extents = Vector3{r, r, r};
            break;
        }
        case Kind::Capsule: {
            const auto* cc = static_cast<const CapsuleCollider*>(this);
            const float r = cc->radius() * std::max(a.x, a.z);
            // Half the straight part between the cap centres: height 2 and radius 0.5 leave 0.5. A
            // height below two radii gives 0, and the capsule becomes a sphere.
            const float halfSegment = std::max(0.0f, cc->height() * a.y * 0.5f - r);
            const Vector3 axis = rot * Vector3::up;
            b.center = place(cc->center());
            // The box around the inner segment, widened by the radius on each axis; that upright
            // capsule gets extents of (0.5, 1, 0.5).
            b.extents = Vector3{std::fabs(axis.x) * halfSegment + r, std::fabs(axis.y) * halfSegment + r,
                                std::fabs(axis.z) * halfSegment + r};
            break;
        }
        case Kind::Box: {
            const auto* bc = static_cast<const BoxCollider*>(this);
            b.center = place(bc->center());
            b.extents = rotatedExtents(Vector3::Scale(bc->size(), a) * 0.5f);
            break;
        }
        case Kind::Mesh: {
            const auto* mc = static_cast<const MeshCollider*>(this);
            bool first = true;
            // Goes through the indices, so vertices that no triangle uses do not widen the box.
            // SetTriangles has already removed indices out of range.
            for (int index : mc->indices()) {
                const Vector3 w = place(mc->vertices()[static_cast<size_t>(index)]);
                if (first) {
                    // The first point starts the box; growing it from the default box would
                    // wrongly take in the world origin.
                    b = Bounds(w, Vector3::zero);
                    first = false;
                } else {
                    b.Encapsulate(w);
                }
            }
            // A mesh without triangles gives a box of zero size at the object's position.
            if (first) b = Bounds(pos, Vector3::zero);
            break;
        }
    }
    return b;
}

void Collider::MarkShapeChanged() {
    if (state_) PhysicsWorld::Get().MarkDirty(this, true);
}

void SphereCollider::SetRadius(float r) {
    radius_ = NonNegative(r, "SphereCollider radius", this);
    MarkShapeChanged();
}
void SphereCollider::SetCenter(const Vector3& c) {
    center_ = CheckedCenter(c, center_, this);
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = NonNegative(r, "CapsuleCollider radius", this);
    MarkShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = NonNegative(h, "CapsuleCollider height", this);
    MarkShapeChanged();
}
void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = CheckedCenter(c, center_, this);
    MarkShapeChanged();
}

// Each side is checked on its own, so (2, -1, 3) becomes (2, 0, 3) with one warning.
void BoxCollider::SetSize(const Vector3& s) {
    size_ = Vector3{NonNegative(s.x, "BoxCollider size", this), NonNegative(s.y, "BoxCollider size", this),
                    NonNegative(s.z, "BoxCollider size", this)};
    MarkShapeChanged();
}
void BoxCollider::SetCenter(const Vector3& c) {
    center_ = CheckedCenter(c, center_, this);
    MarkShapeChanged();
}

// Replaces the whole mesh, even when no triangle survives the checks. Vertices are never removed,
// because the kept indices still count from the start of the full array.
void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    // Rounds down to whole triangles: 8 indices give 6.
    size_t whole = indices.size() / 3 * 3;
    if (whole != indices.size())
        Log::Warning(
            "MeshCollider on \"{0}\": {1} indices is not a whole number of triangles; the rest is dropped",
            gameObject() ? gameObject()->name() : std::string(), indices.size());
    std::vector<int> kept;
    kept.reserve(whole);
    int bad = 0;
    const int n = static_cast<int>(vertices.size());
    for (size_t t = 0; t < whole; t += 3) {
        int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The range tests must stay ahead of the Finite calls, which read the vertices at these
        // indices.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n || !Finite(vertices[a]) ||
            !Finite(vertices[b]) || !Finite(vertices[c])) {
            ++bad;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (bad > 0)
        Log::Warning(
            "MeshCollider on \"{0}\": {1} triangles with indices outside the {2} vertices or with bad "
            "vertices dropped",
            gameObject() ? gameObject()->name() : std::string(), bad, n);
    vertices_ = std::move(vertices);
    indices_ = std::move(kept);
    MarkShapeChanged();
}

}  // namespace engine
