// Text shaping, ordering, measuring, wrapping and drawing with the packaged font list.
#include "UiFixture.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class UiTextTest : public UiTest {
protected:
    std::filesystem::path ResourcesRoot() const override { return BATTLEGAME_RESOURCES_DIR; }
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(TextEngine::available()) << "install fonts-noto-core and fonts-noto-cjk";
    }
    static std::vector<uint32_t> Ids(const TextLine& l) {
        std::vector<uint32_t> out;
        for (auto& g : l.glyphs) out.push_back(g.glyphId);
        return out;
    }
};

// "Start" in each display language of the game.
const std::pair<const char*, const char*> kSamples[] = {
    {"Korean", "게임 시작"},
    {"Japanese", "ゲームスタート"},
    {"English", "Start game"},
    {"French", "Démarrer la partie"},
    {"Italian", "Inizia la partita"},
    {"German", "Spiel starten, Größe"},
    {"Spanish", "Empezar el juego, año"},
    {"ChineseSimplified", "开始游戏"},
    {"ChineseTraditional", "開始遊戲"},
    {"Indonesian", "Mulai permainan"},
    {"Portuguese", "Começar o jogo"},
    {"Russian", "Начать игру"},
    {"Thai", "เริ่มเกม"},
    {"Turkish", "Oyunu başlat, İğdır"},
    {"Arabic", "ابدأ اللعبة"},
};

TEST_F(UiTextTest, EveryLanguageHasGlyphsAndWidth) {
    for (auto& [lang, text] : kSamples) {
        SCOPED_TRACE(lang);
        TextLine line = TextEngine::ShapeLine(text, 24);
        ASSERT_FALSE(line.glyphs.empty());
        for (auto& g : line.glyphs) EXPECT_NE(g.glyphId, 0u) << "missing glyph at byte " << g.cluster;
        EXPECT_GT(line.width, 0);
    }
    EXPECT_GT(TextEngine::Measure("안녕하세요", 20).x, 0);
    EXPECT_GT(TextEngine::Measure("안녕하세요", 20).y, 0);
}

TEST_F(UiTextTest, HanCharactersTakeTheFormsOfTheTextsLanguage) {
    struct Case {
        const char* lang;
        const char* font;
    };
    const Case cases[] = {{"", "NotoSansCJK-JP"},
                          {"zh-Hans", "NotoSansCJK-SC"},
                          {"zh-Hant", "NotoSansCJK-TC"},
                          {"ko", "NotoSansCJK-KR"}};
    std::set<uint32_t> forms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        TextLine line =
            TextEngine::ShapeLine("\u76F4", 24, c.lang);  // a character drawn differently by region
        ASSERT_EQ(line.glyphs.size(), 1u);
        EXPECT_EQ(TextEngine::fontName(line.glyphs[0].font), c.font);
        forms.insert(line.glyphs[0].glyphId);
    }
    EXPECT_GE(forms.size(), 2u);
    // Latin text keeps the general font whatever the language.
    EXPECT_EQ(TextEngine::fontName(TextEngine::ShapeLine("A", 24, "zh-Hans").glyphs.at(0).font), "NotoSans");
    // The display language applies to texts that name none.
    TextEngine::SetDefaultLanguage("zh-Hant");
    EXPECT_EQ(TextEngine::fontName(TextEngine::ShapeLine("\u76F4", 24).glyphs.at(0).font), "NotoSansCJK-TC");
    TextEngine::SetDefaultLanguage("");
}

TEST_F(UiTextTest, ArabicIsJoinedAndRightToLeft) {
    // Four letters: beh, alef, beh, alef ("baba"); beh joins to the letter after it.
    const std::string word = "\u0628\u0627\u0628\u0627";
    TextLine line = TextEngine::ShapeLine(word, 32);
    ASSERT_EQ(line.glyphs.size(), 4u);
    // Visual order is right to left: the first letter (byte 0) is drawn rightmost.
    std::vector<uint32_t> clusters;
    for (auto& g : line.glyphs) clusters.push_back(g.cluster);
    EXPECT_EQ(clusters, (std::vector<uint32_t>{6, 4, 2, 0}));
    // Joined forms differ from the letters shaped alone.
    uint32_t behAlone = TextEngine::ShapeLine("\u0628", 32).glyphs.at(0).glyphId;
    uint32_t alefAlone = TextEngine::ShapeLine("\u0627", 32).glyphs.at(0).glyphId;
    EXPECT_NE(line.glyphs[3].glyphId, behAlone);   // initial beh
    EXPECT_NE(line.glyphs[2].glyphId, alefAlone);  // final alef
    EXPECT_EQ(line.glyphs[3].glyphId, line.glyphs[1].glyphId);

    // Mixed with Latin on a left-to-right line: the Latin word stays left of the Arabic one,
    // which is still reversed inside.
    TextLine mixed = TextEngine::ShapeLine("ok \u0628\u0627", 32);
    ASSERT_EQ(mixed.glyphs.size(), 5u);
    EXPECT_EQ(mixed.glyphs[0].cluster, 0u);
    EXPECT_EQ(mixed.glyphs[3].cluster, 5u);
    EXPECT_EQ(mixed.glyphs[4].cluster, 3u);
    // An Arabic paragraph puts a trailing number on the left end.
    TextLine rtl = TextEngine::ShapeLine("\u0628\u0627 12", 32);
    EXPECT_EQ(rtl.glyphs.front().cluster, 5u);
}

TEST_F(UiTextTest, ThaiClustersStayTogether) {
    // Nam: no + mai tho (tone mark) + sara am; the marks belong to the consonant's cluster.
    const std::string nam = "\u0E19\u0E49\u0E33";
    TextLine line = TextEngine::ShapeLine(nam, 32);
    ASSERT_GE(line.glyphs.size(), 3u);
    std::set<uint32_t> clusters;
    for (auto& g : line.glyphs) clusters.insert(g.cluster);
    EXPECT_EQ(clusters.size(), 1u);
    for (auto& g : line.glyphs) EXPECT_NE(g.glyphId, 0u);
    // The tone mark is not a glyph of its own width.
    int zeroWidth = 0;
    for (auto& g : line.glyphs) zeroWidth += g.advance == 0;
    EXPECT_GE(zeroWidth, 1);
    EXPECT_NE(Ids(line), Ids(TextEngine::ShapeLine("\u0E19", 32)));

    // Wrapped into a narrow box, no line starts with a mark: clusters are never split.
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += nam;
    TextLayoutResult lay = TextEngine::Layout(longText, 32, 60);
    ASSERT_GT(lay.lines.size(), 1u);
    for (auto& l : lay.lines) {
        ASSERT_FALSE(l.glyphs.empty());
        uint32_t first = l.glyphs.front().cluster;
        EXPECT_EQ(first % 9, 0u) << "line starts inside a cluster at byte " << first;
        EXPECT_LE(l.width, 60.0f);
    }
}

TEST_F(UiTextTest, WrapsAtSpacesAndBetweenCjkCharacters) {
    struct Case {
        const char* text;
        float width;
    };
    const Case cases[] = {{"the quick brown fox jumps over the lazy dog", 120},
                          {"これは日本語の長い文章です", 100},
                          {"게임을 시작합니다 지금", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float oneLine = TextEngine::Measure(c.text, 20).x;
        TextLayoutResult lay = TextEngine::Layout(c.text, 20, c.width);
        EXPECT_GT(lay.lines.size(), 1u);
        for (auto& l : lay.lines) EXPECT_LE(l.width, c.width);
        EXPECT_FLOAT_EQ(lay.height, lay.lines.size() * lay.lineHeight);
        EXPECT_GT(oneLine, c.width);
    }
    EXPECT_EQ(TextEngine::Layout("a\nb\n\nc", 20, 0).lines.size(), 4u);
}

TEST_F(UiTextTest, TextDrawsAtlasQuadsAlignedInItsRect) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Label", canvas, {0, 0}, {0, 0}, {300, 300}, {400, 100});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Hi 안녕";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleCenter;
    const UiDrawList& list = UiRender::Build();
    ASSERT_EQ(list.quads.size(), 4u);  // the space has no bitmap
    float minX = 1e9f, maxX = -1e9f;
    for (auto& q : list.quads) {
        EXPECT_EQ(q.texture.kind, UiTextureRef::Kind::GlyphAtlas);
        minX = std::min(minX, q.pos[0].x);
        maxX = std::max(maxX, q.pos[2].x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 300, 4);  // centred
    ASSERT_FALSE(TextEngine::atlasPages().empty());
    const auto& page = TextEngine::atlasPages()[list.quads[0].texture.atlasPage];
    EXPECT_GT(page.version, 0u);
    // The glyph's atlas cell has ink.
    const UiQuad& q = list.quads[0];
    int x = static_cast<int>((q.uv[0].x + q.uv[2].x) / 2 * page.width);
    int y0 = static_cast<int>(q.uv[2].y * page.height), y1 = static_cast<int>(q.uv[0].y * page.height);
    int ink = 0;
    for (int y = y0; y < y1; ++y) ink += page.pixels[static_cast<size_t>(y) * page.width + x];
    EXPECT_GT(ink, 0);

    // A fitter sizes the label to its text.
    rt->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->size().x, TextEngine::Measure(text->text, 30).x, 0.01);
}

TEST_F(UiTextTest, MissingFontListIsReportedAndTextStaysEmpty) {
    LogCapture logs;
    EXPECT_FALSE(TextEngine::LoadFontList("NoSuchFontList"));
    EXPECT_TRUE(logs.Contains("font list \"NoSuchFontList\" not found"));
    EXPECT_FLOAT_EQ(TextEngine::Measure("abc", 20).x, 0);
    EXPECT_TRUE(TextEngine::LoadFontList("fonts"));
}

}  // namespace
}  // namespace uitest
