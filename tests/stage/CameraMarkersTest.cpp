// Markers on the battle view's edges for units out of view, and the glide a marker tap asks for.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "stage/CameraFixture.h"
#include "stage/camera/CanvasPosition.h"
#include "stage/camera/UnitPositionIconPresenter.h"

namespace stage_test {
namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Builds a camera, a canvas and hidden marker objects by hand; each test adds its actors and then
// calls MakePresenter.
class CameraMarkersTest : public CameraFixture {
protected:
    // The canvas matches the 1280 by 720 screen, while the area is smaller. Centred, it ends at x
    // = 500 and y = 250 on either side, which are the clamped positions the tests expect.
    void SetUp() override {
        CameraFixture::SetUp();
        engine::GameObject* cam = engine::GameObject::Create("BattleCamera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 10, -10});
        cam->transform()->LookAt({0, 0, 0});
        view_ = cam->AddComponent<engine::Camera>();
        view_->SetAspect(16.0f / 9.0f);
        touch_ = cam->AddComponent<engine::TouchCamera>();

        engine::GameObject* canvasGo = engine::GameObject::Create("BattleCanvas");
        canvas_ = canvasGo->AddComponent<RectTransform>();
        canvas_->sizeDelta = {1280, 720};
        markersGo_ = engine::GameObject::Create("Markers", canvasGo->transform());
        // Kept inactive so that the presenter added later does not start before its fields are
        // filled in.
        markersGo_->SetActive(false);
        markersGo_->AddComponent<RectTransform>();
        area_ = Rect("Area", {1000, 500});
        playerIcon_ = Icon("PlayerIcon");
        enemyIcon_ = Icon("EnemyIcon");
    }
    RectTransform* Rect(const std::string& name, const Vector2& size) {
        auto* rt = engine::GameObject::Create(name, markersGo_->transform())->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        return rt;
    }
    // The templates carry a button because a marker's own button is what the tap test invokes.
    RectTransform* Icon(const std::string& name) {
        RectTransform* rt = Rect(name, {40, 40});
        rt->gameObject()->AddComponent<engine::Image>();
        rt->gameObject()->AddComponent<engine::Button>();
        return rt;
    }
    // Call it after creating the actors: activating the object builds the markers from the units
    // present at that moment. The references must be set before SetActive for the same reason.
    UnitPositionIconPresenter* MakePresenter() {
        auto* p = markersGo_->AddComponent<UnitPositionIconPresenter>();
        p->camera = view_;
        p->canvas = canvas_;
        p->localRectTransform = area_;
        p->playerIcon = playerIcon_;
        p->enemyIcon = enemyIcon_;
        markersGo_->SetActive(true);
        return p;
    }
    // Returns null for a unit without a marker, which Shown accepts.
    static RectTransform* MarkerOf(const UnitPositionIconPresenter::MarkerMap& map,
                                   const CharacterFSMController* unit) {
        for (const auto& m : map)
            if (m.unit.get() == unit) return m.icon.get();
        return nullptr;
    }
    // A missing marker and a hidden one both read as not shown, so tests that need to tell them
    // apart check the map sizes too. activeSelf looks at the marker alone, not at its parents.
    static bool Shown(const RectTransform* marker) { return marker && marker->gameObject()->activeSelf(); }

    engine::Camera* view_ = nullptr;
    engine::TouchCamera* touch_ = nullptr;
    RectTransform* canvas_ = nullptr;
    engine::GameObject* markersGo_ = nullptr;
    RectTransform* area_ = nullptr;
    RectTransform* playerIcon_ = nullptr;
    RectTransform* enemyIcon_ = nullptr;
};

TEST_F(CameraMarkersTest, CanvasPositionFollowsTheViewportAndThePivot) {
    // The camera looks at the origin, so its viewport point is (0.5, 0.5). The result is (viewport
    // - pivot) * size: pivot 0 gives 0.5 * 1280 = 640, pivot 1 gives -0.5 * 1280 = -640.
    struct Case {
        Vector2 pivot;
        Vector3 world;
        Vector2 expected;
    } cases[] = {
        {{0.5f, 0.5f}, {0, 0, 0}, {0, 0}},
        {{0, 0}, {0, 0, 0}, {640, 360}},
        {{1, 1}, {0, 0, 0}, {-640, -360}},
    };
    for (const Case& c : cases) {
        canvas_->pivot = c.pivot;
        const Vector2 p = PublicMethod::WorldToCanvasPosition(canvas_, view_, c.world);
        EXPECT_NEAR(p.x, c.expected.x, 1e-2f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-2f);
    }
    // Back to the centred pivot, since the loop leaves the canvas at (1, 1) and the next
    // expectation subtracts half the width.
    canvas_->pivot = {0.5f, 0.5f};
    const Vector3 right = view_->WorldToViewportPoint({3, 0, 0});
    const Vector2 p = PublicMethod::WorldToCanvasPosition(canvas_, view_, {3, 0, 0});
    EXPECT_NEAR(p.x, right.x * 1280 - 640, 1e-2f);
    // A null camera gives the zero position instead of a failure.
    EXPECT_EQ(PublicMethod::WorldToCanvasPosition(canvas_, nullptr, {3, 0, 0}), (Vector2{0, 0}));
}

TEST_F(CameraMarkersTest, MarkersShowOnlyForLivingUnitsOutsideTheArea) {
    CharacterFSMController* inside = MakeActor("Inside", {0, 0, 0});
    CharacterFSMController* right = MakeActor("Right", {40, 0, 0});
    CharacterFSMController* left = MakeActor("Left", {-40, 0, 0}, ECampSort::Enemy);
    CharacterFSMController* dead = MakeActor("Dead", {0, 0, 80}, ECampSort::Enemy);
    // Set before the presenter exists, yet the enemy count below is still 2: a dead unit gets a
    // marker, which is then kept hidden.
    dead->ObjDataBaseProperty.DeadFlag = true;
    UnitPositionIconPresenter* presenter = MakePresenter();
    EXPECT_EQ(presenter->playerDic.size(), 2u);
    EXPECT_EQ(presenter->enemyDic.size(), 2u);
    EXPECT_FALSE(playerIcon_->gameObject()->activeSelf()) << "templates hidden";
    EXPECT_FALSE(enemyIcon_->gameObject()->activeSelf());
    Step();

    EXPECT_FALSE(Shown(MarkerOf(presenter->playerDic, inside)));
    EXPECT_FALSE(Shown(MarkerOf(presenter->enemyDic, dead)));
    // The two sides also cover the two camps, so each map is seen to place its own markers.
    struct Case {
        const char* what;
        CharacterFSMController* unit;
        const UnitPositionIconPresenter::MarkerMap* map;
        float x;
    } cases[] = {
        {"right", right, &presenter->playerDic, 500},
        {"left", left, &presenter->enemyDic, -500},
    };
    for (const Case& c : cases) {
        RectTransform* marker = MarkerOf(*c.map, c.unit);
        ASSERT_TRUE(Shown(marker)) << c.what;
        EXPECT_EQ(marker->transform()->parent(), markersGo_->transform());
        // The vertical expectation comes from the unit's real canvas position, limited to half the
        // area's height of 500.
        const Vector2 p =
            PublicMethod::WorldToCanvasPosition(canvas_, view_, c.unit->transform()->position());
        EXPECT_FLOAT_EQ(marker->anchoredPosition.x, c.x) << c.what << ": clamped to the area's side";
        EXPECT_FLOAT_EQ(marker->anchoredPosition.y, engine::Mathf::Clamp(p.y, -250, 250)) << c.what;
    }

    // Moving out of view shows a marker; dying hides it.
    inside->transform()->SetPosition({0, 0, -9});
    Step();
    RectTransform* below = MarkerOf(presenter->playerDic, inside);
    ASSERT_TRUE(Shown(below));
    EXPECT_FLOAT_EQ(below->anchoredPosition.y, -250);
    inside->ObjDataBaseProperty.DeadFlag = true;
    // The unit is moved as well as killed because markers are redrawn on movement; frames in which
    // nothing moves leave them alone, as the next test shows.
    inside->transform()->SetPosition({0, 0, -9.5f});
    Step();
    EXPECT_FALSE(Shown(below));
}

TEST_F(CameraMarkersTest, IdleFramesLeaveMarkersAndADestroyedUnitTakesItsMarker) {
    CharacterFSMController* unit = MakeActor("Runner", {40, 0, 0}, ECampSort::Enemy);
    CharacterFSMController* other = MakeActor("Other", {-40, 0, 0}, ECampSort::Enemy);
    UnitPositionIconPresenter* presenter = MakePresenter();
    Step(2);
    RectTransform* marker = MarkerOf(presenter->enemyDic, unit);
    ASSERT_TRUE(Shown(marker));

    // An arbitrary position that no clamping would produce, so any redraw is noticed.
    marker->anchoredPosition = {123, 45};  // left alone while nothing moves
    Step(3);
    EXPECT_EQ(marker->anchoredPosition, (Vector2{123, 45}));
    unit->transform()->SetPosition({41, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, 500) << "a unit's move redraws its camp";
    marker->anchoredPosition = {123, 45};
    // No unit moves this time, so the camera's own movement has to cause the redraw.
    view_->transform()->SetPosition({0, 10, -10.5f});
    Step();
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, 500) << "a camera move redraws every camp";

    // A Ref reads as null once its object is destroyed, whereas the raw marker pointer would
    // dangle and could not be checked.
    engine::Ref<engine::GameObject> markerObject(marker->gameObject());
    engine::DestroyImmediate(unit->gameObject());
    Step(2);
    // The entry must leave the map along with the unit, while the other enemy keeps its own.
    ASSERT_EQ(presenter->enemyDic.size(), 1u);
    EXPECT_EQ(presenter->enemyDic.front().unit.get(), other);
    EXPECT_FALSE(markerObject) << "its marker is destroyed";
}

TEST_F(CameraMarkersTest, EnablingRebuildsPlayerMarkersAndKeepsEnemyMarkers) {
    CharacterFSMController* ally = MakeActor("Ally", {40, 0, 0});
    CharacterFSMController* foe = MakeActor("Foe", {-40, 0, 0}, ECampSort::Enemy);
    UnitPositionIconPresenter* presenter = MakePresenter();
    Step();
    // The player marker is expected to be destroyed, so it is held by a Ref; the enemy marker
    // should survive, so a raw pointer is enough to compare identity.
    engine::Ref<RectTransform> allyMarker(MarkerOf(presenter->playerDic, ally));
    RectTransform* foeMarker = MarkerOf(presenter->enemyDic, foe);
    // Enabling again runs the build a second time. The counts of 1 below show that it neither
    // duplicates the rebuilt player markers nor adds a second marker for the enemy.
    presenter->SetEnabled(false);
    presenter->SetEnabled(true);
    Step();
    EXPECT_FALSE(allyMarker) << "the old player marker is gone";
    EXPECT_NE(MarkerOf(presenter->playerDic, ally), nullptr);
    EXPECT_EQ(presenter->playerDic.size(), 1u);
    EXPECT_EQ(MarkerOf(presenter->enemyDic, foe), foeMarker);
    EXPECT_EQ(presenter->enemyDic.size(), 1u);
}

TEST_F(CameraMarkersTest, TappingAMarkerGlidesTheCameraToItsUnit) {
    CharacterFSMController* foe = MakeActor("Foe", {30, 0, 12}, ECampSort::Enemy);
    UnitPositionIconPresenter* presenter = MakePresenter();
    Step();
    RectTransform* marker = MarkerOf(presenter->enemyDic, foe);
    ASSERT_TRUE(Shown(marker));
    // The glide moves the camera over the ground only, so the height recorded here must be
    // unchanged at the end.
    const float height = view_->transform()->position().y;
    engine::LogCapture log;
    // Invokes the click handler directly, so no pointer position or hit test is involved.
    marker->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(log.Contains("hitPoint:"));
    // The tap hands the glide to the touch camera, which marks it as dragging while it heads for
    // its target position.
    EXPECT_TRUE(touch_->isDragging());
    StepSeconds(4);
    // Viewport (0.5, 0.5) means the unit is centred. Looking 45 degrees down from height 10, the
    // view meets the ground 10 units ahead, so a unit at (30, 0, 12) is centred from about (30,
    // 10, 2).
    const Vector3 v = view_->WorldToViewportPoint(foe->transform()->position());
    EXPECT_NEAR(v.x, 0.5f, 0.01f);
    EXPECT_NEAR(v.y, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(view_->transform()->position().y, height);

    presenter->OnIconClick(nullptr);  // no marker: nothing
    // A valid RectTransform that is in neither map, so the lookup has to fail quietly.
    presenter->OnIconClick(area_);    // not a marker: nothing
}

TEST_F(CameraMarkersTest, ACentreRayMissingTheUnitsPlaneHasNoHitPoint) {
    UnitPositionIconPresenter* presenter = MakePresenter();
    // The camera is 10 above the target's plane at y = 0. A level ray runs parallel to that plane
    // and a ray pitched up 30 degrees moves away from it, so neither meets it ahead.
    struct Case {
        const char* what;
        Vector3 euler;
    } cases[] = {{"looking level", {0, 0, 0}}, {"looking up", {-30, 0, 0}}};
    for (const Case& c : cases) {
        view_->transform()->SetEulerAngles(c.euler);
        // Cleared for each case, so a drag seen afterwards can only come from the call under test.
        touch_->SetDragging(false);
        const Vector3 target = touch_->targetPosition;
        // Created inside the loop so that the message from the first case cannot satisfy the
        // second.
        engine::LogCapture log;
        presenter->SetTargetPosition({5, 0, 5});
        EXPECT_TRUE(log.Contains("has not hitPoint")) << c.what;
        EXPECT_FALSE(touch_->isDragging()) << c.what;
        // Without a hit point there is no offset to move by, so the earlier target must stay
        // exactly as it was.
        EXPECT_EQ(touch_->targetPosition, target) << c.what;
    }
}

}  // namespace
}  // namespace stage_test
