/*
 * Lays out a text component and turns it into glyph quads. LayoutAt is the one way to a layout
 * here: the preferred sizes ask it at the unscaled font size, Populate at the font size times the
 * canvas scale, and they share its single cached result. Populate then aligns the block and its
 * lines and adds a quad for each glyph image that meets the clip.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine {

const TextLayoutResult& Text::LayoutAt(float pixelSize, float wrapWidth) const {
    const std::string& lang = language.empty() ? TextEngine::defaultLanguage() : language;
    // The returned reference points at this one entry, so a later call with other inputs
    // overwrites what it shows.
    if (cacheText_ != text || cacheSize_ != pixelSize || cacheWrap_ != wrapWidth ||
        cacheSpacing_ != lineSpacing || cacheLang_ != lang) {
        cache_ = TextEngine::Layout(text, pixelSize, wrapWidth, lineSpacing, lang);
        cacheText_ = text;
        cacheLang_ = lang;
        cacheSize_ = pixelSize;
        cacheWrap_ = wrapWidth;
        cacheSpacing_ = lineSpacing;
    }
    return cache_;
}

float Text::preferredWidth() const {
    return LayoutAt(static_cast<float>(fontSize), 0).width;
}

float Text::preferredHeight() const {
    float wrap = 0;
    if (horizontalOverflow == WrapMode::Wrap)
        if (auto* rt = GetComponent<RectTransform>()) wrap = rt->size().x;
    return LayoutAt(static_cast<float>(fontSize), wrap).height;
}

void Text::Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const {
    if (text.empty() || fontSize <= 0) return;
    float px = fontSize * scale;
    float wrap = horizontalOverflow == WrapMode::Wrap ? r.width * scale : 0;
    const TextLayoutResult& lay = LayoutAt(px, wrap);
    if (lay.lines.empty()) return;
    Vector2 align = AnchorFraction(alignment);
    Rect sr{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    // y runs upwards: with a height of 100, a layout of 40 and a fraction of 0.5, the text starts
    // 30 below the upper edge.
    float top = sr.yMax() - (sr.height - lay.height) * align.y;
    Color32 c = color;
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        const TextLine& line = lay.lines[i];
        float baseline = top - lay.ascender - static_cast<float>(i) * lay.lineHeight;
        float left = sr.x + (sr.width - line.width) * align.x;
        for (const ShapedGlyph& g : line.glyphs) {
            Rect box, uv;
            int page = 0;
            if (!TextEngine::GlyphImage(g.font, g.glyphId, px, box, uv, page)) continue;
            Rect q{left + g.x + box.x, baseline + g.y + box.y, box.width, box.height};
            if (q.xMax() < clip.xMin() || q.xMin() > clip.xMax() || q.yMax() < clip.yMin() ||
                q.yMin() > clip.yMax())
                continue;
            UiTextureRef tex;
            tex.kind = UiTextureRef::Kind::GlyphAtlas;
            tex.atlasPage = page;
            AddRect(q, uv, c, tex, clip, out);
        }
    }
}

}  // namespace engine
