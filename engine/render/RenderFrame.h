#pragma once
// What a camera sees, gathered once per draw, and the back ends that turn it into pixels.
// Engine-internal: the GL renderer and the software rasteriser share it.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace engine {

struct DrawItem {
    Matrix4x4 model;
    const Mesh* mesh = nullptr;
    Color color;
};

struct BillboardItem {
    Vector3 position;
    float size = 1;
    Color color;
};

struct RenderFrame {
    Matrix4x4 view, projection;
    Vector3 cameraPosition, cameraRight, cameraUp;
    Color background;
    // Flat shading: ambient + (1 - ambient) * max(0, n . toLight) * lightColor, per channel.
    Vector3 toLight;   // unit vector towards the light
    Color lightColor;  // colour times intensity; black when every light is off
    float ambient = 0;
    std::vector<DrawItem> items;
    std::vector<BillboardItem> billboards;  // sorted far to near
};

// Enabled renderers and live particles that the camera's culling mask lets through. Keeps the
// meshes alive through `keep` while the frame is drawn.
RenderFrame CollectFrame(const Camera& camera, float aspect);

// The colour a material draws with: "_Color", tinted towards "_SubColor" (the team colour) by
// that colour's alpha, so teams read at a glance and a fading team colour shows.
Color DrawColor(const class Material* material);

// Light of the flat shading when no scene holds a Light: a white sun from the upper left front,
// plus ambient.
inline constexpr Vector3 kSunDirection{-0.4f, -0.8f, 0.45f};
inline constexpr float kAmbient = 0.45f;

// The shade of a face with unit normal n (facing the viewer) under the frame's light, per channel.
Color ShadeFace(const RenderFrame& frame, const Vector3& n);

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the frame into the image (sized already).
    virtual void RenderToImage(const RenderFrame& frame, ImageBuffer& target) = 0;
};

// The back end cameras use for off-screen renders; null: the software rasteriser.
void SetRenderBackend(RenderBackend* backend);
RenderBackend* GetRenderBackend();

// The software rasteriser (also used directly by tests).
void RasterizeFrame(const RenderFrame& frame, ImageBuffer& target);

}  // namespace engine
