// Scene and template files through the engine's loader, with the game's component types
// registered: the first byte says which (even: a scene, opened as the game opens one and given
// its first frame; odd: a template, instantiated), the rest is the file.
#include <filesystem>

#include "app/AppTypes.h"
#include "battle/BattleTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "fuzz/FuzzSupport.h"
#include "stage/StageTypes.h"

namespace {

std::filesystem::path resourcesDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    resourcesDir = fuzzing::DataDir() / "resources";
    std::filesystem::create_directories(resourcesDir / "Scenes");
    // Everything else a scene refers to (templates, materials, animators, tables) is the game's own.
    for (const auto& entry : std::filesystem::directory_iterator(BATTLEGAME_RESOURCES_DIR))
        if (entry.path().filename() != "Scenes")
            std::filesystem::create_directory_symlink(entry.path(), resourcesDir / entry.path().filename());
    BattleGame::RegisterAppTypes();
    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterStageTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzzing::AsText(data + 1, size - 1);
    engine::EngineConfig config;
    config.resourcesRoot = resourcesDir;
    config.dataDir = fuzzing::DataDir();
    engine::Engine::Init(config);
    if (data[0] % 2 == 0) {
        fuzzing::WriteFile(resourcesDir / "Scenes" / "Fuzz.scene", text);
        engine::SceneManager::LoadScene("Fuzz");
        engine::Engine::Step(0.0f);
        engine::Engine::Step(1.0f / 60.0f);
    } else {
        engine::Template tpl;
        tpl.data = engine::DataFile::Parse("Fuzz.prefab", text, true);
        if (tpl.data) {
            if (engine::GameObject* go = engine::Instantiate(tpl)) engine::Destroy(go);
            engine::Engine::Step(1.0f / 60.0f);
        }
    }
    engine::Engine::Shutdown();
    return 0;
}
