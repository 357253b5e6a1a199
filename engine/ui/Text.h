#pragma once
// Text: fonts from a configured list, shaping (HarfBuzz), bidirectional ordering (FriBidi),
// line breaking and a glyph atlas (FreeType). Everything but the window works headless.
//
// The font list is the resource "fonts" (resources/fonts.json):
//   {"fonts": [{"name": "NotoSans", "files": ["/usr/share/fonts/.../NotoSans-Regular.ttf"]}, ...]}
// Fonts are tried in list order for each character (fallback chain); the first file of an entry
// that exists is used ("face" picks a face of a collection). An entry with "lang" (a BCP 47 tag:
// "zh-Hans", "zh-Hant", "ko") is preferred for texts in that language, so Han characters take
// the regional forms; entries without one serve every language. A missing list or font is logged once and
// text then measures as empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

namespace engine {

// A glyph placed on a line, in visual order (left to right on screen).
struct ShapedGlyph {
    int font = 0;          // index in the font list
    uint32_t glyphId = 0;  // the font's glyph index
    uint32_t cluster = 0;  // byte offset of its first character in the text
    float x = 0, y = 0;    // pen position (baseline, pixels at the shaped size)
    float advance = 0;
};

struct TextLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float width = 0;   // widest line
    float height = 0;  // lines × line height
    float lineHeight = 0;
    float ascender = 0;
};

// One page of the glyph atlas: 8-bit coverage, row-major, top row first.
struct GlyphAtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint32_t version = 0;  // grows when glyphs are added, so a renderer knows to upload again
};

class TextEngine {
public:
    // Loads the font list (resource path without extension). Called on first use with "fonts".
    static bool LoadFontList(std::string_view path = "fonts");
    static bool available();
    static int fontCount();
    static std::string fontName(int index);

    // The language of texts that name none (the game's display language); empty: none.
    static void SetDefaultLanguage(std::string lang);
    static const std::string& defaultLanguage();

    // One paragraph shaped on a single line, in visual order.
    static TextLine ShapeLine(std::string_view utf8, float pixelSize, std::string_view language = {});
    // Paragraphs split at '\n'; wrapped at `wrapWidth` pixels when it is positive.
    static TextLayoutResult Layout(std::string_view utf8, float pixelSize, float wrapWidth,
                                   float lineSpacing = 1.0f, std::string_view language = {});
    static Vector2 Measure(std::string_view utf8, float pixelSize, float wrapWidth = 0,
                           std::string_view language = {});

    // The glyph's bitmap placed in the atlas (rasterised on first use). Box is relative to the pen
    // position, y up. False for glyphs without a bitmap (spaces).
    static bool GlyphImage(int font, uint32_t glyphId, float pixelSize, Rect& box, Rect& uv, int& page);
    static const std::vector<GlyphAtlasPage>& atlasPages();

    // Drops fonts and atlas (tests; the next use loads the list again).
    static void Reset();
};

enum class WrapMode { Wrap = 0, Overflow = 1 };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    WrapMode horizontalOverflow = WrapMode::Wrap;
    float lineSpacing = 1.0f;
    std::string language;  // empty: the default language

    void SetText(std::string value) { text = std::move(value); }
    // Size of the text laid out in the current width (wrapping) or unwrapped.
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(const Rect& r, float scale, const Rect& clip, UiDrawList& out) const override;
    // The laid-out lines at a pixel size and wrap width (cached while nothing changes).
    const TextLayoutResult& LayoutAt(float pixelSize, float wrapWidth) const;

private:
    mutable TextLayoutResult cache_;
    mutable std::string cacheText_, cacheLang_;
    mutable float cacheSize_ = -1, cacheWrap_ = -1, cacheSpacing_ = -1;
};

}  // namespace engine
