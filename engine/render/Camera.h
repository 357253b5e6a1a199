#pragma once
// Cameras, the screen and off-screen images.
//
// Conventions: screen points are pixels with the origin at the bottom-left corner, y up (mouse
// and touch positions use the same); viewport points run 0..1 over the camera's rect. The z of a
// world-to-screen or world-to-viewport result is the distance in front of the camera along its
// forward axis, in world units; screen-to-world takes the same z.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

// The size of the screen in pixels: the window's drawable size, or 1280 x 720 headless (tests
// may set another).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

// An RGBA image, 8 bits per channel, row 0 at the bottom (as read back from a render target).
class ImageBuffer {
public:
    ImageBuffer() = default;
    ImageBuffer(int width, int height, Color32 fill = {0, 0, 0, 255});
    int width() const { return width_; }
    int height() const { return height_; }
    Color32 GetPixel(int x, int y) const;  // outside the image: clamped to the edge
    void SetPixel(int x, int y, Color32 c);
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    std::vector<uint8_t>& rgba() { return rgba_; }
    // Writes a PNG (top row first, as image viewers expect). False with an error log on failure.
    bool WritePng(const std::filesystem::path& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

// A decoded PNG: RGBA, 8 bits per channel, top row first as the file stores it.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// None when the bytes or the file are no readable PNG.
std::optional<DecodedImage> DecodePng(const uint8_t* data, size_t size);
std::optional<DecodedImage> ReadPngFile(const std::filesystem::path& path);

// An off-screen target a camera renders into instead of the screen.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    int depthBits() const { return depthBits_; }
    // The pixels of the last render (bottom row first).
    const ImageBuffer& image() const { return image_; }
    ImageBuffer& image() { return image_; }
    // Copies a rectangle of the last render (clamped to the target) into a new image.
    ImageBuffer ReadPixels(const Rect& rect) const;

private:
    ImageBuffer image_;
    int depthBits_;
};

class Camera : public Behaviour {
public:
    // Settings (data file fields use the same names).
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = -1;   // layers drawn, one bit per layer
    Rect rect{0, 0, 1, 1};  // normalised viewport
    float depth = 0;        // cameras draw in increasing depth
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" on an active object, in search order.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order (depth, then search order).
    static std::vector<Camera*> allCameras();

    // Target size in pixels: the texture's, else the screen's scaled by rect.
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0; }

    // World to camera space (OpenGL style: the camera looks down -Z) and the projection.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Rays start on the near plane and go through the point.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Renders now into targetTexture (nothing happens without one; an error is logged). Uses the
    // window's GL renderer when there is one, else the built-in software rasteriser, so it works
    // headless too.
    void Render();

private:
    float aspectOverride_ = 0;
};

// The ray's first hit with a box, as a distance along the ray; false when it misses.
bool IntersectRay(const Bounds& box, const Ray& ray, float* distance);

}  // namespace engine
