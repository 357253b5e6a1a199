#pragma once
// UI graphics and the renderer-independent draw list they produce.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"
#include "engine/anim/Tween.h"

namespace engine {

class RectTransform;

// What a quad samples: nothing (flat colour), a texture, or a page of the glyph atlas.
struct UiTextureRef {
    enum class Kind : uint8_t { None, Texture, GlyphAtlas };
    Kind kind = Kind::None;
    // Kind::Texture: the image's (or sprite's) own texture handle, valid while the frame is drawn.
    const std::shared_ptr<const Texture2D>* texture = nullptr;
    int atlasPage = 0;  // Kind::GlyphAtlas
    friend bool operator==(const UiTextureRef&, const UiTextureRef&) = default;
};

// One convex quad in screen pixels (lower-left origin), corners lower left, upper left, upper
// right, lower right. Filled images may move or merge corners, so a quad can be a triangle.
struct UiQuad {
    Vector2 pos[4];
    Vector2 uv[4];
    Color32 color;
    UiTextureRef texture;
    Rect clip;  // screen pixels; drawing is limited to it
};

// A run of quads sharing texture and clip, drawn in one call.
struct UiBatch {
    UiTextureRef texture;
    Rect clip;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiBatch> batches;
    void Clear() {
        quads.clear();
        batches.clear();
    }
    void Add(const UiQuad& q);
};

// The base of everything drawn: colour and whether it catches the pointer. Drawn in hierarchy
// order (later on top) while active and enabled; `enabled` works apart from the object's active
// flag, so a hidden graphic keeps its object (and children) alive. Fade and colour tweens
// animate `color`.
class Graphic : public Behaviour, public TweenAlphaTarget, public TweenColorTarget {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Adds the geometry for `r` (canvas units) scaled to screen pixels by `scale`.
    virtual void Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const;
    void SetAlpha(float a) { color.a = a; }

    float GetTweenAlpha() const override { return color.a; }
    void SetTweenAlpha(float a) override { color.a = a; }
    Color GetTweenColor() const override { return color; }
    void SetTweenColor(const Color& c) override { color = c; }

protected:
    static void AddRect(const Rect& screenRect, const Rect& uv, Color32 c, UiTextureRef tex, const Rect& clip,
                        UiDrawList& out);
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Fill origins by method: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90
// corners BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 edges
// Bottom 0, Left 1, Top 2, Right 3. Values outside a method's range fall back to its first origin.

// A sprite drawn simple, nine-sliced (border in texture pixels: left, bottom, right, top) or
// filled (part of the rectangle by `fillAmount`, along a direction or swept around a centre).
class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    Vector4 sliceBorder{0, 0, 0, 0};
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    void Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const override;

    // The filled geometry alone, in the units of `r` (uv 0..1 over the rectangle): for tests and
    // renderers that draw filled shapes themselves.
    static std::vector<UiQuad> FilledQuads(const Rect& r, FillMethod method, int origin, float amount,
                                           bool clockwise);
};

// A texture drawn with a uv rectangle.
class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    void Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const override;
};

// Sprites in data files are resource paths ("Graphics/UI/button").
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void Read(const Json& v, std::shared_ptr<const Sprite>& out, ReadContext& ctx);
    static void Copy(std::shared_ptr<const Sprite>& d, const std::shared_ptr<const Sprite>& s,
                     const RemapFn&) {
        d = s;
    }
};
template <>
struct CodecFor<std::shared_ptr<const Sprite>, void> {
    using type = FieldCodec<std::shared_ptr<const Sprite>>;
};
template <>
struct FieldCodec<std::shared_ptr<const Texture2D>> {
    static void Read(const Json& v, std::shared_ptr<const Texture2D>& out, ReadContext& ctx);
    static void Copy(std::shared_ptr<const Texture2D>& d, const std::shared_ptr<const Texture2D>& s,
                     const RemapFn&) {
        d = s;
    }
};
template <>
struct CodecFor<std::shared_ptr<const Texture2D>, void> {
    using type = FieldCodec<std::shared_ptr<const Texture2D>>;
};
template <>
struct FieldCodec<Rect> {
    static void Read(const Json& v, Rect& out, ReadContext& ctx);
    static void Copy(Rect& d, const Rect& s, const RemapFn&) { d = s; }
};
template <>
struct CodecFor<Rect, void> {
    using type = FieldCodec<Rect>;
};

}  // namespace engine

namespace engine {
// The UI's draw list: built every frame in the render step after the layout, all root canvases
// in drawing order. A window draws `current()`; Build() runs layout and builds it now.
class UiRender {
public:
    static const UiDrawList& Build();
    static const UiDrawList& current();
};
}  // namespace engine
