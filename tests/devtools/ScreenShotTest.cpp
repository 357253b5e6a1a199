// The portrait capture: the head search, browsing, batch and single captures written as PNGs,
// and what it does when something is missing.
#include <algorithm>
#include <string>
#include <vector>

#include "DevtoolsFixture.h"
#include "devtools/csScreenShot.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace {

using namespace devtools_test;
using BattleGame::_screenShotFolder;
using BattleGame::csScreenShot;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Decoded image with four bytes per pixel. Red and Blue look at one channel being strong and the
// other weak, so the black background counts as neither. They do not check the range, so the tests
// establish the image's size or that it has pixels first.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first
    bool Red(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return p[0] > 100 && p[2] < 60;
    }
    bool Blue(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return p[2] > 100 && p[0] < 60;
    }
};

// An unreadable file gives a 0 by 0 image with no pixels, which the callers' size checks then
// report.
Png ReadPng(const fs::path& file) {
    std::optional<engine::DecodedImage> image = engine::ReadPngFile(file);
    if (!image) return {};
    Png png;
    png.width = image->width;
    png.height = image->height;
    png.rgba = std::move(image->rgba);
    return png;
}

// The log lines that contain `part`, in order.
std::vector<std::string> LinesWith(const engine::LogCapture& log, std::string_view part) {
    std::vector<std::string> out;
    for (const auto& [level, line] : log.lines())
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

// Builds the tool by hand in place of a scene: a tagged camera, the inactive tool and its five
// buttons as separate root objects. Tests call Start once the wiring is done; until then the tool
// stays inactive.
class ScreenShotTest : public DevtoolsTest {
protected:
    void SetUp() override {
        DevtoolsTest::SetUp();
        GameObject* camera = GameObject::Create("3DGameCamera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition({0, 1, -3});
        cam_ = camera->AddComponent<engine::Camera>();
        cam_->backgroundColor = engine::Color::black;
        GameObject* tool = GameObject::Create("ScreenShot");
        // Kept inactive so that the camera and button fields are filled before the tool first
        // runs.
        tool->SetActive(false);
        shot_ = tool->AddComponent<csScreenShot>();
        shot_->_3DgameCamera = cam_;
        // Pairs each object name with the field that receives its button, so another button needs
        // only another row.
        for (auto [name, field] :
             {std::pair{"Capture", &csScreenShot::m_btnCapture},
              std::pair{"SingleCapture", &csScreenShot::m_btnSingleCapture},
              std::pair{"Left", &csScreenShot::m_btnLeft}, std::pair{"Right", &csScreenShot::m_btnRight},
              std::pair{"ChangeFolder", &csScreenShot::m_btnChangeFolder}}) {
            GameObject* go = GameObject::Create(name);
            (shot_->*field) = go->AddComponent<engine::Button>();
        }
        // The label is never assigned to the tool. It only hangs below the folder button, and that
        // is where the tool has to find it.
        label_ =
            GameObject::Create("Label", shot_->m_btnChangeFolder->transform())->AddComponent<engine::Text>();
    }
    // Activates the tool and runs its start.
    void Start() {
        shot_->gameObject()->SetActive(true);
        Frames(1);
    }
    // Names of the model instances in the scene: root objects that are neither the camera nor the
    // tool nor a button. Any other root object that a test creates would be counted as a model
    // too.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        GameObject::ForEach(
            [&](GameObject* go) {
                if (!go->transform()->parent() && go->name() != "3DGameCamera" &&
                    go->name() != "ScreenShot" && !go->GetComponent<engine::Button>())
                    names.push_back(go->name());
                return true;
            },
            false);
        return names;
    }
    engine::Camera* cam_ = nullptr;
    csScreenShot* shot_ = nullptr;
    engine::Text* label_ = nullptr;
};

// Hierarchies written as "A(B C) D": children in parentheses. The search runs from the root.
Transform* Build(const std::string& spec, Transform* parent, size_t& at) {
    // The last object made at this level becomes the parent when a parenthesis opens. A spec must
    // therefore not begin with one.
    Transform* last = nullptr;
    while (at < spec.size()) {
        char c = spec[at];
        if (c == ' ') {
            ++at;
        } else if (c == '(') {
            ++at;
            // The position is shared by reference, so the inner call moves it past its closing
            // parenthesis and this level goes on from there. In "Body(Arm) Leg", Arm is built by
            // the inner call and Leg by the outer one, next to Body.
            Build(spec, last, at);
        } else if (c == ')') {
            ++at;
            return last;
        } else {
            size_t end = spec.find_first_of(" ()", at);
            // The last name in a spec has no delimiter after it and runs to the end.
            if (end == std::string::npos) end = spec.size();
            last = GameObject::Create(spec.substr(at, end - at), parent)->transform();
            last->SetLocalPosition({0, 1, 0});
            at = end;
        }
    }
    return last;
}

TEST_F(ScreenShotTest, HeadSearchRecordsTheLastMatchOfItsWalk) {
    struct Case {
        const char* tree;
        const char* head;      // m_head after the search, "" for none
        const char* returned;  // the search's result
        int logged;            // matches recorded
    } cases[] = {
        {"", "", "", 0},
        {"Body(Arm) Leg", "", "", 0},
        {"Body Head", "Head", "Head", 1},
        {"Body(InnerHead) OuterHead", "OuterHead", "OuterHead", 2},
        {"Body(Neck(DeepHead))", "DeepHead", "DeepHead", 1},
        {"Body(Head1) Cape(Hood(Head2))", "Head2", "Head2", 2},
        {"Body(Head1) Cape", "Head1", "", 1},  // the result is the last child's: callers read m_head
        {"Head(HeadTop)", "Head", "Head", 1},  // nothing below a match is searched
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        Transform* root = GameObject::Create("Root")->transform();
        size_t at = 0;
        Build(c.tree, root, at);
        // Cleared so that a head from the previous tree, already destroyed, cannot pass for a
        // match in this one.
        shot_->m_head = nullptr;
        engine::LogCapture log;
        // In "Body(InnerHead) OuterHead" the walk goes down into Body first, so InnerHead is
        // recorded and then replaced by OuterHead: two log lines, and the later match stays in
        // m_head.
        Transform* result = shot_->FindTransformFromNameContain(root, "Root", "Head");
        EXPECT_EQ(shot_->m_head ? shot_->m_head->name() : "", c.head);
        EXPECT_EQ(result ? result->name() : "", c.returned);
        EXPECT_EQ(log.Count("Root Find Head ; "), c.logged);
        engine::DestroyImmediate(root->gameObject());
    }
    Transform* root = GameObject::Create("Archer")->transform();
    // 1.625 is exact in binary and lies halfway between two decimals, so the expected 1.63 fixes
    // how the log rounds: ties go up, not to the even 1.62.
    GameObject::Create("Head", root)->transform()->SetLocalPosition({0, 1.625f, -0.5f});
    engine::LogCapture log;
    shot_->FindTransformFromNameContain(root, "Archer", "Head");
    EXPECT_TRUE(log.Contains("Archer Find Head ; Head,(0.00, 1.63, -0.50)")) << log.lines().back().second;
}

TEST_F(ScreenShotTest, BrowsingWrapsOverTheFolderAndFramesTheHead) {
    Start();
    EXPECT_EQ(label_->text, "Heroic");
    // Forward from the first: the second, the third, then the first again; back from the first stays.
    struct Step {
        bool right;
        int index;
        const char* shown;
    } steps[] = {{true, 1, "Beta"}, {true, 2, "Gamma"}, {true, 0, "Alpha"}, {false, 0, "Alpha"}};
    for (const Step& s : steps) {
        if (s.right) shot_->OnRight();
        else shot_->OnLeft();
        // A frame passes before looking, which gives the replaced instance time to disappear;
        // Shown must then list exactly one model.
        Frames(1);
        EXPECT_EQ(shot_->m_curIndex, s.index);
        EXPECT_EQ(Shown(), std::vector<std::string>{s.shown});
    }
    // Alpha's head is at (0, 1, 0): the camera stands OffsetCamZ before it, its rotation untouched.
    EXPECT_EQ(cam_->transform()->position(), (Vector3{0, 1, -0.5f}));
    EXPECT_EQ(cam_->transform()->rotation(), engine::Quaternion::identity);
    auto* alpha = shot_->m_curCharacter.get();
    ASSERT_NE(alpha, nullptr);
    // The camera stands on the negative z side and looks along +z, so a half turn makes the model
    // face it.
    EXPECT_EQ(alpha->transform()->eulerAngles(), (Vector3{0, 180, 0}));
    // With gravity left on, the model would sink out of the frame while it is on show.
    EXPECT_FALSE(alpha->GetComponent<engine::Rigidbody>()->useGravity());
    // Gamma has no head: the camera stays where it was.
    shot_->OnRight();
    // From Alpha the first press shows Beta and the second Gamma. Beta's head is at height 2, so
    // the camera keeps the place that Beta gave it.
    shot_->OnRight();
    EXPECT_EQ(shot_->m_curCharacter->name(), "Gamma");
    EXPECT_EQ(cam_->transform()->position(), (Vector3{0, 2, -0.5f}));  // Beta's head, nested
    // Nothing moves while a batch runs, nor over an empty folder.
    shot_->m_bCapturing = true;
    // The flag is set by hand here, which stands in for a running batch without having to time
    // one.
    shot_->OnLeft();
    EXPECT_EQ(shot_->m_curIndex, 2);
    shot_->m_bCapturing = false;
    // The working directory holds no models, so the press must list the folder anew to notice. The
    // index and the shown model both stay as they were.
    engine::Resources::SetRoot(workDir());
    engine::LogCapture log;
    shot_->OnRight();
    EXPECT_EQ(shot_->m_curIndex, 2);
    EXPECT_EQ(shot_->m_curCharacter->name(), "Gamma");
    EXPECT_TRUE(log.Contains("No models in \"Graphics/Character/Heroic\" to browse"));
    // The folder button switches and names the folder.
    shot_->m_btnChangeFolder->Click();
    // Switching needs no models: the resource root is still the empty one here.
    EXPECT_EQ(shot_->m_folder, _screenShotFolder::Monsters);
    EXPECT_EQ(label_->text, "Monsters");
    shot_->m_btnChangeFolder->Click();
    EXPECT_EQ(label_->text, "Heroic");
}

TEST_F(ScreenShotTest, BatchWritesOnePortraitPerModelInLoadOrder) {
    Start();
    engine::LogCapture log;
    // The key is read while a frame runs, so each press is injected, given one frame and released.
    // Without the release the second press below would not be a new one.
    engine::Input::InjectKey(engine::KeyCode::I, true);
    Frames(1);
    engine::Input::InjectKey(engine::KeyCode::I, false);
    EXPECT_TRUE(log.Contains("pressed i"));
    EXPECT_TRUE(shot_->m_bCapturing);
    // One batch at a time: the button and the key are refused while it runs.
    shot_->m_btnCapture->Click();
    engine::Input::InjectKey(engine::KeyCode::I, true);
    Frames(1);
    engine::Input::InjectKey(engine::KeyCode::I, false);
    // One refusal comes from the button and one from the key.
    EXPECT_EQ(log.Count("Capture already running; ignored"), 2);
    Frames(10);
    EXPECT_FALSE(shot_->m_bCapturing);
    EXPECT_EQ(log.Count("routine started"), 1);
    EXPECT_TRUE(log.Contains("3,Graphics/Character/Heroic"));
    EXPECT_EQ(LinesWith(log, "Portrait written"),
              (std::vector<std::string>{"Portrait written: Heroic_Alpha.png (75 x 75)",
                                        "Portrait written: Heroic_Beta.png (75 x 75)",
                                        "Portrait written: Heroic_Gamma.png (75 x 75)"}));
    EXPECT_TRUE(log.Contains("Portrait batch done: 3 written, 0 failed"));
    // A model without a body is only reported; Beta's portrait is among the three written.
    EXPECT_TRUE(log.Contains("Portrait model \"Beta\" has no body"));
    EXPECT_TRUE(Shown().empty()) << "the instances are destroyed";

    // Framed on Alpha's head, between its red upper and blue lower half (row 0 is the top).
    Png png = ReadPng(workDir() / "Heroic_Alpha.png");
    ASSERT_EQ(png.width, 75);
    ASSERT_EQ(png.height, 75);
    // Left, middle and right columns are sampled at row 5 and at row 69, each five rows in from
    // its edge of the 75. Testing both edges shows that the image is neither upside down nor off
    // the head.
    for (int x : {10, 37, 64}) {
        EXPECT_TRUE(png.Red(x, 5)) << x;
        EXPECT_TRUE(png.Blue(x, 69)) << x;
    }
    // The camera turned about the head by at most 20 degrees and looks at it.
    const Vector3 eye = cam_->transform()->position();
    EXPECT_NEAR(Vector3::Distance(eye, {0, 2, 0}), 0.5f, 1e-4f);  // Beta's head framed last
    // The exact turn is left open and only its limit is checked, with a little room for float
    // rounding. Distance and direction are tested separately, so the camera must circle the head
    // without coming nearer or looking away.
    EXPECT_LE(Vector3::Angle(eye - Vector3{0, 2, 0}, Vector3::back), 20.001f);
    EXPECT_LT(Vector3::Angle(cam_->transform()->forward(), Vector3{0, 2, 0} - eye), 0.01f);
    // The capture's render target must be taken off the camera again, or the camera would go on
    // drawing into it.
    EXPECT_EQ(cam_->targetTexture, nullptr);

    // A second batch after the first has ended runs.
    log.Clear();
    shot_->OnCapture();
    Frames(10);
    EXPECT_TRUE(log.Contains("button down"));
    EXPECT_TRUE(log.Contains("Portrait batch done: 3 written, 0 failed"));
}

TEST_F(ScreenShotTest, SingleCaptureTakesTheShownModelAtTheTargetSize) {
    Start();
    // Unlike the batch, which writes 75 by 75, a single capture uses these sizes. Two different
    // numbers also reveal a swapped width and height. Its file is named after the model alone,
    // without the folder.
    shot_->targetWidth = 100;
    shot_->targetHeight = 60;
    engine::LogCapture log;
    shot_->m_btnSingleCapture->Click();
    EXPECT_TRUE(log.Contains("Single capture refused: no model is shown"));
    // At index 0 a step left stays at 0 but still puts the first model on show.
    shot_->m_btnLeft->Click();  // Alpha
    Frames(1);
    shot_->m_btnSingleCapture->Click();
    EXPECT_TRUE(log.Contains("Portrait written: Alpha.png (100 x 60)"));
    Png png = ReadPng(workDir() / "Alpha.png");
    EXPECT_EQ(png.width, 100);
    EXPECT_EQ(png.height, 60);
    // Red and Blue index straight into the pixels, so an empty image must stop the test here. Rows
    // 3 and 56 lie equally far from the top and bottom of the 60.
    ASSERT_FALSE(png.rgba.empty());
    EXPECT_TRUE(png.Red(50, 3));
    EXPECT_TRUE(png.Blue(50, 56));
}

TEST_F(ScreenShotTest, MissingThingsAreLoggedAndNothingBreaks) {
    struct Case {
        const char* what;
        _screenShotFolder folder;
        bool emptyRoot, noCamera, blockBeta;
        // Lines that must appear in the log and lines that must not. A model skipped for its name
        // counts neither as written nor as failed: two Monsters give 1 written, 0 failed. Without
        // a camera all three Heroic models count as failed.
        std::vector<const char*> expected;
        std::vector<const char*> absent;
    } cases[] = {
        {"an empty folder",
         _screenShotFolder::Monsters,
         true,
         false,
         false,
         {"0,Graphics/Character/Monsters", "Portrait batch done: 0 written, 0 failed"},
         {"Portrait written"}},
        {"a name that is not a file name",
         _screenShotFolder::Monsters,
         false,
         false,
         false,
         {"2,Graphics/Character/Monsters", "Portrait skipped: the model name \"../Evil\"",
          "Portrait written: Monsters_Imp.png (75 x 75)", "Portrait batch done: 1 written, 0 failed"},
         {"Evil.png"}},
        {"no capture camera",
         _screenShotFolder::Heroic,
         false,
         true,
         false,
         {"Portrait batch refused: no capture camera", "Portrait batch done: 0 written, 3 failed"},
         {"Portrait written"}},
        {"a failed write",
         _screenShotFolder::Heroic,
         false,
         false,
         true,
         {"cannot write \"Heroic_Beta.png\"", "Portrait batch done: 2 written, 1 failed"},
         {"Portrait written: Heroic_Beta.png"}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root, folder and camera are set afresh for each case, so no case inherits what the one
        // before it took away.
        engine::Resources::SetRoot(c.emptyRoot ? workDir() : fs::path(BATTLEGAME_TEST_DATA_DIR "/devtools"));
        shot_->m_folder = c.folder;
        shot_->_3DgameCamera = c.noCamera ? nullptr : cam_;
        // remove_all takes away a file as well as a directory, whichever an earlier case left
        // under this name.
        fs::remove_all(workDir() / "Heroic_Beta.png");
        if (c.blockBeta) fs::create_directory(workDir() / "Heroic_Beta.png");  // a directory in the way
        engine::LogCapture log;
        shot_->OnCapture();
        Frames(10);
        // The flag must drop even when the batch is refused or a write fails; otherwise the next
        // case would be turned away as already running.
        EXPECT_FALSE(shot_->m_bCapturing);
        for (const char* line : c.expected) EXPECT_TRUE(log.Contains(line)) << line;
        for (const char* line : c.absent) EXPECT_FALSE(log.Contains(line)) << line;
    }
    // Looks one level above the working directory, where the ../ in the model's name points.
    EXPECT_FALSE(fs::exists(workDir() / ".." / "Evil.png"));
    // A single capture without a camera is refused too.
    engine::Resources::SetRoot(BATTLEGAME_TEST_DATA_DIR "/devtools");
    shot_->m_folder = _screenShotFolder::Heroic;
    // A model has to be on show before the camera is taken away, or the capture would be refused
    // for the missing model instead.
    shot_->OnRight();
    shot_->_3DgameCamera = nullptr;
    engine::LogCapture log;
    shot_->OnSingleCapture();
    EXPECT_TRUE(log.Contains("Single capture refused: no capture camera"));
    EXPECT_FALSE(fs::exists(workDir() / "Beta.png"));
}

TEST_F(ScreenShotTest, ButtonsAreUnboundWhenTheToolGoes) {
    Start();
    // The buttons are separate root objects and outlive the tool, so its listeners must be removed
    // with it. Otherwise a click would call into a destroyed component. From here on shot_ must
    // not be used.
    engine::DestroyImmediate(shot_->gameObject());
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        EXPECT_EQ(b->onClick.listenerCount(), 0u) << b->name();
        b->Click();
    }
    // Left and Right were among the buttons clicked, and with a listener still attached they could
    // have put a model on show.
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
