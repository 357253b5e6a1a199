// Rect transforms, canvas scaling, layout groups, filled images and the draw list.
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

float Area(const UiQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2& p = q.pos[i];
        const Vector2& n = q.pos[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    return std::abs(a) / 2;
}
float Area(const std::vector<UiQuad>& qs) {
    float a = 0;
    for (auto& q : qs) a += Area(q);
    return a;
}

TEST_F(UiTest, AnchorsAndPivotFollowTheScreenAtTwoResolutions) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 1;  // keep the height
    // Upper right corner, pivot at its own upper right, 10 units in.
    RectTransform* corner = MakeRect("Corner", canvas, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1});
    // Stretched across the bottom with 20 units of margin, 40 high.
    RectTransform* bar = MakeRect("Bar", canvas, {0, 0}, {1, 0}, {0, 30}, {-40, 40});
    // Centred child of the bar, pivot lower left.
    RectTransform* inner = MakeRect("Inner", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 0});

    struct Case {
        int w, h;
        float scale;
        Rect corner, bar, inner;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, {1170, 660, 100, 50}, {20, 10, 1240, 40}, {640, 30, 10, 10}},
        // Twice as high and wider: the canvas stays 720 high and grows to 1600 wide.
        {3200, 1440, 2.0f, {1490, 660, 100, 50}, {20, 10, 1560, 40}, {800, 30, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Canvas::SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        EXPECT_TRUE(Near(corner->canvasRect(), c.corner));
        EXPECT_TRUE(Near(bar->canvasRect(), c.bar));
        EXPECT_TRUE(Near(inner->canvasRect(), c.inner));
        // Local rectangle is around the pivot.
        EXPECT_TRUE(Near(corner->rect(), {-100, -50, 100, 50}));
        // Screen pixels map through the scale factor.
        Vector2 inCorner{(c.corner.x + 1) * c.scale, (c.corner.y + 1) * c.scale};
        EXPECT_TRUE(corner->ContainsScreenPoint(inCorner));
        EXPECT_FALSE(corner->ContainsScreenPoint({(c.corner.x - 1) * c.scale, inCorner.y}));
        Vector2 local;
        corner->ScreenPointToLocalPoint(inCorner, local);
        EXPECT_NEAR(local.x, -99, 1e-3);
        EXPECT_NEAR(local.y, -49, 1e-3);
    }
}

TEST_F(UiTest, ResizeAlongOneAxisKeepsTheAnchors) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {200, 200}, {400, 300});
    RectTransform* stretched = MakeRect("Row", panel, {0, 1}, {1, 1}, {0, 0}, {-20, 50}, {0.5f, 1});
    stretched->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    stretched->SetSizeWithCurrentAnchors(RectAxis::Vertical, 80);
    EXPECT_FLOAT_EQ(stretched->size().x, 100);
    EXPECT_FLOAT_EQ(stretched->size().y, 80);
    EXPECT_EQ(stretched->anchorMin, (Vector2{0, 1}));
    EXPECT_EQ(stretched->anchorMax, (Vector2{1, 1}));
    // Still hangs from the top edge of the panel.
    EXPECT_FLOAT_EQ(stretched->canvasRect().yMax(), panel->canvasRect().yMax());
}

TEST_F(UiTest, LayoutGroupsPlaceTheirChildren) {
    Canvas* canvas = MakeCanvas();
    // A row: fixed-size children, not expanded, centred vertically.
    RectTransform* row = MakeRect("Row", canvas, {0, 0}, {0, 0}, {300, 300}, {400, 100}, {0, 0});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->padding = {10, 10, 5, 5};
    h->spacing = 20;
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleLeft;
    RectTransform* a = MakeRect("A", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 40});
    RectTransform* b = MakeRect("B", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {70, 60});
    RectTransform* ignored = MakeRect("Ignored", row, {0, 0}, {0, 0}, {7, 7}, {5, 5});
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;

    // A column sized by a fitter, children width-controlled.
    RectTransform* col = MakeRect("Col", canvas, {0, 1}, {0, 1}, {0, 0}, {200, 0}, {0, 1});
    auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    v->childControlWidth = true;
    v->childForceExpandHeight = false;
    col->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) MakeRect("Item" + std::to_string(i), col, {0, 0}, {0, 0}, {}, {10, 30});

    // A grid of nine cells, four to a row.
    RectTransform* grid = MakeRect("Grid", canvas, {0, 0}, {0, 0}, {800, 400}, {440, 400}, {0, 1});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 10};
    g->constraint = GridConstraint::FixedColumnCount;
    g->constraintCount = 4;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 9; ++i) cells.push_back(MakeRect("Cell", grid, {0, 0}, {0, 0}, {}, {1, 1}));

    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(a->canvasRect(), {310, 330, 50, 40}));
    EXPECT_TRUE(Near(b->canvasRect(), {380, 320, 70, 60}));
    EXPECT_TRUE(Near(ignored->canvasRect(), {304.5f, 304.5f, 5, 5}));
    EXPECT_FLOAT_EQ(h->ContentPreferred(0), 10 + 50 + 20 + 70 + 10);

    EXPECT_FLOAT_EQ(col->size().y, 3 * 30 + 2 * 4);
    RectTransform* item2 = col->transform()->GetChild(2)->gameObject()->GetComponent<RectTransform>();
    EXPECT_TRUE(Near(item2->canvasRect(), {0, 720 - 98, 200, 30}));

    EXPECT_FLOAT_EQ(g->ContentPreferred(1), 3 * 80 + 2 * 10);
    EXPECT_TRUE(Near(cells[3]->canvasRect(), {800 + 330, 400 - 80, 100, 80}));
    EXPECT_TRUE(Near(cells[8]->canvasRect(), {800, 400 - 260, 100, 80}));
}

TEST_F(UiTest, FilledImageCoversTheFilledShare) {
    const Rect r{10, 20, 100, 100};
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                         FillMethod::Radial180, FillMethod::Radial360}) {
        for (int origin : {0, 1, 2, 3})
            for (bool cw : {true, false})
                for (float amount : {0.0f, 0.25f, 0.5f, 1.0f}) {
                    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(m) << " origin "
                                                    << origin << " cw " << cw << " amount " << amount);
                    auto quads = Image::FilledQuads(r, m, origin, amount, cw);
                    if (amount == 0) {
                        EXPECT_TRUE(quads.empty());
                        continue;
                    }
                    // On a square the swept share equals the filled area at quarter steps (a
                    // single corner sweep only at the half).
                    if (m == FillMethod::Radial90 && amount == 0.25f) continue;
                    EXPECT_NEAR(Area(quads), 10000 * amount, 1.0f);
                    for (auto& q : quads)
                        for (auto& p : q.pos) {
                            EXPECT_GE(p.x, r.xMin() - 1e-3f);
                            EXPECT_LE(p.x, r.xMax() + 1e-3f);
                            EXPECT_GE(p.y, r.yMin() - 1e-3f);
                            EXPECT_LE(p.y, r.yMax() + 1e-3f);
                        }
                }
    }
    // Where the half lies: horizontal from the left or right, vertical from the top, radial 360
    // from the top sweeping clockwise covers the right half.
    auto left = Image::FilledQuads(r, FillMethod::Horizontal, 0, 0.5f, true);
    EXPECT_FLOAT_EQ(left[0].pos[2].x, 60);
    auto right = Image::FilledQuads(r, FillMethod::Horizontal, 1, 0.5f, true);
    EXPECT_FLOAT_EQ(right[0].pos[0].x, 60);
    EXPECT_FLOAT_EQ(right[0].uv[0].x, 0.5f);
    auto top = Image::FilledQuads(r, FillMethod::Vertical, 1, 0.5f, true);
    EXPECT_FLOAT_EQ(top[0].pos[0].y, 70);
    for (auto& q : Image::FilledQuads(r, FillMethod::Radial360, 2, 0.5f, true))
        for (auto& p : q.pos) EXPECT_GE(p.x, 60 - 1e-3f);
    for (auto& q : Image::FilledQuads(r, FillMethod::Radial360, 2, 0.5f, false))
        for (auto& p : q.pos) EXPECT_LE(p.x, 60 + 1e-3f);
}

TEST_F(UiTest, DrawListFollowsOrderMasksAndEnabledFlags) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 5);
    Image* top = MakeImage("Top", front, {100, 100}, {10, 10});
    Image* under = MakeImage("Under", back, {100, 100}, {10, 10});
    under->color = Color::red;

    // A masked panel: the child half outside is clipped; a disabled image still draws its child.
    RectTransform* viewport = MakeRect("Viewport", back, {0, 0}, {0, 0}, {500, 500}, {100, 100});
    viewport->gameObject()->AddComponent<RectMask>();
    Image* hidden = MakeImage("Hidden", viewport, {50, 50}, {40, 40});
    hidden->SetEnabled(false);
    Image* child = MakeImage("Child", hidden, {0, 0}, {20, 20});
    child->color = Color::green;
    Image* outside = MakeImage("Outside", viewport, {-500, -500}, {20, 20});
    (void)outside;

    const UiDrawList& list = UiRender::Build();
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].color, Color32(Color::red));    // back canvas first
    EXPECT_EQ(list.quads[1].color, Color32(Color::green));  // the hidden image's child
    EXPECT_EQ(list.quads[2].color, Color32(Color::white));  // front canvas on top
    EXPECT_TRUE(Near(list.quads[1].clip, {450, 450, 100, 100}));
    EXPECT_TRUE(Near(list.quads[2].clip, {0, 0, 1280, 720}));
    // Same texture and clip share a batch; a new clip starts one.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[1].firstQuad, 1u);

    top->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(UiRender::Build().quads.size(), 1u);
}

TEST_F(UiTest, FilledImageInTheDrawListIsScaledToPixels) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 2;
    Image* gauge = MakeImage("Gauge", canvas, {100, 100}, {100, 20});
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Horizontal;
    gauge->fillOrigin = 2;  // out of range: fills from the left
    for (float amount : {0.0f, 0.5f, 1.0f}) {
        gauge->fillAmount = amount;
        const UiDrawList& list = UiRender::Build();
        if (amount == 0) {
            EXPECT_TRUE(list.quads.empty());
            continue;
        }
        ASSERT_EQ(list.quads.size(), 1u);
        EXPECT_FLOAT_EQ(list.quads[0].pos[0].x, 100);
        EXPECT_FLOAT_EQ(list.quads[0].pos[2].x, 100 + 200 * amount);
        EXPECT_FLOAT_EQ(list.quads[0].pos[2].y, 220);
    }
}

}  // namespace
}  // namespace uitest

#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"

namespace uitest {
namespace {

TEST_F(UiTest, WorldPointsPlaceElementsOnAScaledCanvas) {
    Canvas* canvas = MakeCanvas();
    canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 2;  // 1280x720 pixels: 640x360 units
    GameObject* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});
    Vector2 p;
    EXPECT_TRUE(canvas->WorldToCanvas(*cam, {0, 0, 0}, p));  // straight ahead: the centre
    EXPECT_NEAR(p.x, 320, 1e-3);
    EXPECT_NEAR(p.y, 180, 1e-3);
    Vector2 right;
    canvas->WorldToCanvas(*cam, {1, 0, 0}, right);
    EXPECT_GT(right.x, p.x);
    EXPECT_FALSE(canvas->WorldToCanvas(*cam, {0, 0, -20}, p));  // behind the camera
}

TEST_F(UiTest, DrawListReachesTheWindowsBatch) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Panel", canvas, {100, 100}, {40, 20});
    img->color = Color::blue;
    Step();  // the frame's render step builds the list
    const std::vector<Quad2D>& quads = Batch2D::Collect();
    ASSERT_EQ(quads.size(), 1u);
    const Quad2D& q = quads[0];
    // The batch runs counter-clockwise from the lower left.
    EXPECT_EQ(q.corners[0], (Vector2{80, 90}));
    EXPECT_EQ(q.corners[1], (Vector2{120, 90}));
    EXPECT_EQ(q.corners[2], (Vector2{120, 110}));
    EXPECT_EQ(q.corners[3], (Vector2{80, 110}));
    EXPECT_EQ(q.uvs[1], (Vector2{1, 0}));
    EXPECT_EQ(q.color, Color::blue);
    EXPECT_TRUE(q.clipped);
    EXPECT_EQ(q.texture, 0);
    Engine::Shutdown();
    EXPECT_TRUE(Batch2D::Collect().empty());  // the layer goes with the engine
    Engine::Init({ResourcesRoot(), dataDir_});
}

}  // namespace
}  // namespace uitest
