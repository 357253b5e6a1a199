#pragma once
// The lobby's title and settings screens: achievements button by platform, music and effect
// toggles, the account button and the gem counter.
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class MainTitlePresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Button> achievementButtonAOS;
    engine::Ref<engine::Button> achievementButtonIOS;
    void OnStart() override;
};

class GameSettingPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> bgmToggle;
    engine::Ref<engine::Toggle> soundEffectToggle;
    void OnStart() override;

private:
    static void OnBgm(bool on);
    static void OnSoundEffect(bool on);
};

// Logs the platform account in or out; the label follows the login manager every physics step.
class SocialLoginPresenter : public engine::Behaviour {
public:
    std::string loginText = "LOG IN";
    std::string logoutText = "LOG OUT";
    engine::Ref<engine::Text> text;
    bool isLoginButton = false;
    bool deactiveIOS = false;

    void OnClick();
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void Refresh();
    bool started_ = false;
    std::optional<bool> shownLogin_;
};

class GemPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> gemText;
    void OnStart() override;
};

namespace PublicMethod {
// The save record's gem count with group separators ("12,345").
void SetText_GemCount(engine::Text* text);
}  // namespace PublicMethod

}  // namespace BattleGame
