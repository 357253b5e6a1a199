// Gathering what a camera sees, and a small software rasteriser for renders without a GPU
// (tests, headless captures). Flat-shaded, depth-tested triangles and blended billboards.
#include <algorithm>
#include <array>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Light.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"

namespace engine {

// A null material draws gray, and one without _Color starts from white. The alpha of _SubColor
// sets the strength of the tint, capped at 60 percent: a red base with a blue team colour of alpha
// 0.5 lerps by 0.3 to (0.7, 0, 0.3). The lerp would also pull alpha towards 1, so the base alpha
// is put back afterwards.
Color DrawColor(const Material* material) {
    if (!material) return Color::gray;
    Color base = material->HasProperty("_Color") ? material->GetColor("_Color") : Color::white;
    if (material->HasProperty("_SubColor")) {
        Color team = material->GetColor("_SubColor");
        Color tinted = Color::Lerp(base, {team.r, team.g, team.b, 1}, team.a * 0.6f);
        tinted.a = base.a;
        return tinted;
    }
    return base;
}

// Copies the camera, light, mesh and particle state into plain frame data, so RasterizeFrame needs
// no scene queries. Each item keeps a raw mesh pointer, which must stay valid until the frame has
// been drawn.
RenderFrame CollectFrame(const Camera& camera, float aspect) {
    (void)aspect;
    RenderFrame f;
    f.view = camera.worldToCameraMatrix();
    f.projection = camera.projectionMatrix();
    Transform* ct = camera.transform();
    f.cameraPosition = ct->position();
    f.cameraRight = ct->right();
    f.cameraUp = ct->up();
    f.background = camera.backgroundColor;
    f.ambient = kAmbient;
    // These defaults hold when the scene has no lights at all. Both this vector and the one from a
    // light point towards the light, which is the sign ShadeFace expects.
    f.toLight = (-kSunDirection).normalized();
    f.lightColor = Color::white;
    if (Light::count() > 0) {
        if (const Light* light = FindObjectOfType<Light>()) {
            f.toLight = -light->transform()->forward();
            const Color& c = light->color;
            f.lightColor = {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1};
        } else {
            // Lights are counted but the search returns none: black leaves the ambient term alone,
            // instead of falling back to the default sun.
            f.lightColor = Color::black;
        }
    }
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->isVisibleOnLayer(camera.cullingMask)) continue;
        auto mesh = r->mesh();
        if (!mesh) continue;
        DrawItem item;
        item.model = r->transform()->localToWorldMatrix();
        item.mesh = mesh.get();  // meshes are cached for the run, so the pointer outlives the frame
        auto& mats = r->sharedMaterials();
        // Only the first material counts, so a mesh with several materials is drawn in one colour.
        item.color = DrawColor(mats.empty() ? nullptr : mats.front().get());
        f.items.push_back(item);
    }
    Vector3 fwd = ct->forward();
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) {
        // The unsigned cast keeps the shift well defined when the mask has its top bit set, as in
        // a mask of -1 for all layers.
        if (!((static_cast<unsigned>(camera.cullingMask) >> ps->gameObject()->layer()) & 1u)) continue;
        for (auto& p : ps->particles()) f.billboards.push_back({p.position, p.size, p.color});
    }
    // Farthest first along the view direction, because RasterizeFrame blends billboards in list
    // order without writing their depth. The stable sort keeps particles at equal depth in the
    // order they were collected, so they don't swap between frames for no reason.
    std::stable_sort(f.billboards.begin(), f.billboards.end(),
                     [&](const BillboardItem& a, const BillboardItem& b) {
                         return Vector3::Dot(a.position - f.cameraPosition, fwd) >
                                Vector3::Dot(b.position - f.cameraPosition, fwd);
                     });
    return f;
}

// Lambert shading with an ambient floor; n and toLight must be unit vectors. With ambient 0.4, a
// dot product of 0.5 and white light, d is 0.3 and each channel 0.7. A face turned away from the
// light gets just the ambient part.
Color ShadeFace(const RenderFrame& frame, const Vector3& n) {
    float d = (1.0f - frame.ambient) * std::max(0.0f, Vector3::Dot(n, frame.toLight));
    return {frame.ambient + d * frame.lightColor.r, frame.ambient + d * frame.lightColor.g,
            frame.ambient + d * frame.lightColor.b, 1};
}

namespace {

Color32 ToColor32(const Color& c) {
    return static_cast<Color32>(c);
}

// Clips a polygon against the near plane (z >= -w in GL clip space).
std::vector<Vector4> ClipNear(const std::array<Vector4, 3>& tri) {
    std::vector<Vector4> out;
    for (int i = 0; i < 3; ++i) {
        const Vector4& a = tri[i];
        const Vector4& b = tri[(i + 1) % 3];
        // Signed distances to the near plane, zero or more on the kept side.
        float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0) out.push_back(a);
        // The edge crosses the plane, so the crossing point is added. With da = 1 and db = -3, t
        // is 0.25. The signs differ here, so the divisor can't be zero. The result keeps the
        // winding and is empty, a triangle, or a quad when one corner is cut off.
        if ((da >= 0) != (db >= 0)) {
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

}  // namespace

void RasterizeFrame(const RenderFrame& frame, ImageBuffer& target) {
    const int W = target.width(), H = target.height();
    if (W <= 0 || H <= 0) return;
    Color32 bg = ToColor32({frame.background.r, frame.background.g, frame.background.b, 1});
    auto& px = target.rgba();
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = bg.r;
        px[i + 1] = bg.g;
        px[i + 2] = bg.b;
        px[i + 3] = 255;
    }
    // 1 is the far plane after the perspective divide, so with the strict test below nothing at or
    // beyond it is drawn.
    std::vector<float> depth(static_cast<size_t>(W) * H, 1.0f);
    const Matrix4x4 viewProj = frame.projection * frame.view;
    for (const DrawItem& item : frame.items) {
        const Mesh& mesh = *item.mesh;
        const Matrix4x4 mvp = viewProj * item.model;
        // The bound drops an incomplete triple at the end of the index list.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            Vector3 w[3];
            std::array<Vector4, 3> clip;
            for (int k = 0; k < 3; ++k) {
                const Vector3& v = mesh.vertices[static_cast<size_t>(mesh.indices[t + k])];
                w[k] = item.model.MultiplyPoint3x4(v);
                clip[k] = mvp * Vector4{v.x, v.y, v.z, 1};
            }
            // Taking the normal from world-space corners keeps it right under non-uniform scale.
            // It is then turned towards the camera, so both sides of a face are drawn and lit.
            Vector3 n = Vector3::Cross(w[1] - w[0], w[2] - w[0]).normalized();
            if (Vector3::Dot(n, frame.cameraPosition - w[0]) < 0) n = -n;
            Color light = ShadeFace(frame, n);
            Color32 c =
                ToColor32({item.color.r * light.r, item.color.g * light.g, item.color.b * light.b, 1});
            // Clipping has to come before the division by w: corners behind the eye would
            // otherwise be mirrored into the picture.
            std::vector<Vector4> poly = ClipNear(clip);
            if (poly.size() < 3) continue;
            std::vector<Vector3> s(poly.size());
            for (size_t k = 0; k < poly.size(); ++k) {
                float iw = 1.0f / poly[k].w;
                // Maps -1..1 to pixels, so x = 0 lands at W / 2 and y = -1 at row 0.
                s[k] = {(poly[k].x * iw + 1.0f) * 0.5f * static_cast<float>(W),
                        (poly[k].y * iw + 1.0f) * 0.5f * static_cast<float>(H), poly[k].z * iw};
            }
            // Splits the clipped polygon into a fan around its first corner: a quad gives (0, 1,
            // 2) and (0, 2, 3).
            for (size_t k = 1; k + 1 < s.size(); ++k) {
                const Vector3 &a = s[0], &b = s[k], &d = s[k + 1];
                // Twice the signed area. Dividing the weights by it cancels the sign, so either
                // winding passes the inside test, while slivers near zero are skipped before the
                // division.
                float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
                if (std::fabs(area) < 1e-9f) continue;
                int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, d.x}))));
                int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}))));
                int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, d.y}))));
                int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))));
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                        // Barycentric weights of the pixel centre for a, b and d. They sum to 1,
                        // and a negative one means the centre is outside.
                        float w0 = ((b.x - cx) * (d.y - cy) - (b.y - cy) * (d.x - cx)) / area;
                        float w1 = ((d.x - cx) * (a.y - cy) - (d.y - cy) * (a.x - cx)) / area;
                        float w2 = 1.0f - w0 - w1;
                        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                        // Depth after the divide is linear across the screen, so plain weights
                        // suffice without perspective correction.
                        float z = w0 * a.z + w1 * b.z + w2 * d.z;
                        size_t i = static_cast<size_t>(y) * W + x;
                        if (z < -1.0f || z >= depth[i]) continue;
                        depth[i] = z;
                        target.SetPixel(x, y, c);
                    }
            }
        }
    }

    // Billboards: round, blended, depth-tested against the meshes.
    for (const BillboardItem& b : frame.billboards) {
        Vector4 c = viewProj * Vector4{b.position.x, b.position.y, b.position.z, 1};
        // Projecting a second point half a size to the camera's right gives the disc's radius in
        // pixels at that distance.
        Vector3 edge = b.position + frame.cameraRight * (b.size * 0.5f);
        Vector4 e = viewProj * Vector4{edge.x, edge.y, edge.z, 1};
        if (c.w <= 1e-4f || e.w <= 1e-4f) continue;
        float sx = (c.x / c.w + 1) * 0.5f * static_cast<float>(W),
              sy = (c.y / c.w + 1) * 0.5f * static_cast<float>(H);
        float ex = (e.x / e.w + 1) * 0.5f * static_cast<float>(W),
              ey = (e.y / e.w + 1) * 0.5f * static_cast<float>(H);
        float r = std::hypot(ex - sx, ey - sy), z = c.z / c.w;
        // Keeps a distant particle wide enough that it can still cover a pixel centre.
        if (r < 0.5f) r = 0.5f;
        int x0 = std::max(0, static_cast<int>(sx - r)), x1 = std::min(W - 1, static_cast<int>(sx + r));
        int y0 = std::max(0, static_cast<int>(sy - r)), y1 = std::min(H - 1, static_cast<int>(sy + r));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float dx = static_cast<float>(x) + 0.5f - sx, dy = static_cast<float>(y) + 0.5f - sy;
                if (dx * dx + dy * dy > r * r) continue;
                // One depth serves the whole disc. It is tested but not stored, so overlapping
                // billboards blend rather than hide each other.
                if (z >= depth[static_cast<size_t>(y) * W + x]) continue;
                Color dst = target.GetPixel(x, y);
                Color out = Color::Lerp(dst, {b.color.r, b.color.g, b.color.b, 1}, b.color.a);
                out.a = 1;
                target.SetPixel(x, y, ToColor32(out));
            }
    }
}

}  // namespace engine
