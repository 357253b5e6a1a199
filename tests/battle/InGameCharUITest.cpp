// The unit display: the hit-point bar, the status icons as the status effects drive them, and the
// placement over the unit's marker point on screens of any size.
#include <filesystem>
#include <string>
#include <vector>

#include "battle/CoreFixture.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace coretest {
namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// SetUp writes one small texture for each of these names, so an effect's icon can be loaded from
// disk like a real asset. The spelling has to match what the display asks for; a name without a
// file leaves its effect without a sprite, which is the case the missing-icon test brings about.
const char* const kAllIcons[] = {"State_Icon_Slow",     "State_Icon_Provoke", "State_Icon_Trickery",
                                 "State_Icon_Bleeding", "State_Icon_Slience", "State_Icon_Stun"};

// The display template built in code, as the template file lays it out.
struct Display {
    InGameCharUI* ui = nullptr;
    GameObject* root = nullptr;
    // slots and overlays run in parallel: overlays[i] is the image on the CoolDown child of
    // slots[i]. OverlayOf depends on that order, so code that adds to one must add to the other.
    // The pointers own nothing; they refer to objects of the scene.
    std::vector<InGameStatusControllUI*> slots;
    std::vector<Image*> overlays;
    GameObject* hpUI = nullptr;
    Image* guage = nullptr;
    engine::Text* text = nullptr;

    RectTransform* rect() const { return RectTransform::Of(root); }
    // Counts by the slot's own activeSelf flag, the one turning an icon on or off is expected to
    // change. Whether the display's root is shown does not enter into it.
    int ActiveSlots() const {
        int n = 0;
        for (auto* s : slots) n += s->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

// Gives a test fresh texture files, a fixed screen size and one camera, and leaves it to assemble
// the rest. The order is MakeCanvas, BuildDisplay, a model with its markers, then ui->Init: by
// then the slots must be registered, the canvas must know its size and the markers must be in
// place.
class InGameCharUITest : public CoreTest {
protected:
    void SetUp() override {
        // The base goes first because dataDir_ belongs to it and resourceRoot_ is derived from
        // that directory.
        CoreTest::SetUp();
        resourceRoot_ = dataDir_ / "resources";
        for (const char* icon : kAllIcons) WriteTexture(std::string("Graphics/Icon/State_Icon/") + icon);
        WriteTexture("Graphics/UI/Ingame/unit_hp_bar");
        WriteTexture("Graphics/UI/Ingame/monster_hp_bar");
        engine::Resources::SetRoot(resourceRoot_);
        // Cached sprites outlive a test just as the root does. Without this, one loaded by an
        // earlier test could be handed out in place of the files written above.
        engine::Resources::ClearCache();
        engine::Screen::SetSize(1280, 720);

        GameObject* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        // Init is handed no camera, while Expected projects through this one, so the placement
        // tests hold only if the display uses the same camera. Its view drops 5 units over a
        // distance of 12, so a marker's depth as well as its height shifts the screen pixel.
        camera = cam->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 6, -12});
        cam->transform()->LookAt({0, 1, 0});
    }

    void TearDown() override {
        // The screen size and the loaded textures outlive the engine.
        engine::Screen::SetSize(1280, 720);
        engine::Resources::ClearCache();
        CoreTest::TearDown();
    }

    // Takes a path relative to the resource root, without the extension. The ASSERT returns from
    // this helper alone, so SetUp carries on with its next texture, but GoogleTest skips the test
    // body once SetUp has recorded a fatal failure.
    void WriteTexture(const std::string& path) {
        std::filesystem::path file = resourceRoot_ / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::ImageBuffer(4, 2, {255, 255, 255, 255}).WritePng(file));
    }
    // Deleting the file is not enough: a sprite already loaded would still come out of the cache,
    // so that is emptied as well.
    void RemoveTexture(const std::string& path) {
        std::filesystem::remove(resourceRoot_ / (path + ".png"));
        engine::Resources::ClearCache();
    }

    // The battle's display canvas; scaled from a reference resolution when one is given.
    engine::Canvas* MakeCanvas(Vector2 reference = {0, 0}, float match = 0) {
        GameObject* go = Make("inGameUICanvas");
        auto* canvas = go->AddComponent<engine::Canvas>();
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        // A reference of zero leaves the scaler at its defaults, which the tests use as the
        // constant-scale case. With a reference, a match of 0 scales by the width and 1 by the
        // height.
        if (reference.x > 0) {
            scaler->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
            scaler->referenceResolution = reference;
            scaler->matchWidthOrHeight = match;
        }
        // Tests read the canvas size right after this call, before any frame has run, so the root
        // rectangle is brought up to date here. It has to follow the scaler settings, which decide
        // that size.
        canvas->SyncRootRect();
        return canvas;
    }

    static GameObject* MakeUi(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = Make(name, parent);
        go->AddComponent<RectTransform>();
        return go;
    }

    // "CharUIObj" with `slotCount` icon slots; `slotWithoutRect` names a slot built without a
    // rectangle.
    static Display BuildDisplay(int slotCount = 6, int slotWithoutRect = -1) {
        Display d;
        d.root = MakeUi("CharUIObj");
        d.ui = d.root->AddComponent<InGameCharUI>();
        d.text = d.root->AddComponent<engine::Text>();
        // Any text that isn't empty will do; it lets the marker test see that showing the display
        // clears it.
        d.text->SetText("template text");
        GameObject* row = MakeUi("StatusUI", d.root);
        // A spacing other than zero makes a row width that counts gaps stand out. Six cells of
        // 1280 / 38 = 33.68 give 202.1, the width expected after Init, whereas five gaps of 7
        // would add another 35.
        row->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 7;
        RectTransform::Of(row)->anchoredPosition = {0, 20};
        for (int i = 0; i < slotCount; ++i) {
            // The default of -1 equals no index, so normally each slot gets a rectangle. The slot
            // left without one still receives its image, its component and a CoolDown child that
            // does have a rectangle.
            GameObject* slot = i == slotWithoutRect ? Make("Slot" + std::to_string(i), row)
                                                    : MakeUi("Slot" + std::to_string(i), row);
            slot->AddComponent<Image>();
            d.slots.push_back(slot->AddComponent<InGameStatusControllUI>());
            GameObject* cool = MakeUi("CoolDown", slot);
            d.overlays.push_back(cool->AddComponent<Image>());
            d.ui->_statusControllImageSlot.emplace_back(d.slots.back());
        }
        // Unlike the slots, the bar's objects are not passed to the component through a field. It
        // has to find them in the object tree itself, so their names and nesting should stay as
        // they are in the template.
        d.hpUI = MakeUi("HPUI", d.root);
        d.guage = MakeUi("HPGuage", d.hpUI)->AddComponent<Image>();
        return d;
    }

    // A unit model; `markerPaths` are the marker objects to add ("Body/UIPosition"), each one unit
    // further right, so the one followed can be told apart.
    static GameObject* MakeModel(const std::vector<std::string>& markerPaths, Vector3 at = {0, 0, 0}) {
        GameObject* model = Make("Model");
        model->transform()->SetPosition(at);
        float x = 1;
        for (const std::string& path : markerPaths) {
            GameObject* parent = model;
            size_t start = 0;
            // Walks the path part by part, going down into a parent that exists and creating one
            // that doesn't. For "Body/UIPosition" the first pass takes "Body" and sets start to 5;
            // the second finds no further slash, creates "UIPosition" and leaves the loop.
            while (true) {
                size_t slash = path.find('/', start);
                std::string part =
                    path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                engine::Transform* existing = parent->transform()->Find(part);
                // Only the last part is always new: two markers may share a parent name.
                parent = existing && slash != std::string::npos ? existing->gameObject() : Make(part, parent);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            // The marker gets a world position, so the depth of its parents makes no difference.
            // With the model at (0.5, 0, 1), the first marker stands at (1.5, 2, 1) and the second
            // at (2.5, 2, 1).
            parent->transform()->SetPosition(at + Vector3{x, 2, 0});
            x += 1;
        }
        return model;
    }

    // Where the display should sit for a world point: its screen pixel in canvas units.
    Vector2 Expected(engine::Canvas* canvas, const Vector3& world) const {
        Vector3 screen = camera->WorldToScreenPoint(world);
        // The canvas may be smaller or larger than the screen in units. On a 1920 by 1080 screen
        // with a canvas of 1280 by 720, pixel (960, 540) becomes (640, 360).
        Vector2 size = RectTransform::Of(canvas->gameObject())->size();
        return {screen.x * size.x / engine::Screen::width(), screen.y * size.y / engine::Screen::height()};
    }

    static void ExpectNear(Vector2 actual, Vector2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    engine::Camera* camera = nullptr;
    std::filesystem::path resourceRoot_;
};

// A unit with a display whose status effects go through its status manager.
class DisplayedUnitTest : public InGameCharUITest {
protected:
    void Start(int slotCount = 6) {
        canvas = MakeCanvas();
        display = BuildDisplay(slotCount);
        unit = MakeReadyActor("Unit");
        // The marker must exist before Init, which looks for it in the unit's object tree and logs
        // a message when there is none.
        Make("UIPosition", unit->gameObject());
        display.ui->Init(canvas, unit->gameObject(), ECampSort::Player);
        // This link is how the unit's status effects reach the display. Without it Apply would
        // still start effects, but no icon would follow them.
        unit->ObjModelBaseProperty.inGameStatusControllUI = display.ui;
        cell = RectTransform::Of(canvas->gameObject())->size().x / 38.0f;
    }
    // The local row is gone when this returns, so the reference passed on is the one AddRow gives
    // back. Tests that need several rows give each its own TID.
    static const SkillTable& Row(int tid, EStatusControll kind, float duration, float attackFactor = -1) {
        SkillTable row;
        row.TID = tid;
        row.StatusControl = static_cast<int>(kind);
        row.StatusDuration = duration;
        row.StatucSlowMFactor = -1;
        row.StatusSlowASFactor = attackFactor;
        return AddRow(row);
    }
    // Goes through the status manager, not straight to the display, so effect and icon are tested
    // together. The kind and the row are passed as arguments, which is why the message itself is
    // filled with nulls. The result is the controller now running the effect.
    StatusController* Apply(const SkillTable& row) {
        auto& message = unit->GetMessage<StatusControllMessage>();
        message.LaterInit(nullptr, nullptr);
        return unit->StatusControllerManager->EnableStatusController(
            static_cast<EStatusControll>(row.StatusControl), &row, message);
    }
    // Advances the unit's status effects alone, without an engine frame, so the elapsed time is
    // exactly dt times frames.
    void Tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) unit->UpdateForStatusController(dt);
    }
    float Width() const { return display.rect()->sizeDelta.x; }
    // The active flag is checked along with the kind, so a hidden slot doesn't count, whatever
    // kind it still holds. Returns null when no icon for the kind is shown.
    InGameStatusControllUI* SlotShowing(EStatusControll kind) const {
        for (auto* s : display.slots)
            if (s->gameObject()->activeSelf() && s->StatusControllEnum == kind) return s;
        return nullptr;
    }
    Image* OverlayOf(const InGameStatusControllUI* slot) const {
        for (size_t i = 0; i < display.slots.size(); ++i)
            if (display.slots[i] == slot) return display.overlays[i];
        return nullptr;
    }

    engine::Canvas* canvas = nullptr;
    Display display;
    CoreActor* unit = nullptr;
    float cell = 0;
};

// The bar's visibility is separate from the display's: Show on its own must not reveal it, the
// first SetHPGuage does. Both camps' displays remain in the scene together, so the checks go
// through the pointers in Display and not through object names.
TEST_F(InGameCharUITest, BarStaysHiddenUntilTheFirstSetHPGuageAndUsesTheCampsSprite) {
    struct Case {
        ECampSort camp;
        const char* sprite;
    };
    for (const Case& c : {Case{ECampSort::Player, "unit_hp_bar"}, Case{ECampSort::Enemy, "monster_hp_bar"}}) {
        SCOPED_TRACE(c.sprite);
        engine::Canvas* canvas = MakeCanvas();
        Display d = BuildDisplay();
        d.ui->Init(canvas, MakeModel({"UIPosition"}), c.camp);
        const float cell = RectTransform::Of(canvas->gameObject())->size().x / 38.0f;

        EXPECT_FALSE(d.hpUI->activeSelf());
        ASSERT_NE(d.guage->sprite, nullptr);
        EXPECT_EQ(d.guage->sprite->name, c.sprite);
        EXPECT_EQ(d.guage->type, engine::ImageType::Filled);
        EXPECT_EQ(d.guage->fillMethod, engine::FillMethod::Horizontal);
        // Just under the icon row, as wide as one and a half cells.
        ExpectNear(RectTransform::Of(d.hpUI)->anchoredPosition, {0, 20 - cell});
        // With a canvas 1280 wide a cell is 33.68, so the bar is 50.5 by 8.4 and sits at y = 20 -
        // 33.68 = -13.68.
        ExpectNear(RectTransform::Of(d.hpUI)->sizeDelta, {cell * 1.5f, cell * 0.25f});
        d.ui->Show();
        EXPECT_FALSE(d.hpUI->activeSelf());

        d.ui->SetHPGuage(0.75f);
        EXPECT_TRUE(d.hpUI->activeSelf());
        EXPECT_FLOAT_EQ(d.guage->fillAmount, 0.75f);
        d.ui->SetHPGuage(0.25f);
        EXPECT_FLOAT_EQ(d.guage->fillAmount, 0.25f);
        // Hiding the display keeps the bar's own state for the next Show.
        d.ui->Hide();
        EXPECT_FALSE(d.root->activeSelf());
        d.ui->Show();
        EXPECT_TRUE(d.root->activeSelf());
        EXPECT_TRUE(d.hpUI->activeSelf());
    }
}

// Applying a running effect again must reuse its controller and its slot and start the cooldown
// over, without taking a second slot or widening the row.
TEST_F(DisplayedUnitTest, SameEffectTwiceRefreshesItsOneIcon) {
    Start();
    // Built: every slot hidden, one cell each, the row as wide as all of them.
    EXPECT_EQ(display.ActiveSlots(), 0);
    for (auto* s : display.slots) ExpectNear(RectTransform::Of(s->gameObject())->sizeDelta, {cell, cell});
    EXPECT_FLOAT_EQ(Width(), 6 * cell);

    const SkillTable& slow = Row(1, EStatusControll::Slow, 2);
    StatusController* controller = Apply(slow);
    InGameStatusControllUI* slot = SlotShowing(EStatusControll::Slow);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->IconImage.get(), nullptr);
    ASSERT_NE(slot->IconImage->sprite, nullptr);
    EXPECT_EQ(slot->IconImage->sprite->name, "State_Icon_Slow");
    Image* overlay = OverlayOf(slot);
    EXPECT_EQ(overlay->sprite, slot->IconImage->sprite);
    EXPECT_EQ(overlay->type, engine::ImageType::Filled);
    EXPECT_EQ(overlay->fillMethod, engine::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(overlay->color.a, 0.5f);
    EXPECT_FLOAT_EQ(Width(), cell);

    // Two ticks of 0.5 s are half of the 2 s duration, so the overlay is half filled. After the
    // second Apply one tick gives 0.5 / 2 = 0.25; had the elapsed time been kept, it would be
    // 0.75.
    Tick(0.5f, 2);
    EXPECT_FLOAT_EQ(overlay->fillAmount, 0.5f);

    EXPECT_EQ(Apply(slow), controller);
    EXPECT_EQ(SlotShowing(EStatusControll::Slow), slot);
    EXPECT_FLOAT_EQ(overlay->fillAmount, 0.0f);
    EXPECT_EQ(display.ActiveSlots(), 1);
    EXPECT_FLOAT_EQ(Width(), cell);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(overlay->fillAmount, 0.25f);
}

// Turning an icon off leaves the row's width alone; the width is worked out when an icon is turned
// on, from the number then showing.
TEST_F(DisplayedUnitTest, EndedEffectHidesItsIconAndKeepsTheWidth) {
    Start();
    Apply(Row(1, EStatusControll::Silence, 1));
    Apply(Row(2, EStatusControll::Bleeding, 5));
    InGameStatusControllUI* bleedSlot = SlotShowing(EStatusControll::Bleeding);
    ASSERT_NE(bleedSlot, nullptr);
    EXPECT_NE(SlotShowing(EStatusControll::Silence), nullptr);
    EXPECT_FLOAT_EQ(Width(), 2 * cell);

    // These ticks add up to 1.2 s, past the silence's 1 s, but the effect is taken down by the
    // update that follows, hence the extra tick. Bleeding lasts 5 s and outlives both.
    Tick(0.6f, 2);
    Tick(0.1f);  // the silence ends on this tick
    EXPECT_FALSE(unit->StatusControllerManager->GetStateForStatusController(EStatusControll::Silence));
    EXPECT_EQ(SlotShowing(EStatusControll::Silence), nullptr);
    EXPECT_EQ(SlotShowing(EStatusControll::Bleeding), bleedSlot);
    EXPECT_EQ(display.ActiveSlots(), 1);
    EXPECT_FLOAT_EQ(Width(), 2 * cell);

    // The next icon sizes the row by the icons then shown.
    Apply(Row(3, EStatusControll::Stun, 5));
    EXPECT_EQ(display.ActiveSlots(), 2);
    EXPECT_FLOAT_EQ(Width(), 2 * cell);
    // Both icons are switched off on the display itself, leaving their effects running. Aggro is
    // then the one icon showing, so the width falls from two cells to one, which proves that it is
    // recounted.
    display.ui->TurnOffStatusControllPanel(EStatusControll::Stun);
    display.ui->TurnOffStatusControllPanel(EStatusControll::Bleeding);
    Apply(Row(4, EStatusControll::Aggro, 5));
    EXPECT_EQ(display.ActiveSlots(), 1);
    EXPECT_FLOAT_EQ(Width(), cell);
}

// Running out of slots costs an effect its icon and nothing else: the controller is still created,
// the attack speed still changes, and a log line names the kind left out.
TEST_F(DisplayedUnitTest, EffectWithoutAFreeSlotStillApplies) {
    Start(2);
    Apply(Row(1, EStatusControll::Bleeding, 5));
    Apply(Row(2, EStatusControll::Silence, 5));
    ASSERT_EQ(display.ActiveSlots(), 2);
    const float attackSpeed = unit->ObjDataBaseProperty.AttackSpeed;

    engine::LogCapture log;
    StatusController* slow = Apply(Row(3, EStatusControll::Slow, 1, 0.5f));
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(log.Count("no free icon slot for Slow"), 1);
    EXPECT_EQ(display.ui->TurnOnStatusControllPanel(EStatusControll::Stun), nullptr);
    EXPECT_EQ(log.Count("no free icon slot for Stun"), 1);

    // The effect runs without an icon and ends as usual; the icons shown stay as they are.
    EXPECT_TRUE(unit->StatusControllerManager->GetStateForStatusController(EStatusControll::Slow));
    EXPECT_FLOAT_EQ(unit->ObjDataBaseProperty.AttackSpeed, attackSpeed * 0.5f);
    EXPECT_EQ(display.ActiveSlots(), 2);
    // Three ticks of 0.6 s reach 1.8 s. The second passes the slow's 1 s and the third ends it,
    // which puts the attack speed back to the value read before the slow.
    Tick(0.6f, 3);
    EXPECT_FALSE(unit->StatusControllerManager->GetStateForStatusController(EStatusControll::Slow));
    EXPECT_FLOAT_EQ(unit->ObjDataBaseProperty.AttackSpeed, attackSpeed);
    EXPECT_NE(SlotShowing(EStatusControll::Bleeding), nullptr);
    EXPECT_NE(SlotShowing(EStatusControll::Silence), nullptr);
}

TEST_F(InGameCharUITest, PlacementScalesScreenPixelsToTheCanvas) {
    struct Case {
        int screenW, screenH;
        Vector2 reference;
        float match;
    };
    const Case cases[] = {
        {1280, 720, {0, 0}, 0},        // constant scale: canvas and screen alike
        {1920, 1080, {1280, 720}, 0},  // larger screen, same shape
        {1000, 1000, {1280, 720}, 1},  // square screen matched on height
        {2400, 1080, {1280, 720}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        // The screen size has to be set before MakeCanvas, which fixes the canvas size from it.
        // For the square screen matched on height the scale is 1000 / 720, so the canvas measures
        // 720 by 720.
        engine::Screen::SetSize(c.screenW, c.screenH);
        engine::Canvas* canvas = MakeCanvas(c.reference, c.match);
        Display d = BuildDisplay();
        GameObject* model = MakeModel({"UIPosition"}, {-1, 0, 2});
        d.ui->Init(canvas, model, ECampSort::Player);
        const Vector3 marker = model->transform()->Find("UIPosition")->position();

        // Nothing moves before Show.
        Step();
        ExpectNear(d.rect()->anchoredPosition, {0, 0});
        d.ui->Show();
        Step();
        ExpectNear(d.rect()->anchoredPosition, Expected(canvas, marker));
        // The display's centre sits on the marker's screen pixel.
        engine::Rect r = d.rect()->canvasRect();
        // A second check that doesn't rely on Expected: the centre of the display's rectangle
        // times the scale factor must give the projected pixel, whatever the anchors and pivot
        // are. It is measured in screen pixels, hence the wider tolerance.
        Vector3 screen = camera->WorldToScreenPoint(marker);
        EXPECT_NEAR((r.x + r.width / 2) * canvas->scaleFactor(), screen.x, 1e-2f);
        EXPECT_NEAR((r.y + r.height / 2) * canvas->scaleFactor(), screen.y, 1e-2f);

        model->transform()->SetPosition({2, 0, 0});
        Step();
        ExpectNear(d.rect()->anchoredPosition,
                   Expected(canvas, model->transform()->Find("UIPosition")->position()));
        d.ui->Hide();
        Destroy(canvas->gameObject());
        Destroy(model);
        Step();
    }
}

TEST_F(InGameCharUITest, DisplayFollowsTheMarkerFoundOrElseTheModel) {
    struct Case {
        const char* label;
        std::vector<std::string> markers;
        int followed;  // index into markers; -1: the model itself
    };
    // A direct child wins even when the deeper marker was created first, as the third case shows.
    // Among deeper markers the last one found counts. In the last case "Head" stands away from the
    // model's origin, so following it by mistake would show in the position.
    const Case cases[] = {
        {"direct child", {"UIPosition"}, 0},
        {"deep in the model", {"Body/Spine/Head/UIPosition"}, 0},
        {"direct child before deeper ones", {"Body/UIPosition", "UIPosition"}, 1},
        {"later branch overwrites", {"Arm/UIPosition", "Leg/UIPosition"}, 1},
        {"none", {"Body/Head"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Canvas* canvas = MakeCanvas();
        Display d = BuildDisplay();
        GameObject* model = MakeModel(c.markers, {0.5f, 0, 1});
        engine::LogCapture log;
        d.ui->Init(canvas, model, ECampSort::Enemy);
        // The logged text says that the model contains no uiPosition. It is expected once when the
        // display falls back to the model and not at all otherwise.
        EXPECT_EQ(log.Count("Model 내부에 uiPosition이 존재하지 않습니다"), c.followed < 0 ? 1 : 0);

        Vector3 target = model->transform()->position();
        if (c.followed >= 0) {
            // Markers stand one unit apart from x = 1 on, in the order given.
            target = model->transform()->position() + Vector3{1.0f + c.followed, 2, 0};
        }
        d.ui->Show();
        Step();
        ExpectNear(d.rect()->anchoredPosition, Expected(canvas, target));
        // Shown: the text is emptied and switched off.
        EXPECT_EQ(d.text->text, "");
        EXPECT_FALSE(d.text->enabled());
        Destroy(canvas->gameObject());
        Destroy(model);
        Step();
    }
}

TEST_F(DisplayedUnitTest, MissingIconLeavesTheSlotWithoutASprite) {
    RemoveTexture("Graphics/Icon/State_Icon/State_Icon_Stun");
    Start();
    // Turning the slow on and off shows which slot comes next and leaves that slot having
    // displayed a real sprite. The null sprites checked below therefore mean that the old picture
    // was cleared, not that none was ever set.
    InGameStatusControllUI* slot = display.ui->TurnOnStatusControllPanel(EStatusControll::Slow);
    ASSERT_NE(slot, nullptr);
    display.ui->TurnOffStatusControllPanel(EStatusControll::Slow);

    engine::LogCapture log;
    // The free slot met last is the one the slow had.
    EXPECT_EQ(display.ui->TurnOnStatusControllPanel(EStatusControll::Stun), slot);
    EXPECT_EQ(log.Count("상태이상 아이콘 스프라이트가 제대로 세팅되지 않았습니다. 경로를 확인하세요."), 1);
    EXPECT_TRUE(slot->gameObject()->activeSelf());
    EXPECT_EQ(slot->StatusControllEnum, EStatusControll::Stun);
    EXPECT_EQ(slot->IconImage->sprite, nullptr);
    EXPECT_EQ(OverlayOf(slot)->sprite, nullptr);
}

TEST_F(InGameCharUITest, SlotWithoutARectangleKeepsItsSizeAndStillWorks) {
    engine::Canvas* canvas = MakeCanvas();
    Display d = BuildDisplay(3, 1);
    engine::LogCapture log;
    d.ui->Init(canvas, MakeModel({"UIPosition"}), ECampSort::Player);
    EXPECT_EQ(log.Count("cell slot에 rectTransorm이 존재하지 않습니다."), 1);
    EXPECT_EQ(d.ActiveSlots(), 0);
    const float cell = RectTransform::Of(canvas->gameObject())->size().x / 38.0f;
    // The slot without a rectangle still counts towards the width: 3 * 33.68 = 101.05. Free slots
    // are handed out from the end, so the slow takes slot 2 and the stun gets slot 1, the one
    // without a rectangle.
    EXPECT_FLOAT_EQ(d.rect()->sizeDelta.x, 3 * cell);
    EXPECT_EQ(d.ui->TurnOnStatusControllPanel(EStatusControll::Slow), d.slots[2]);
    EXPECT_EQ(d.ui->TurnOnStatusControllPanel(EStatusControll::Stun), d.slots[1]);
    EXPECT_EQ(d.ActiveSlots(), 2);
}

}  // namespace
}  // namespace coretest
