#pragma once
// Small behaviours of a button or toggle: sounds, the achievements screen, web links and scene
// changes.
#include <memory>
#include <string>

#include "app/GameEvents.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

class ButtonPlaySound : public engine::Behaviour {
public:
    std::string id;
    void OnStart() override;
};

// Plays at start and on every change, on and off alike.
class TogglePlaySound : public engine::Behaviour {
public:
    std::string id;
    void OnStart() override;
};

class ButtonSocialAchievement : public engine::Behaviour {
public:
    void OnStart() override;
};

class ButtonLinkUrl : public engine::Behaviour {
public:
    // One event for every link button; analytics listens to it.
    static inline GameEvents::ClickEvent& onClickEvent = GameEvents::onClickEvent;
    std::string id;
    std::string url;
    engine::Ref<engine::Button> button;

    // Raises the event, then opens the link.
    void OnClick();
    void OnStart() override;
};

class ButtonScene : public engine::Behaviour {
public:
    bool reloadedCurrentScene = false;
    std::string sceneName;
    engine::LoadSceneMode loadSceneMode = engine::LoadSceneMode::Single;
    float postDelay = 0;

    void OnClick();
    void OnStart() override;
};

// Loads a stage scene additively and keeps only its "MAP" root, for a preview of the map. Acts
// on the loads it asked for only, so another load of the same scene keeps all its objects.
class ButtonSceneOnlyStageMap : public engine::Behaviour {
public:
    static constexpr const char* kMapRootName = "MAP";
    std::string sceneName;

    void OnClick();
    void OnStart() override;

    // Deactivates every root of the scene not named "MAP".
    static void KeepOnlyMap(const engine::Scene& scene);

private:
    engine::Scene lastLoaded_;
    engine::Subscription loadedSubscription_;
};

namespace PublicMethod {
// The busy overlay while the games service opens its achievements (it logs in first when needed).
void ShowSocialAchievement();
}  // namespace PublicMethod

}  // namespace BattleGame
