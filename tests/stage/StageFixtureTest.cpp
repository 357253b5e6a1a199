#include "stage/StageFixture.h"

namespace stage_test {
namespace {

// The fixture's pointer helpers reach a button of a code-built canvas.
TEST_F(StageFixture, TapReachesAButton) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* go = engine::GameObject::Create("Button", canvas->transform());
    go->AddComponent<engine::RectTransform>()->sizeDelta = {200, 80};
    go->AddComponent<engine::Image>();
    int clicks = 0;
    auto sub = go->AddComponent<engine::Button>()->onClick.Subscribe([&] { ++clicks; });
    Step();
    Tap(go);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace stage_test
