#pragma once
// The step-by-step overlay tutorial with its read flag in the preferences, the lobby button that
// replays it, and the one-page tip of the unit-pick screen.
#include <string>
#include <vector>

#include "app/StartupServices.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/Routine.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

class Tutorial : public engine::Behaviour, public ITutorial {
public:
    std::string prefix = "tutorial_isread_";
    std::string tutorialId;
    bool wakeOnPlay = false;
    engine::Ref<engine::GameObject> root;
    std::vector<engine::Ref<engine::GameObject>> steps;
    engine::Ref<engine::Button> forcePlayButton;
    engine::Event<> onComplete;
    bool isSkipMode = false;

    // Starts the sequence (again from its first step when one is running).
    void Play(bool forcePlay) override;
    void Skip() { isSkipMode = true; }
    void Clear();
    std::string PrefKey() const { return prefix + tutorialId; }
    bool IsRead() const;
    bool IsPlaying() const { return routine_.running(); }

    void OnCreated() override;
    void OnDeactivated() override;
    void OnRemoved() override;

private:
    engine::Routine PlayAsync(bool forcePlay);
    void ListenToStep(engine::GameObject* step);
    void DropStepListener();
    // A step without a button ends at the next release of the pointer.
    bool TapEnded();
    engine::RoutineHandle routine_;
    engine::Ref<engine::Button> stepButton_;
    int stepListener_ = 0;
    bool stepDone_ = false;
    bool stepWaitsForTap_ = false;
    bool tapPressed_ = false;
    bool isRead_ = false;
};

class MainTutorialPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Button> playButton;
    // The first active tutorial of the loaded scenes, forced.
    void PlayTutorial();
    void OnCreated() override;
};

// The unit-pick tip, shown until its confirm button is clicked once.
class TutorialPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Button> confirmButton;
    void Confirm();
    void OnCreated() override;
};

}  // namespace BattleGame
