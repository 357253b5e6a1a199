// Fonts, shaping, bidirectional ordering, line breaking and the glyph atlas.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A loaded font. The struct has no destructor and is copied into the vector by value;
// TextState::Clear releases its handles. The face has one current size, shared by metrics, shaping
// and rasterising, so SetSize must run before any of these.
struct Font {
    std::string name;
    std::string lang;  // preferred for texts in this language; empty: any
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    // Size last set on the face; 0 until the first SetSize.
    int pixelSize = 0;
};

// Result of rasterising one glyph at one size. Entries without an image are kept too, so a space
// is not loaded again on each draw.
struct AtlasEntry {
    bool hasImage = false;
    Rect box;
    Rect uv;
    int page = 0;
};

struct TextState {
    // Set by any load attempt, even a failed one, while ok tells whether a font was loaded.
    // Together they stop a missing list from being read and logged again on every call.
    bool tried = false;
    bool ok = false;
    FT_Library lib = nullptr;
    std::vector<Font> fonts;
    std::vector<GlyphAtlasPage> pages;
    // Packing position on the last page: next free column, top row of the current shelf, and
    // height of the tallest glyph on that shelf.
    int shelfX = 0, shelfY = 0, shelfH = 0;
    // Keyed by font index, glyph index and whole pixel size.
    std::map<std::tuple<int, uint32_t, int>, AtlasEntry> glyphs;
    std::string defaultLanguage;

    ~TextState() { Clear(); }
    // HarfBuzz fonts go before their faces, and the faces before the library they were opened
    // from. The default language is left alone, so loading another list keeps it.
    void Clear() {
        for (Font& f : fonts) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.face) FT_Done_Face(f.face);
        }
        fonts.clear();
        if (lib) FT_Done_FreeType(lib);
        lib = nullptr;
        pages.clear();
        glyphs.clear();
        shelfX = shelfY = shelfH = 0;
        tried = ok = false;
    }
};

TextState& S() {
    static TextState s;
    return s;
}

constexpr int kAtlasSize = 1024;

void EnsureFonts() {
    if (!S().tried) TextEngine::LoadFontList("fonts");
}

// FreeType changes the size of the face itself; HarfBuzz has to be told, or it would go on shaping
// with the scale of the previous size.
void SetSize(Font& f, int px) {
    if (f.pixelSize == px) return;
    f.pixelSize = px;
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px));
    hb_ft_font_changed(f.hb);
}

// Rounds to whole pixels within 1 to 512: 13.6 gives 14 and 0.2 gives 1. Layout and GlyphImage
// both go through here, so a glyph is rasterised at the size it was shaped at.
int PixelSize(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, 512);
}

// The byte offset is kept with each code point so that glyph clusters can refer to the original
// string. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9 at offset 0, and the next character starts
// at offset 2. A byte that starts no sequence, or a sequence cut off by the end of the text, gives
// U+FFFD and advances by one byte, so the loop ends on any input.
std::vector<std::pair<uint32_t, uint32_t>> DecodeUtf8(std::string_view s) {
    std::vector<std::pair<uint32_t, uint32_t>> out;  // code point, byte offset
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size())
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
        else if ((c >> 4) == 14 && i + 2 < s.size())
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), len = 3;
        else if ((c >> 3) == 30 && i + 3 < s.size())
            cp =
                ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F),
            len = 4;
        out.push_back({cp, static_cast<uint32_t>(i)});
        i += len;
    }
    return out;
}

// The two joiners are listed by value because their Unicode category is format, not mark.
bool IsMark(uint32_t cp) {
    hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
    hb_unicode_general_category_t g = hb_unicode_general_category(u, cp);
    return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           cp == 0x200D || cp == 0x200C;
}

// Scripts written without spaces between words: a line may break between any two characters.
bool BreaksAnywhere(uint32_t cp) {
    // Hangul syllables (from U+AC00) lie outside these ranges, so Korean words written in them
    // break at spaces.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x0E00 && cp <= 0x0E7F) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Fonts for the text's language first, then the general ones in list order, then any.
int FontFor(uint32_t cp, const std::string& lang) {
    // The tag is compared as a whole: "zh" does not select a font tagged "zh-Hans".
    auto& fonts = S().fonts;
    // Only East Asian characters have regional forms; the rest keeps the general fonts.
    if (!lang.empty() && cp >= 0x2E80)
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].lang == lang && FT_Get_Char_Index(fonts[i].face, cp)) return static_cast<int>(i);
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].lang.empty() && FT_Get_Char_Index(fonts[i].face, cp)) return static_cast<int>(i);
    // Reached when no general font has the character; a font tagged for another language is still
    // better than a missing glyph.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (FT_Get_Char_Index(fonts[i].face, cp)) return static_cast<int>(i);
    // No font has the character: the first one stands in and shapes it as its missing glyph.
    // ShapeRange has made sure by then that a first font exists.
    return 0;
}

// A stretch shaped in one call. The indexes are half-open and count from the start of the shaped
// range, not of the whole text; an odd level means right to left.
struct Run {
    size_t start, end;  // code point indexes
    int level;
    int font;
};

// Shapes code points [from, to) of one paragraph into a line, visual order.
TextLine ShapeRange(const std::vector<std::pair<uint32_t, uint32_t>>& cps, size_t from, size_t to, int px,
                    const std::string& lang) {
    TextLine line;
    if (from >= to || S().fonts.empty()) return line;
    size_t n = to - from;
    std::vector<FriBidiChar> chars(n);
    for (size_t i = 0; i < n; ++i) chars[i] = cps[from + i].first;
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    // Leaves the base direction to FriBidi, which takes it from the first strongly directional
    // character.
    FriBidiParType dir = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                             &dir, levels.data()))
        std::fill(levels.begin(), levels.end(), 0);

    // Runs of one level and one font; marks, joiners and spaces stay with the run before them.
    std::vector<Run> runs;
    // With Latin letters in font 0 and Han in font 2, "ab 漢" becomes run [0, 3) in font 0,
    // including the space, and run [3, 4) in font 2.
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = chars[i];
        int font = -1;
        bool neutral = IsMark(cp) || cp == ' ';
        // A neutral character keeps font -1, which matches whatever font the run before it has. At
        // the very start there is no such run, so it is looked up like the others.
        if (!neutral || runs.empty()) font = FontFor(cp, lang);
        int level = levels[i];
        if (!runs.empty() && runs.back().level == level && (font < 0 || runs.back().font == font)) {
            runs.back().end = i + 1;
            continue;
        }
        // A neutral character whose level differs from the previous run opens a run of its own and
        // now needs a real font.
        if (font < 0) font = FontFor(cp, lang);
        runs.push_back({i, i + 1, level, font});
    }
    // Visual order of runs: from the highest level down to the lowest odd one, reverse every
    // stretch of runs at that level or above.
    int maxLevel = 0, minOdd = 255;
    // Without a right-to-left run minOdd stays at 255, above any bidi level, and the reversing
    // loop below does not run.
    for (auto& r : runs) {
        maxLevel = std::max(maxLevel, r.level);
        if (r.level & 1) minOdd = std::min(minOdd, r.level);
    }
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) order[i] = i;
    // Levels 0, 1, 2, 1, 0 show the effect: level 2 reverses a single run, then level 1 reverses
    // the middle three, giving the order 0, 3, 2, 1, 4.
    for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl) {
        for (size_t i = 0; i < order.size();) {
            if (runs[order[i]].level < lvl) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && runs[order[j]].level >= lvl) ++j;
            // Only the order of runs is reversed. The glyphs within a right-to-left run already
            // come from HarfBuzz in visual order.
            std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
            i = j;
        }
    }

    hb_buffer_t* buf = hb_buffer_create();
    float pen = 0;
    for (size_t ri : order) {
        const Run& r = runs[ri];
        Font& f = S().fonts[r.font];
        SetSize(f, px);
        // Clearing also drops direction, script and language, so they are set again for each run.
        hb_buffer_clear_contents(buf);
        // HarfBuzz gets the whole range and the part to shape, so letters at a run's edge can see
        // their neighbours for joining. Clusters therefore count from the start of the range.
        hb_buffer_add_codepoints(buf, reinterpret_cast<const hb_codepoint_t*>(chars.data()),
                                 static_cast<int>(n), static_cast<unsigned>(r.start),
                                 static_cast<int>(r.end - r.start));
        hb_buffer_set_direction(buf, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (!lang.empty()) hb_buffer_set_language(buf, hb_language_from_string(lang.c_str(), -1));
        // Fills in what is still unset, such as the script; it has to follow the direction and
        // language above, which it keeps.
        hb_buffer_guess_segment_properties(buf);
        hb_shape(f.hb, buf, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph sg;
            sg.font = r.font;
            sg.glyphId = info[g].codepoint;
            // Turns the index within the range into a byte offset in the original text, which
            // Layout compares with its code points.
            sg.cluster = cps[from + info[g].cluster].second;
            // Positions come in 64ths of a pixel: an advance of 544 is 8.5 pixels. Offsets shift
            // the drawn glyph without moving the pen.
            sg.x = pen + pos[g].x_offset / 64.0f;
            sg.y = pos[g].y_offset / 64.0f;
            sg.advance = pos[g].x_advance / 64.0f;
            pen += sg.advance;
            line.glyphs.push_back(sg);
        }
    }
    hb_buffer_destroy(buf);
    line.width = pen;
    return line;
}

}  // namespace

bool TextEngine::LoadFontList(std::string_view path) {
    TextState& s = S();
    s.Clear();
    // Set before anything can fail, so that a failed load also counts as tried.
    s.tried = true;
    auto asset = Resources::LoadText(path);
    if (!asset) {
        Log::Error("Text: font list \"{0}\" not found; text will not be shown", std::string(path));
        return false;
    }
    Json doc = Json::parse(asset->text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("fonts") || !doc["fonts"].is_array()) {
        Log::Error("Text: font list \"{0}\" is not valid (expected {\"fonts\": [...]})", std::string(path));
        return false;
    }
    if (FT_Init_FreeType(&s.lib)) {
        Log::Error("Text: FreeType failed to start");
        s.lib = nullptr;
        return false;
    }
    // Entries that cannot be loaded are skipped, and font indexes count the loaded ones: if the
    // second of three is missing, the third gets index 1.
    for (const Json& e : doc["fonts"]) {
        if (!e.is_object()) continue;
        std::string name = e.value("name", std::string("font"));
        int faceIndex = e.value("face", 0);
        FT_Face face = nullptr;
        std::string tried;
        if (e.contains("files") && e["files"].is_array())
            for (const Json& f : e["files"]) {
                if (!f.is_string()) continue;
                std::string file = f.get<std::string>();
                tried += (tried.empty() ? "" : ", ") + file;
                if (!std::filesystem::exists(file)) continue;
                // FreeType returns 0 on success. A file that exists but cannot be opened falls
                // through to the next one of the entry.
                if (FT_New_Face(s.lib, file.c_str(), faceIndex, &face) == 0) break;
                face = nullptr;
            }
        if (!face) {
            Log::Error("Text: font \"{0}\" is missing (tried {1}); install the Noto font packages", name,
                       tried);
            continue;
        }
        Font font;
        font.name = name;
        font.lang = e.value("lang", std::string());
        font.face = face;
        // The HarfBuzz font takes its own reference to the face, so Clear has to release both.
        font.hb = hb_ft_font_create_referenced(face);
        s.fonts.push_back(font);
        // Sized through the stored element: the vector holds a copy, and the recorded size must
        // stay with it.
        SetSize(s.fonts.back(), 16);
    }
    s.ok = !s.fonts.empty();
    if (!s.ok)
        Log::Error("Text: no font of \"{0}\" could be loaded; text will not be shown", std::string(path));
    return s.ok;
}

bool TextEngine::available() {
    EnsureFonts();
    return S().ok;
}

int TextEngine::fontCount() {
    EnsureFonts();
    return static_cast<int>(S().fonts.size());
}

std::string TextEngine::fontName(int index) {
    EnsureFonts();
    if (index < 0 || index >= static_cast<int>(S().fonts.size())) return {};
    return S().fonts[index].name;
}

// Clears the tried flag as well, so the next use loads "fonts" again.
void TextEngine::Reset() {
    S().Clear();
    S().defaultLanguage.clear();
}

void TextEngine::SetDefaultLanguage(std::string lang) {
    S().defaultLanguage = std::move(lang);
}

// Returns the live string. Text::LayoutAt compares its value with the cached one, so changing the
// default lays such texts out again.
const std::string& TextEngine::defaultLanguage() {
    return S().defaultLanguage;
}

TextLine TextEngine::ShapeLine(std::string_view utf8, float pixelSize, std::string_view language) {
    if (!available()) return {};
    auto cps = DecodeUtf8(utf8);
    std::string lang = language.empty() ? S().defaultLanguage : std::string(language);
    return ShapeRange(cps, 0, cps.size(), PixelSize(pixelSize), lang);
}

TextLayoutResult TextEngine::Layout(std::string_view utf8, float pixelSize, float wrapWidth,
                                    float lineSpacing, std::string_view language) {
    TextLayoutResult out;
    if (!available()) return out;
    std::string lang = language.empty() ? S().defaultLanguage : std::string(language);
    int px = PixelSize(pixelSize);
    // The first font sets line height and ascender for all lines, whichever fonts their glyphs
    // come from, which keeps the spacing even.
    Font& primary = S().fonts[0];
    SetSize(primary, px);
    // A height of 1216 is 19 pixels, or 28.5 at a line spacing of 1.5. Spacing does not change the
    // ascender, so the first baseline stays where it is.
    out.lineHeight = primary.face->size->metrics.height / 64.0f * lineSpacing;
    out.ascender = primary.face->size->metrics.ascender / 64.0f;
    auto cps = DecodeUtf8(utf8);
    size_t start = 0;
    auto addLine = [&](TextLine l) {
        out.width = std::max(out.width, l.width);
        out.lines.push_back(std::move(l));
    };
    // Start may equal the size: "a\n" then yields a second, empty line, and an empty text yields
    // one line.
    while (start <= cps.size()) {
        size_t end = start;
        while (end < cps.size() && cps[end].first != '\n') ++end;
        if (wrapWidth <= 0) {
            addLine(ShapeRange(cps, start, end, px, lang));
        } else {
            // Greedy breaking: shape the candidate line and back off to the last break point.
            // Breaks only where a new shaped cluster starts, so marks and vowels stay with
            // their consonant; a Thai leading vowel stays with the consonant after it.
            std::vector<bool> clusterStart(cps.size() + 1, false);
            // Clusters are byte offsets, so each is searched back to its code point index.
            // Characters that were merged into an earlier cluster keep false.
            for (const ShapedGlyph& g : ShapeRange(cps, start, end, px, lang).glyphs)
                for (size_t i = start; i < end; ++i)
                    if (cps[i].second == g.cluster) {
                        clusterStart[i] = true;
                        break;
                    }
            size_t lineStart = start;
            while (lineStart < end) {
                // Candidates are shaped afresh instead of adding up advances, because kerning,
                // ligatures and joining change where a line is cut.
                TextLine full = ShapeRange(cps, lineStart, end, px, lang);
                if (full.width <= wrapWidth) {
                    addLine(std::move(full));
                    break;
                }
                size_t best = lineStart;
                for (size_t i = lineStart + 1; i < end; ++i) {
                    uint32_t prev = cps[i - 1].first, cur = cps[i].first;
                    // A break after a space is allowed in any script. The space itself stays on
                    // the line before, so no break is made in front of one.
                    bool canBreak =
                        prev == ' ' || ((BreaksAnywhere(prev) || BreaksAnywhere(cur)) && clusterStart[i] &&
                                        cur != ' ' && !(prev >= 0x0E40 && prev <= 0x0E44));
                    if (!canBreak) continue;
                    // Spaces at the end do not count towards the width, so they cannot push a
                    // fitting word to the next line.
                    size_t e = i;
                    while (e > lineStart && cps[e - 1].first == ' ') --e;
                    if (ShapeRange(cps, lineStart, e, px, lang).width <= wrapWidth)
                        best = i;
                    else
                        break;
                }
                // Starting one past lineStart guarantees progress even when nothing fits; the word
                // runs over the width.
                if (best == lineStart) {  // one word wider than the line: break after it
                    best = lineStart + 1;
                    while (best < end && cps[best - 1].first != ' ') ++best;
                }
                // Spaces at a break belong to neither line: "foo  bar" broken after the spaces has
                // best 5 and e 3, so the line is [0, 3) and the next starts at 5.
                size_t e = best;
                while (e > lineStart && cps[e - 1].first == ' ') --e;
                addLine(ShapeRange(cps, lineStart, e, px, lang));
                lineStart = best;
                while (lineStart < end && cps[lineStart].first == ' ') ++lineStart;
            }
            // An empty paragraph never enters the loop above but still takes up a line.
            if (start == end) addLine({});
        }
        if (end >= cps.size()) break;
        start = end + 1;
    }
    out.height = out.lines.size() * out.lineHeight;
    return out;
}

Vector2 TextEngine::Measure(std::string_view utf8, float pixelSize, float wrapWidth,
                            std::string_view language) {
    TextLayoutResult r = Layout(utf8, pixelSize, wrapWidth, 1.0f, language);
    return {r.width, r.height};
}

const std::vector<GlyphAtlasPage>& TextEngine::atlasPages() {
    return S().pages;
}

bool TextEngine::GlyphImage(int font, uint32_t glyphId, float pixelSize, Rect& box, Rect& uv, int& page) {
    TextState& s = S();
    // available() may load the fonts at this point; s refers to the same state, so the range check
    // sees the loaded list.
    if (!available() || font < 0 || font >= static_cast<int>(s.fonts.size())) return false;
    int px = PixelSize(pixelSize);
    auto key = std::make_tuple(font, glyphId, px);
    auto it = s.glyphs.find(key);
    if (it == s.glyphs.end()) {
        AtlasEntry e;
        Font& f = s.fonts[font];
        SetSize(f, px);
        if (FT_Load_Glyph(f.face, glyphId, FT_LOAD_RENDER) == 0) {
            FT_Bitmap& bm = f.face->glyph->bitmap;
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            // A glyph of 1024 pixels or more in either direction does not fit a page with its gap
            // and is treated as having no image.
            if (w > 0 && h > 0 && w < kAtlasSize && h < kAtlasSize) {
                // With shelfX at 1000 a glyph 30 wide would need 1031 columns, so it starts a new
                // shelf one row below the tallest glyph of the old one.
                if (s.pages.empty() || s.shelfX + w + 1 > kAtlasSize) {
                    s.shelfX = 0;
                    s.shelfY += s.shelfH + 1;
                    s.shelfH = 0;
                }
                // Earlier pages are not filled further, but stay in place, so the page numbers in
                // stored entries remain valid.
                if (s.pages.empty() || s.shelfY + h + 1 > kAtlasSize) {
                    GlyphAtlasPage p;
                    p.width = p.height = kAtlasSize;
                    p.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
                    s.pages.push_back(std::move(p));
                    s.shelfX = s.shelfY = s.shelfH = 0;
                }
                GlyphAtlasPage& p = s.pages.back();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Monochrome bitmaps pack eight pixels into a byte, leftmost in the
                        // highest bit, and are widened to 0 or 255. Rows are stepped by pitch,
                        // which can exceed the width.
                        uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1) * 255
                                        : bm.buffer[y * bm.pitch + x];
                        p.pixels[static_cast<size_t>(s.shelfY + y) * kAtlasSize + s.shelfX + x] = v;
                    }
                // UiSystem::SubmitToBatch compares this number to decide whether to upload the
                // page again.
                ++p.version;
                e.hasImage = true;
                e.page = static_cast<int>(s.pages.size()) - 1;
                float left = static_cast<float>(f.face->glyph->bitmap_left),
                      top = static_cast<float>(f.face->glyph->bitmap_top);
                // The box starts at the glyph's lower edge: a top of 10 with a height of 13 gives
                // y = -3, three pixels below the baseline.
                e.box = {left, top - h, static_cast<float>(w), static_cast<float>(h)};
                // Atlas rows go downwards: the lower edge of the glyph is the larger v.
                e.uv = {static_cast<float>(s.shelfX) / kAtlasSize,
                        static_cast<float>(s.shelfY + h) / kAtlasSize, static_cast<float>(w) / kAtlasSize,
                        -static_cast<float>(h) / kAtlasSize};
                s.shelfX += w + 1;
                s.shelfH = std::max(s.shelfH, h);
            }
        }
        // Stored even when loading failed or there was nothing to draw.
        it = s.glyphs.emplace(key, e).first;
    }
    // The output arguments are left untouched in this case.
    if (!it->second.hasImage) return false;
    box = it->second.box;
    uv = it->second.uv;
    page = it->second.page;
    return true;
}

}  // namespace engine
