// A stage opened as the game opens it: the loading screen loads the stage scene singly, the
// stage's loader asks for "StageMain" additively while that load is still finishing, and the
// interface arrives with the stage's budget, map variant and deployment panel.
#include "app/GameServices.h"
#include "app/SceneLoader.h"
#include "app/data/StageRules.h"
#include "engine/Scene.h"
#include "stage/StageFixture.h"
#include "stage/play/StageMainController.h"

namespace stage_test {
namespace {

class StageSceneLoadTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        InstallGameServices();  // the rules' scene changes go through the loading screen
        engine::GameObject* go = engine::GameObject::Create("SceneLoader");
        engine::DontDestroyOnLoad(go);
        loader_ = go->AddComponent<SceneLoader>();
        Step();
    }
    SceneLoader* loader_ = nullptr;
};

TEST_F(StageSceneLoadTest, StageSceneBringsItsInterfaceThroughTheLoadingScreen) {
    struct Case {
        int stageTID;
        int difficulty;
        const char* scene;
        const char* variant;
        int budget;
    };
    const Case cases[] = {
        {1, 1, "Stage_1_1", "Dummy_Map/Pivot/Slot0_Difficult_Normal", 10},
        {8, 3, "Stage_2_4", "Dummy_Map/Pivot/Slot3_Difficult_Hell", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GameSaveData::Data().currentStageTID = c.stageTID;
        GameSaveData::Data().currentDifficulty = c.difficulty;
        PublicMethod::LoadScene_Stage(c.stageTID);
        for (int i = 0; i < 120 && (loader_->IsLoading() || engine::FindObjectsOfType<StageMainController>().empty()); ++i)
            Step();
        ASSERT_TRUE(engine::SceneManager::GetSceneByName(c.scene).isLoaded());
        ASSERT_TRUE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());
        EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
        ASSERT_EQ(engine::FindObjectsOfType<StageMainController>().size(), 1u);
        Step(2);
        EXPECT_EQ(StageMainController::currentStageMineral.value(), c.budget);
        int shown = 0;
        for (std::string_view path : PublicMethod::kStageMapVariantPaths) {
            engine::GameObject* variant = PublicMethod::FindObject(engine::GameObject::Find("Dummy_Map"),
                                                                   path.substr(path.rfind('/') + 1));
            ASSERT_NE(variant, nullptr) << path;
            shown += variant->activeSelf();
            EXPECT_EQ(variant->activeSelf(), path == c.variant) << path;
        }
        EXPECT_EQ(shown, 1);
        engine::GameObject* panel = engine::GameObject::Find("Canvas/UnitPickPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeInHierarchy());
        EXPECT_FALSE(loader_->IsVisible());
    }
}

}  // namespace
}  // namespace stage_test
