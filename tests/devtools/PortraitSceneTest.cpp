// The packaged capture scene over the packaged unit models: its buttons write a portrait of every
// model of each folder, framed on the face.
#include <string>

#include "DevtoolsFixture.h"
#include "devtools/csScreenShot.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace {

using namespace devtools_test;

class PortraitSceneTest : public DevtoolsTest {
protected:
    void SetUp() override {
        DevtoolsTest::SetUp();
        // The base SetUp has already pointed the resources at the test data. The root must change
        // before LoadScene, which is to find the packaged scene.
        engine::Resources::SetRoot(BATTLEGAME_RESOURCES_DIR);
        engine::SceneManager::LoadScene("PortraitCapture");
        Frames(2);
    }
    // A missing object or button fails the test but ends only this helper, so the loop that called
    // it goes on.
    static void Click(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* button = go->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
};

TEST_F(PortraitSceneTest, CaptureWritesEveryModelOfTheFolderFramedOnTheFace) {
    auto* label = engine::GameObject::Find("/Canvas/ChangeFolder/Label")->GetComponent<engine::Text>();
    struct Folder {
        const char* name;
        bool warmSkin;  // the lobby's units have a warm skin, the others a green one
    } folders[] = {{"Heroic", true}, {"Monsters", false}};
    // The order follows the tool's own: it starts on Heroic, and the click at the end of each turn
    // moves it to the next folder.
    for (const Folder& f : folders) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(label->text, f.name);
        const auto models = engine::Resources::List(std::string("Graphics/Character/") + f.name, ".prefab");
        ASSERT_FALSE(models.empty());
        engine::LogCapture log;
        Click("/Canvas/Capture");
        // Allows one frame per model and two spare; the batch must have logged its end by then.
        Frames(static_cast<int>(models.size()) + 2);
        EXPECT_TRUE(
            log.Contains(engine::Format("Portrait batch done: {0} written, 0 failed", models.size())));
        for (const std::string& path : models) {
            // A folder Heroic and a path ending in /Knight give Heroic_Knight.png.
            const std::string file = std::string(f.name) + "_" + path.substr(path.rfind('/') + 1) + ".png";
            SCOPED_TRACE(file);
            std::optional<engine::DecodedImage> image = engine::ReadPngFile(workDir() / file);
            ASSERT_TRUE(image);
            const int w = image->width, h = image->height;
            EXPECT_EQ(w, 75);
            EXPECT_EQ(h, 75);
            // Just below the middle, between the eyes: the face's skin.
            const unsigned char* at = image->rgba.data() + (static_cast<size_t>(h / 2 + 6) * w + w / 2) * 4;
            // For a 75 by 75 image the sample is row 37 + 6 = 43, column 37, with four bytes per
            // pixel. Warm skin needs red more than 40 above blue; green skin needs green more than
            // 15 above blue. The margins leave room for shading.
            if (f.warmSkin)
                EXPECT_GT(at[0], at[2] + 40) << int(at[0]) << "," << int(at[1]) << "," << int(at[2]);
            else
                EXPECT_GT(at[1], at[2] + 15) << int(at[0]) << "," << int(at[1]) << "," << int(at[2]);
        }
        Click("/Canvas/ChangeFolder");
    }
}

}  // namespace
