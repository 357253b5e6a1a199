// UI components built from a scene file, with events bound to a game component by name.
#include "UiFixture.h"
#include "engine/Scene.h"

namespace uitest {
namespace {

// The three handlers append to one list, so a single comparison checks which handlers ran, with
// what values, and in what order across the button, slider and toggle.
class Screen : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnClickOK() { calls.push_back("ok"); }
    void OnVolume(float v) { calls.push_back("volume " + std::to_string(static_cast<int>(v))); }
    void OnAgree(bool v) { calls.push_back(v ? "agree" : "disagree"); }
};

class UiSceneTest : public UiTest {
protected:
    // The strings registered here are the names a scene file uses to reach these methods. They
    // have to be in place before a test body loads a scene, because binding goes by name.
    void SetUp() override {
        UiTest::SetUp();
        TypeRegistry::Component<Screen>("Test.Screen")
            .Method("OnClickOK", &Screen::OnClickOK)
            .Method("OnVolume", &Screen::OnVolume)
            .Method("OnAgree", &Screen::OnAgree);
    }
};

TEST_F(UiSceneTest, SceneBoundEventsReachTheGameAndStayApartFromCodeListeners) {
    LogCapture logs;
    SceneManager::LoadScene("UiPanel");
    Step();
    auto* screen = FindObjectOfType<Screen>();
    ASSERT_NE(screen, nullptr);
    auto* ok = GameObject::Find("/Canvas/OK")->GetComponent<Button>();
    auto* slider = GameObject::Find("/Canvas/Sound")->GetComponent<Slider>();
    auto* toggle = GameObject::Find("/Canvas/Agree")->GetComponent<Toggle>();
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(ok->GetComponent<Image>()->type, ImageType::Sliced);

    // Screen 1280x720 against 640x360: scale 2, the button 20 units above the bottom centre.
    Canvas* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_TRUE(Near(ok->GetComponent<RectTransform>()->canvasRect(), {260, 20, 120, 40}));
    // At scale 2 this pixel is canvas point (320, 40), the centre of the button's rectangle, which
    // spans 260 to 380 across and 20 to 60 up.
    Click({640, 80});  // over the label, which does not catch the pointer
    int codeClicks = 0;
    ok->onClick.AddListener([&] { ++codeClicks; });
    ok->onClick.RemoveAllListeners();  // leaves the bound call
    // Only this second listener is left to count, so codeClicks ends at 1. The bound call runs for
    // the pointer click and again for Click(), giving two "ok" entries.
    ok->onClick.AddListener([&] { ++codeClicks; });
    ok->Click();
    // The scene starts the slider at 4 and the toggle on, so both calls are real changes. The
    // handler's cast to int records 7.4 as "volume 7".
    slider->SetValue(7.4f);
    toggle->SetIsOn(false);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"ok", "ok", "volume 7", "disagree"}));
    EXPECT_EQ(codeClicks, 1);
    EXPECT_EQ(ok->onClick.persistentCallCount(), 1u);
    EXPECT_FALSE(logs.Contains("unknown"));
}

TEST_F(UiSceneTest, BadUiFieldsAreLoggedAndTheRestLoads) {
    LogCapture logs;
    TypeRegistry::Component<Screen>("Test.Screen");
    std::filesystem::create_directories(dataDir_ / "res" / "Scenes");
    {
        // The stream lives in its own block, so it is flushed and closed before LoadScene reads
        // the file.
        std::ofstream f(dataDir_ / "res" / "Scenes" / "Bad.scene");
        f << R"({"objects": [{"name": "C", "components": [
              {"type": "engine.RectTransform", "fields": {"anchorMin": "left"}},
              {"type": "engine.Canvas"},
              {"type": "engine.Image", "fields": {"fillMethod": "Spiral", "sprite": "No/Such"}}]}]})";
    }
    Resources::SetRoot(dataDir_ / "res");
    SceneManager::LoadScene("Bad");
    Step();
    GameObject* c = GameObject::Find("C");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetComponent<Image>(), nullptr);
    // An unknown enum name leaves the field at Radial360, and the component is still created.
    EXPECT_EQ(c->GetComponent<Image>()->fillMethod, FillMethod::Radial360);
    EXPECT_TRUE(logs.Contains("Spiral"));
    EXPECT_TRUE(logs.Contains("No/Such"));
    UiRender::Build();  // draws without a sprite
}

}  // namespace
}  // namespace uitest
