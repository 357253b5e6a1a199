#pragma once
// Developer screens that drive the platform connection and the games service by hand from the
// "ServiceTest" scene; nothing in the game opens them, and every answer goes to the log.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

class TenzaTest : public engine::Behaviour {
public:
    // Hidden until the platform is initialised.
    std::vector<engine::Ref<engine::Button>> _buttonList;

    void Login();
    void ShowAchievement();

    void OnCreated() override;
    void OnStart() override;

private:
    void SetButtonsActive(bool active);
};

class GameServiceTest : public engine::Behaviour {
public:
    // The saved-game name to load.
    engine::Ref<engine::InputField> _filenameInputField;

    void Login();
    void ShowLeaderboard();
    void ShowAchievement();
    void LoadCloudData();
    void OnLogin();

    void OnStart() override;
};

// "BattleGame.TenzaTest", "BattleGame.GameServiceTest".
void RegisterServiceTestTypes();

}  // namespace BattleGame
