/*
 * Turns UI graphics into coloured, textured and clipped quads. Each Populate scales its rectangle,
 * builds one or more quads and hands them to UiDrawList::Add, which groups neighbours into
 * batches. Image does the most work: it can cut its quad to a partial fill or split it into nine
 * slices, applying the same cuts to positions and texture coordinates. Textures are passed as
 * pointers to the shared pointers held by the graphic or its sprite, so these must live until the
 * list has been drawn. The rest reads sprites, textures and rectangles from JSON and gives access
 * to the draw list kept by UiSystem.
 */
#include "engine/ui/Graphics.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UiDrawList::Add(const UiQuad& q) {
    // Compares with the last batch only, since merging with an earlier one would change the paint
    // order. Textures A, A, B make two batches; A, B, A make three.
    if (batches.empty() || !(batches.back().texture == q.texture) || batches.back().clip.x != q.clip.x ||
        batches.back().clip.y != q.clip.y || batches.back().clip.width != q.clip.width ||
        batches.back().clip.height != q.clip.height) {
        UiBatch b;
        b.texture = q.texture;
        b.clip = q.clip;
        // Must be read before the quad is appended, so that it is the index of the batch's first
        // quad.
        b.firstQuad = static_cast<uint32_t>(quads.size());
        batches.push_back(b);
    }
    quads.push_back(q);
    ++batches.back().quadCount;
}

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

void Graphic::AddRect(const Rect& r, const Rect& uv, Color32 c, UiTextureRef tex, const Rect& clip,
                      UiDrawList& out) {
    UiQuad q;
    // Corners run (min, min), (min, max), (max, max), (max, min), the same order as in SetQuad.
    q.pos[0] = {r.xMin(), r.yMin()};
    q.pos[1] = {r.xMin(), r.yMax()};
    q.pos[2] = {r.xMax(), r.yMax()};
    q.pos[3] = {r.xMax(), r.yMin()};
    q.uv[0] = {uv.xMin(), uv.yMin()};
    q.uv[1] = {uv.xMin(), uv.yMax()};
    q.uv[2] = {uv.xMax(), uv.yMax()};
    q.uv[3] = {uv.xMax(), uv.yMin()};
    q.color = c;
    q.texture = tex;
    q.clip = clip;
    out.Add(q);
}

static Rect Scaled(const Rect& r, float s) {
    // Scales the position along with the size, so the rectangle moves relative to the origin as
    // well.
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

void Graphic::Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const {
    // The default texture reference leaves a plain coloured rectangle.
    AddRect(Scaled(r, scale), {0, 0, 1, 1}, color, {}, clip, out);
}

// ---- Image ----

static UiTextureRef SpriteTexture(const std::shared_ptr<const Sprite>& s) {
    UiTextureRef t;
    if (s && s->texture) {
        t.kind = UiTextureRef::Kind::Texture;
        // Points into the sprite, not at a copy. Without a sprite or texture the reference keeps
        // its default and the image is drawn as plain colour.
        t.texture = &s->texture;
    }
    return t;
}

namespace {

// Moves corners of a quarter quad so that it covers the part swept by `cos`/`sin` from `corner`.
void CutCorners(Vector2* p, float cs, float sn, bool invert, int corner) {
    // i0 is the pivot of the sweep and i2 the corner opposite; i1 and i3 are their neighbours in
    // quad order.
    int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    // These read corner i2 as it stands at the call. That works because the closing step of each
    // branch changes the other axis from the one that may just have moved i2.
    auto lx = [&](float t) { return Mathf::LerpUnclamped(p[i0].x, p[i2].x, t); };
    auto ly = [&](float t) { return Mathf::LerpUnclamped(p[i0].y, p[i2].y, t); };
    if (corner & 1) {
        // Scaling the larger of the two to 1 extends the ray from the pivot to the quad's border.
        // At 30 degrees (0.866, 0.5) becomes (1, 0.577): for corner 0, not inverted, two corners
        // meet at that point and a triangle remains. At 60 degrees the ray leaves through the
        // other side and four distinct corners remain.
        if (sn > cs) {
            cs /= sn;
            sn = 1;
            if (invert) p[i1].x = p[i2].x = lx(cs);
        } else if (cs > sn) {
            sn /= cs;
            cs = 1;
            if (!invert) p[i2].y = p[i3].y = ly(sn);
        } else {
            cs = sn = 1;
        }
        if (!invert)
            p[i3].x = lx(cs);
        else
            p[i1].y = ly(sn);
    } else {
        if (cs > sn) {
            sn /= cs;
            cs = 1;
            if (!invert) p[i1].y = p[i2].y = ly(sn);
        } else if (sn > cs) {
            cs /= sn;
            sn = 1;
            if (invert) p[i2].x = p[i3].x = lx(cs);
        } else {
            cs = sn = 1;
        }
        if (invert)
            p[i3].y = ly(sn);
        else
            p[i1].x = lx(cs);
    }
}

// False when nothing of the quarter is left.
bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int corner) {
    if (fill < 0.001f) return false;
    // At odd corners the two edges leaving the pivot swap roles, so the sense of the sweep flips
    // too.
    if (corner & 1) invert = !invert;
    // A full quarter needs no cut. The inverted case may fall through, since its angle becomes
    // zero and moves nothing.
    if (!invert && fill > 0.999f) return true;
    float angle = Mathf::Clamp01(fill);
    // An inverted sweep keeps the far side of the ray, so the angle measures the part left out: a
    // fill of 0.25 cuts at 67.5 degrees and keeps the rest up to 90.
    if (invert) angle = 1.0f - angle;
    angle *= 90.0f * Mathf::Deg2Rad;
    float cs = std::cos(angle), sn = std::sin(angle);
    CutCorners(xy, cs, sn, invert, corner);
    // The identical cut on the texture coordinates keeps the picture in place while it is
    // uncovered, instead of squeezing it into the remaining shape.
    CutCorners(uv, cs, sn, invert, corner);
    return true;
}

void SetQuad(Vector2* p, float x0, float y0, float x1, float y1) {
    p[0] = {x0, y0};
    p[1] = {x0, y1};
    p[2] = {x1, y1};
    p[3] = {x1, y0};
}

}  // namespace

// Gives positions and texture coordinates only; Populate fills in colour, texture and clip. The
// amount is clamped to 0..1, and next to nothing returns an empty list.
std::vector<UiQuad> Image::FilledQuads(const Rect& r, FillMethod method, int origin, float amount,
                                       bool clockwise) {
    std::vector<UiQuad> out;
    amount = Mathf::Clamp01(amount);
    if (amount < 0.001f) return out;
    float x0 = r.xMin(), y0 = r.yMin(), x1 = r.xMax(), y1 = r.yMax();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (method == FillMethod::Horizontal) {
        if (origin == 1) {
            // Crops rather than squashes: for x from 0 to 200 and an amount of 0.25, the quad
            // starts at 150 and u at 0.75.
            x0 = x1 - r.width * amount;
            u0 = 1 - amount;
        } else {
            x1 = x0 + r.width * amount;
            u1 = amount;
        }
    } else if (method == FillMethod::Vertical) {
        if (origin == 1) {
            y0 = y1 - r.height * amount;
            v0 = 1 - amount;
        } else {
            y1 = y0 + r.height * amount;
            v1 = amount;
        }
    }
    auto emit = [&](const Vector2* xy, const Vector2* uv) {
        UiQuad q;
        for (int i = 0; i < 4; ++i) {
            q.pos[i] = xy[i];
            q.uv[i] = uv[i];
        }
        out.push_back(q);
    };
    Vector2 xy[4], uv[4];
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        SetQuad(xy, x0, y0, x1, y1);
        SetQuad(uv, u0, v0, u1, v1);
        emit(xy, uv);
        return out;
    }
    // Selects a part of the rectangle by fractions, which serve directly as texture coordinates
    // because the whole sprite spans 0..1.
    auto sub = [&](float fx0, float fy0, float fx1, float fy1) {
        SetQuad(xy, Mathf::Lerp(x0, x1, fx0), Mathf::Lerp(y0, y1, fy0), Mathf::Lerp(x0, x1, fx1),
                Mathf::Lerp(y0, y1, fy1));
        SetQuad(uv, fx0, fy0, fx1, fy1);
    };
    if (method == FillMethod::Radial90) {
        // An origin out of range counts as 0.
        int o = (origin >= 0 && origin < 4) ? origin : 0;
        SetQuad(xy, x0, y0, x1, y1);
        SetQuad(uv, 0, 0, 1, 1);
        if (RadialCut(xy, uv, amount, clockwise, o)) emit(xy, uv);
    } else if (method == FillMethod::Radial180) {
        int o = (origin >= 0 && origin < 4) ? origin : 0;
        for (int side = 0; side < 2; ++side) {
            if (o == 0 || o == 2)
                sub(side == 0 ? 0.0f : 0.5f, 0, side == 0 ? 0.5f : 1.0f, 1);
            else
                sub(0, side == 0 ? 0.5f : 0.0f, 1, side == 0 ? 1.0f : 0.5f);
            // Each half takes its share of twice the amount: 0.75 clockwise gives 1.5 and 0.5,
            // clamped to 1 and 0.5.
            float val = clockwise ? amount * 2 - side : amount * 2 - (1 - side);
            if (RadialCut(xy, uv, Mathf::Clamp01(val), clockwise, (side + o + 3) % 4)) emit(xy, uv);
        }
    } else {
        int o = (origin >= 0 && origin < 4) ? origin : 0;
        for (int corner = 0; corner < 4; ++corner) {
            float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
            float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f,
                  fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
            sub(fx0, fy0, fx1, fy1);
            // Four times the amount is shared out over the quarters in sweep order. Clockwise from
            // origin 0, an amount of 0.625 gives 2.5, so the quarters get 1, 1, 0.5 and 0.
            float val = clockwise ? amount * 4 - ((corner + o) % 4) : amount * 4 - (3 - ((corner + o) % 4));
            // (corner + 2) % 4 is the corner of each quarter that lies at the centre of the
            // rectangle, so all four sweep around the same point.
            if (RadialCut(xy, uv, Mathf::Clamp01(val), clockwise, (corner + 2) % 4)) emit(xy, uv);
        }
    }
    return out;
}

void Image::Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const {
    UiTextureRef tex = SpriteTexture(sprite);
    Rect sr = Scaled(r, scale);
    if (type == ImageType::Filled) {
        for (UiQuad q : FilledQuads(sr, fillMethod, fillOrigin, fillAmount, fillClockwise)) {
            q.color = color;
            q.texture = tex;
            q.clip = clip;
            out.Add(q);
        }
        return;
    }
    bool hasBorder = sliceBorder.x > 0 || sliceBorder.y > 0 || sliceBorder.z > 0 || sliceBorder.w > 0;
    // Slicing without any border would leave just the centre, so one stretched quad does the same
    // job.
    if (type != ImageType::Sliced || !hasBorder) {
        AddRect(sr, {0, 0, 1, 1}, color, tex, clip, out);
        return;
    }
    // Nine slices: corners keep their size, edges and centre stretch.
    float tw = (sprite && sprite->texture && sprite->texture->width > 0)
                   ? static_cast<float>(sprite->texture->width)
                   : 1.0f;
    // Falls back to 1 when there is no usable texture, which keeps the divisions for the texture
    // coordinates below valid.
    float th = (sprite && sprite->texture && sprite->texture->height > 0)
                   ? static_cast<float>(sprite->texture->height)
                   : 1.0f;
    float bl = sliceBorder.x * scale, bb = sliceBorder.y * scale, br = sliceBorder.z * scale,
          bt = sliceBorder.w * scale;
    // Borders wider than the rectangle shrink in proportion.
    if (bl + br > sr.width && bl + br > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, hence 15 and 5. The corners then
        // meet and the centre column is empty.
        float k = sr.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > sr.height && bb + bt > 0) {
        float k = sr.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {sr.xMin(), sr.xMin() + bl, sr.xMax() - br, sr.xMax()};
    float ys[4] = {sr.yMin(), sr.yMin() + bb, sr.yMax() - bt, sr.yMax()};
    // Uses the unscaled borders, in texture pixels: 16 on a texture 64 wide is 0.25. Corners that
    // were shrunk above therefore still show their whole part of the texture.
    float us[4] = {0, sliceBorder.x / tw, 1 - sliceBorder.z / tw, 1};
    float vs[4] = {0, sliceBorder.y / th, 1 - sliceBorder.w / th, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips empty slices, such as the left column when the left border is zero.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            AddRect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                    {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color, tex, clip, out);
        }
}

void RawImage::Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const {
    UiTextureRef tex;
    if (texture) {
        tex.kind = UiTextureRef::Kind::Texture;
        // Points at this component's own member, so the component must outlive the use of the draw
        // list. With no texture the rectangle is plain colour.
        tex.texture = &texture;
    }
    AddRect(Scaled(r, scale), uvRect, color, tex, clip, out);
}

// ---- codecs ----

void FieldCodec<std::shared_ptr<const Sprite>>::Read(const Json& v, std::shared_ptr<const Sprite>& out,
                                                     ReadContext& ctx) {
    // An explicit null clears the field, whereas a value of the wrong type reports an error and
    // leaves the field as it was.
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) {
        ctx.Error("expected a sprite path");
        return;
    }
    // A failed load is reported and also leaves the field null, replacing what it held.
    out = Resources::LoadSprite(v.get<std::string>());
    if (!out) ctx.Error("no sprite \"" + v.get<std::string>() + "\"");
}

// Follows the same rules as the sprite reader: null clears, a wrong type keeps the old value, a
// failed load leaves null.
void FieldCodec<std::shared_ptr<const Texture2D>>::Read(const Json& v, std::shared_ptr<const Texture2D>& out,
                                                        ReadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) {
        ctx.Error("expected a texture path");
        return;
    }
    out = Resources::LoadTexture(v.get<std::string>());
    if (!out) ctx.Error("no texture \"" + v.get<std::string>() + "\"");
}

void FieldCodec<Rect>::Read(const Json& v, Rect& out, ReadContext& ctx) {
    float f[4];
    // Assigned only after all four numbers (x, y, width, height) have been read, so a bad value
    // never leaves a half-filled rectangle.
    if (detail::ReadFloats(v, f, 4, ctx)) out = {f[0], f[1], f[2], f[3]};
}

// ---- draw list ----

const UiDrawList& UiRender::Build() {
    // Asks UiSystem to build the list anew, while current() returns the stored one without
    // building.
    return UiSystem::Get().BuildDrawList();
}

const UiDrawList& UiRender::current() {
    return UiSystem::Get().drawList;
}

}  // namespace engine
