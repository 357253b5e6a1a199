/*
 * Turns the callbacks of ordered layers into one flat list of quads, and keeps the textures they
 * refer to. Collect empties the list and runs the layers in order; their draw calls end in
 * DrawQuad, which stamps the current clip rectangle on each quad before storing it. Textures,
 * layers, clip stack and quads live in one static state without a lock, so calls belong on one
 * thread.
 */
#include "engine/render/Batch2D.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

// Asks stb for four channels whatever the file holds, so a decoded image has w * h * 4 bytes; the
// size limit is there because stb takes the length as an int.
std::optional<DecodedImage> DecodePng(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    DecodedImage image{w, h, std::vector<uint8_t>(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
    stbi_image_free(px);
    return image;
}

std::optional<DecodedImage> ReadPngFile(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    DecodedImage image{w, h, std::vector<uint8_t>(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
    stbi_image_free(px);
    return image;
}

namespace {
struct Layer {
    int id;
    int order;
    std::function<void()> draw;
};
struct State {
    std::map<TextureId, Batch2D::TextureData> textures;
    // Keyed by address, which a later texture object may reuse once this one is gone; the weak
    // pointer tells such a stale entry from a live one.
    std::map<const Texture2D*, std::pair<std::weak_ptr<const Texture2D>, TextureId>> fromResources;
    TextureId nextTexture = 1;
    std::vector<Layer> layers;
    int nextLayer = 1;
    std::vector<Quad2D> quads;
    std::vector<Rect> clips;
};
State& S() {
    static State s;
    return s;
}

// Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 yield
// x0 = 20 and width max(0, 10 - 20) = 0, which DrawQuad then drops.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

TextureId Batch2D::CreateTexture(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0) {
        Log::Error("Batch2D: bad texture size {0} x {1}", w, h);
        return 0;
    }
    auto& s = S();
    TextureId id = s.nextTexture++;
    TextureData& t = s.textures[id];
    t.width = w;
    t.height = h;
    // Opaque white unless pixels are given, so a texture made with null draws as plain colour
    // until it is updated.
    t.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    if (rgba) std::copy_n(rgba, t.rgba.size(), t.rgba.begin());
    t.version = 1;
    return id;
}

// Copies pixel by pixel to clip the block to the texture: at x = -1 the block's column 0 is
// skipped and its column 1 lands in the texture's column 0.
void Batch2D::UpdateTexture(TextureId id, int x, int y, int w, int h, const uint8_t* rgba) {
    auto& s = S();
    auto it = s.textures.find(id);
    if (it == s.textures.end() || !rgba) {
        Log::Error("Batch2D: no texture {0} to update", id);
        return;
    }
    TextureData& t = it->second;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            int tx = x + col, ty = y + row;
            if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) continue;
            std::copy_n(rgba + (static_cast<size_t>(row) * w + col) * 4, 4,
                        &t.rgba[(static_cast<size_t>(ty) * t.width + tx) * 4]);
        }
    ++t.version;
}

void Batch2D::DestroyTexture(TextureId id) {
    S().textures.erase(id);
}

TextureId Batch2D::TextureOf(const std::shared_ptr<const Texture2D>& tex) {
    if (!tex) return 0;
    auto& s = S();
    if (auto it = s.fromResources.find(tex.get()); it != s.fromResources.end() && !it->second.first.expired())
        return it->second.second;
    std::optional<DecodedImage> image = DecodePng(tex->encoded.data(), tex->encoded.size());
    if (!image) {
        Log::Error("Batch2D: cannot decode texture \"{0}\"", tex->path);
        return 0;
    }
    TextureId id = CreateTexture(image->width, image->height, image->rgba.data());
    s.fromResources[tex.get()] = {tex, id};
    return id;
}

bool Batch2D::TextureSize(TextureId id, int* w, int* h) {
    const TextureData* t = GetTextureData(id);
    if (!t) return false;
    if (w) *w = t->width;
    if (h) *h = t->height;
    return true;
}

// Map nodes do not move, so the pointer outlasts the creation of other textures, but not
// DestroyTexture of this one.
const Batch2D::TextureData* Batch2D::GetTextureData(TextureId id) {
    auto& s = S();
    auto it = s.textures.find(id);
    return it == s.textures.end() ? nullptr : &it->second;
}

void Batch2D::DrawRect(const Rect& r, const Color& color, TextureId texture, const Rect& uv) {
    Quad2D q;
    q.corners[0] = {r.xMin(), r.yMin()};
    q.corners[1] = {r.xMax(), r.yMin()};
    q.corners[2] = {r.xMax(), r.yMax()};
    q.corners[3] = {r.xMin(), r.yMax()};
    q.uvs[0] = {uv.xMin(), uv.yMin()};
    q.uvs[1] = {uv.xMax(), uv.yMin()};
    q.uvs[2] = {uv.xMax(), uv.yMax()};
    q.uvs[3] = {uv.xMin(), uv.yMax()};
    q.color = color;
    q.texture = texture;
    DrawQuad(q);
}

void Batch2D::DrawQuad(const Quad2D& quad) {
    auto& s = S();
    Quad2D q = quad;
    // The top of the stack is already the intersection of the pushes below it, so one step is
    // enough.
    if (!s.clips.empty()) {
        q.clip = q.clipped ? Intersect(q.clip, s.clips.back()) : s.clips.back();
        q.clipped = true;
    }
    if (q.clipped && (q.clip.width <= 0 || q.clip.height <= 0)) return;  // clipped away
    s.quads.push_back(q);
}

void Batch2D::PushClip(const Rect& r) {
    auto& s = S();
    s.clips.push_back(s.clips.empty() ? r : Intersect(s.clips.back(), r));
}

void Batch2D::PopClip() {
    auto& s = S();
    if (s.clips.empty()) {
        Log::Warning("Batch2D: PopClip without a PushClip");
        return;
    }
    s.clips.pop_back();
}

int Batch2D::AddLayer(int order, std::function<void()> draw) {
    auto& s = S();
    int id = s.nextLayer++;
    s.layers.push_back({id, order, std::move(draw)});
    std::stable_sort(s.layers.begin(), s.layers.end(),
                     [](const Layer& a, const Layer& b) { return a.order < b.order; });
    return id;
}

// During Collect this does not stop a layer that has yet to run in that pass, as the pass walks a
// copy.
void Batch2D::RemoveLayer(int id) {
    auto& l = S().layers;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const Layer& x) { return x.id == id; }), l.end());
}

// The result refers to the shared list, which the next Collect empties; copy it to keep it.
const std::vector<Quad2D>& Batch2D::Collect() {
    auto& s = S();
    s.quads.clear();
    auto layers = s.layers;  // a layer may add or remove layers
    for (auto& l : layers) {
        // Each layer starts without clips, so one that forgets a PopClip cannot cut off the next
        // layer's quads.
        s.clips.clear();
        if (l.draw) l.draw();
        if (!s.clips.empty())
            Log::Warning("Batch2D: a layer left {0} clip rectangles pushed",
                         static_cast<int>(s.clips.size()));
    }
    s.clips.clear();
    return s.quads;
}

const std::vector<Quad2D>& Batch2D::quads() {
    return S().quads;
}

}  // namespace engine
