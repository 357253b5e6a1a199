/*
 * Holds the screen size and render backend, keeps images in memory, and does the cameras'
 * coordinate maths. A point goes from world to camera space, through the projection to viewport
 * coordinates (0 to 1) and on to screen pixels, with z carrying the distance in front of the
 * camera; the reverse functions go back the same way. Render collects a frame and hands it to the
 * backend, or to RasterizeFrame when none is set.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/render/RenderFrame.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
int gScreenW = 1280, gScreenH = 720;
// Not owned: set it back to null before the backend is destroyed, since Render calls through it.
RenderBackend* gBackend = nullptr;
}  // namespace

int Screen::width() {
    return gScreenW;
}
int Screen::height() {
    return gScreenH;
}
void Screen::SetSize(int w, int h) {
    if (w <= 0 || h <= 0) {
        Log::Warning("Screen: ignored size {0} x {1}", w, h);
        return;
    }
    gScreenW = w;
    gScreenH = h;
}

void SetRenderBackend(RenderBackend* backend) {
    gBackend = backend;
}
RenderBackend* GetRenderBackend() {
    return gBackend;
}

// ---- images ----

ImageBuffer::ImageBuffer(int w, int h, Color32 fill) : width_(std::max(0, w)), height_(std::max(0, h)) {
    rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = fill.r;
        rgba_[i + 1] = fill.g;
        rgba_[i + 2] = fill.b;
        rgba_[i + 3] = fill.a;
    }
}

// Outside coordinates read the nearest edge pixel (x = 7 in a 4-wide image reads column 3), while
// SetPixel ignores them.
Color32 ImageBuffer::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void ImageBuffer::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool ImageBuffer::WritePng(const std::filesystem::path& path) const {
    if (width_ == 0 || height_ == 0) {
        Log::Error("ImageBuffer: nothing to write to \"{0}\" (empty image)", path.string());
        return false;
    }
    const size_t stride = static_cast<size_t>(width_) * 4;
    // PNG stores the top row first, while row 0 here is the bottom one: with height 3, output row
    // 0 takes image row 2.
    std::vector<uint8_t> flipped(rgba_.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(&rgba_[static_cast<size_t>(height_ - 1 - y) * stride], stride, &flipped[y * stride]);
    std::string bytes;
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &bytes, width_, height_, 4, flipped.data(), static_cast<int>(stride))) {
        Log::Error("ImageBuffer: PNG encoding failed for \"{0}\"", path.string());
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(path, bytes, &error,
                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                             std::filesystem::perms::group_read | std::filesystem::perms::others_read)) {
        Log::Error("ImageBuffer: cannot write \"{0}\": {1}", path.string(), error);
        return false;
    }
    return true;
}

RenderTexture::RenderTexture(int w, int h, int depthBits) : image_(w, h), depthBits_(depthBits) {
    if (w <= 0 || h <= 0) Log::Error("RenderTexture: bad size {0} x {1}", w, h);
}

// Fractions are cut off and both ends clamped, so only the part inside the texture comes back: in
// a texture 100 wide, x = -10 with width 30 gives columns 0 to 19. A rectangle wholly outside
// gives an empty image.
ImageBuffer RenderTexture::ReadPixels(const Rect& r) const {
    int x0 = std::clamp(static_cast<int>(r.x), 0, width()),
        y0 = std::clamp(static_cast<int>(r.y), 0, height());
    int x1 = std::clamp(static_cast<int>(r.x + r.width), 0, width());
    int y1 = std::clamp(static_cast<int>(r.y + r.height), 0, height());
    ImageBuffer out(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out.SetPixel(x - x0, y - y0, image_.GetPixel(x, y));
    return out;
}

// ---- cameras ----

Camera* Camera::main() {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    auto list = FindObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return list;
}

int Camera::pixelWidth() const {
    if (targetTexture) return targetTexture->width();
    return std::max(1, static_cast<int>(static_cast<float>(Screen::width()) * rect.width));
}
int Camera::pixelHeight() const {
    if (targetTexture) return targetTexture->height();
    // At least one pixel, so a tiny viewport rectangle cannot make aspect divide by zero.
    return std::max(1, static_cast<int>(static_cast<float>(Screen::height()) * rect.height));
}
Rect Camera::pixelRect() const {
    if (targetTexture)
        return {0, 0, static_cast<float>(targetTexture->width()),
                static_cast<float>(targetTexture->height())};
    return {rect.x * static_cast<float>(Screen::width()), rect.y * static_cast<float>(Screen::height()),
            static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
}
float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// The pose is built with unit scale, so the object's own scale does not affect the view. Flipping
// z makes the camera look along negative z: a point 5 units ahead gets z = -5.
Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 pose = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one);
    return Matrix4x4::Scale({1, 1, -1}) * pose.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the height: size 5 at aspect 2 shows 20 by 10 units.
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 cam = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4{cam.x, cam.y, cam.z, 1.0f};
    float w = clip.w != 0 ? clip.w : 1.0f;
    // z is the distance along the view axis, not the projected depth. It is negative behind the
    // camera; check it before using x and y, which come out mirrored there in perspective.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -cam.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes the projection by hand, because z is a view distance: with a 90 degree field of view,
// aspect 1 and v = (1, 0.5, 10), nx and t are both 1, so the camera-space point is (10, 0, -10).
// In perspective, z = 0 gives the camera's own position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f, d = v.z;
    Vector3 cam;
    if (orthographic) {
        cam = {nx * orthographicSize * aspect(), ny * orthographicSize, -d};
    } else {
        float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        cam = {nx * d * t * aspect(), ny * d * t, -d};
    }
    return worldToCameraMatrix().inverse().MultiplyPoint3x4(cam);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

// Going through two points serves both projections: rays spread in perspective and run parallel in
// orthographic. The origin lies on the near plane, not at the camera.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, farClipPlane});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::Render() {
    if (!targetTexture) {
        Log::Error("Camera \"{0}\": Render needs a target texture", name());
        return;
    }
    RenderFrame frame = CollectFrame(*this, aspect());
    if (RenderBackend* b = GetRenderBackend())
        b->RenderToImage(frame, targetTexture->image());
    else
        RasterizeFrame(frame, targetTexture->image());
}

// Narrows the stretch of the ray that lies within the box, one axis at a time. On x, a box from 2
// to 4 and a ray from 0 with direction 1 give 2..4 and distance 2; from 3 they give -1..1 and
// distance 0. The distance counts in multiples of the direction vector.
bool IntersectRay(const Bounds& box, const Ray& ray, float* distance) {
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    Vector3 lo = box.min(), hi = box.max();
    for (int a = 0; a < 3; ++a) {
        float o = ray.origin[a], d = ray.direction[a];
        // A ray parallel to this pair of faces would divide by about zero; it misses unless its
        // origin already lies between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[a] || o > hi[a]) return false;
            continue;
        }
        float t1 = (lo[a] - o) / d, t2 = (hi[a] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmax < 0) return false;
    if (distance) *distance = tmin >= 0 ? tmin : 0.0f;
    return true;
}

}  // namespace engine
