#pragma once
// The 2D layer the UI toolkit draws through: coloured and textured quads in screen pixels
// (origin bottom-left, y up), with clip rectangles, drawn over the 3D scene in submission order.
//
// Drawing happens in layers: a layer is a callback that submits quads; every rendered frame the
// window runs the layers in increasing order (ties in the order added) and draws what they
// submitted. Headless there is no window, so nothing runs them; Collect() does the same pass on
// demand and returns the quads (tests, and the UI toolkit's own checks).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Texture2D;

using TextureId = int;  // 0: no texture (plain colour)

struct Quad2D {
    Vector2 corners[4];          // bottom-left, bottom-right, top-right, top-left for an unrotated rect
    Vector2 uvs[4];              // texture coordinates, (0, 0) at the texture's bottom-left
    Color color = Color::white;  // multiplies the texture
    TextureId texture = 0;
    Rect clip;  // in screen pixels
    bool clipped = false;
};

class Batch2D {
public:
    // Textures from RGBA8 pixels, top row first (as images and glyph atlases are laid out).
    // The id stays valid until destroyed; pixels are kept so a window opened later can upload them.
    static TextureId CreateTexture(int width, int height, const uint8_t* rgba);
    static void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba);
    static void DestroyTexture(TextureId id);
    // A resource texture (decoded from its PNG once, cached by the texture object); 0 with an
    // error log when it cannot be decoded.
    static TextureId TextureOf(const std::shared_ptr<const Texture2D>& texture);
    static bool TextureSize(TextureId id, int* width, int* height);

    // Submission (inside a layer callback).
    static void DrawRect(const Rect& rect, const Color& color, TextureId texture = 0,
                         const Rect& uv = {0, 0, 1, 1});
    static void DrawQuad(const Quad2D& quad);
    // Clip rectangles nest: each push intersects with the current one.
    static void PushClip(const Rect& rect);
    static void PopClip();

    static int AddLayer(int order, std::function<void()> draw);
    static void RemoveLayer(int id);

    // Runs the layers and returns what they submitted.
    static const std::vector<Quad2D>& Collect();
    static const std::vector<Quad2D>& quads();

    // For the renderer: texture pixels and a change counter per texture.
    struct TextureData {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // top row first
        uint32_t version = 0;
    };
    static const TextureData* GetTextureData(TextureId id);
};

}  // namespace engine
