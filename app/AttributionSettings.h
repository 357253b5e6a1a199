#pragma once
// The attribution client's settings as the scene carries them; the root object starts the client
// from them at creation.
#include <string>

#include "engine/GameObject.h"

namespace BattleGame {

class AttributionSettings : public engine::Behaviour {
public:
    enum class LogLevel : int { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

    bool startManually = true;
    std::string environment = "sandbox";
    std::string appToken;  // filled from the build setting at start, never from the scene
    LogLevel logLevel = LogLevel::Info;
    bool sendInBackground = false;
    bool eventBuffering = false;
    bool launchDeferredDeeplink = true;
};

}  // namespace BattleGame
