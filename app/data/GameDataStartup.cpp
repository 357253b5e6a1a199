/*
 * Reads the save record into memory, makes sure its file exists, then loads the design tables from
 * the resources. EnsureSaveFile runs these steps in turn and reports file and tables separately,
 * so a missing save file does not stop the tables.
 */
#include "app/data/GameDataStartup.h"

#include <filesystem>
#include <system_error>

#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace BattleGame {

bool WriteSaveFileIfMissing() {
    const std::filesystem::path file = engine::Application::PersistentDataPath() / GameSaveData::FILENAME;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) GameSaveData::Save();
    bool ready = std::filesystem::exists(file, ec);
    if (!ready) engine::Log::Error("No {0} in {1}", GameSaveData::FILENAME, file.parent_path().string());
    return ready;
}

GameDataStartupResult EnsureSaveFile() {
    GameDataStartupResult result;
    // Load has to run before the existence check: an unusable file that it moved aside then counts
    // as missing and is written anew.
    GameSaveData::Load();
    result.saveFileReady = WriteSaveFileIfMissing();

    GameDataGenerator generator;
    result.tablesLoaded =
        generator.Initialize([](std::string_view path) { return engine::Resources::LoadText(path); });
    engine::Log::Info("GameDataGenerator.Initialize: {0}",
                      result.tablesLoaded ? "all tables loaded" : "failed");
    return result;
}

}  // namespace BattleGame
