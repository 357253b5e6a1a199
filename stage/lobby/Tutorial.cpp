/*
 * Runs a tutorial as a routine that shows one step object at a time and waits until its button is
 * clicked, the pointer is released or Skip is called. Play restarts that routine, and PlayAsync,
 * ListenToStep and DropStepListener share the step fields, so only one run and one listener may
 * exist at a time. The read flag is kept in the preferences under prefix plus tutorialId. The two
 * presenters are separate: one replays a tutorial by force, the other shows a tip whose flag lives
 * in the save record.
 */
#include "stage/lobby/Tutorial.h"

#include "app/PublicMethod.h"
#include "app/data/GameSaveData.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace BattleGame {

bool Tutorial::IsRead() const {
    return engine::Prefs::GetInt(PrefKey(), 0) == 1;
}

void Tutorial::Clear() {
    engine::Prefs::SetInt(PrefKey(), 0);
}

void Tutorial::OnCreated() {
    GetStartupServices().tutorial = this;
    PublicMethod::SetActive(root.get(), false);
    if (wakeOnPlay) Play(false);
    if (engine::Button* b = forcePlayButton.get()) b->onClick.Subscribe([this] { Play(true); }).AddTo(this);
}

void Tutorial::OnDeactivated() {
    // The routine stops with the object; the step button must not keep calling into it.
    DropStepListener();
}

void Tutorial::OnRemoved() {
    DropStepListener();
    // Clears the entry only while it still points here, so removing this tutorial does not
    // unregister another that was created later.
    if (GetStartupServices().tutorial == this) GetStartupServices().tutorial = nullptr;
}

void Tutorial::Play(bool forcePlay) {
    if (!gameObject()->activeInHierarchy()) {
        engine::Log::Warning("Tutorial {0}: not active, cannot play", tutorialId);
        return;
    }
    // The old run must stop and its listener must go before the new one starts, since both would
    // use the same step fields.
    if (routine_.running()) StopRoutine(routine_);
    DropStepListener();
    routine_ = StartRoutine(PlayAsync(forcePlay));
}

void Tutorial::ListenToStep(engine::GameObject* step) {
    stepDone_ = false;
    stepWaitsForTap_ = false;
    tapPressed_ = false;
    if (auto* button = step->GetComponent<engine::Button>()) {
        stepButton_ = button;
        // The click only sets flags; PlayAsync polls stepDone_ in its wait and does the step
        // change itself.
        stepListener_ = button->onClick.AddListener([this] {
            stepDone_ = true;
            isRead_ = true;
        });
        return;
    }
    engine::Log::Warning("Tutorial {0}: step {1} has no button, it ends at the next tap", tutorialId,
                         step->name());
    stepWaitsForTap_ = true;
}

void Tutorial::DropStepListener() {
    if (engine::Button* b = stepButton_.get()) b->onClick.RemoveListener(stepListener_);
    stepButton_ = nullptr;
    stepListener_ = 0;
    stepWaitsForTap_ = false;
}

bool Tutorial::TapEnded() {
    const bool pressed = engine::EventSystem::pointerPressed() || engine::Input::GetMouseButton(0);
    // A tap ends when one poll saw the pointer pressed and the next does not, or when the mouse
    // button reports its release. ListenToStep clears tapPressed_, so a press seen during an
    // earlier step does not count.
    const bool ended = (tapPressed_ && !pressed) || engine::Input::GetMouseButtonUp(0);
    tapPressed_ = pressed;
    return ended;
}

engine::Routine Tutorial::PlayAsync(bool forcePlay) {
    // Without an id there is no flag to keep, so the run completes at once and leaves root as it
    // is.
    if (tutorialId.empty()) {
        onComplete.Invoke();
        co_return;
    }
    PublicMethod::SetActive(root.get(), false);
    // An already read tutorial ends here with root hidden and without invoking onComplete;
    // forcePlay passes this check.
    if (!forcePlay && IsRead()) co_return;

    PublicMethod::SetActive(root.get(), true);
    for (auto& step : steps) PublicMethod::SetActive(step.get(), false);
    // Cleared so that a Skip from an earlier run does not end this one before its first step.
    isSkipMode = false;
    isRead_ = false;

    for (size_t i = 0; i < steps.size() && !isSkipMode; ++i) {
        engine::GameObject* step = steps[i].get();
        if (!step) continue;
        PublicMethod::SetActive(step, true);
        ListenToStep(step);
        co_await engine::WaitUntil{[this] {
            if (stepWaitsForTap_ && TapEnded()) {
                stepDone_ = true;
                isRead_ = true;
            }
            return stepDone_ || isSkipMode;
        }};
        DropStepListener();
        // The reference is read again because the step object may have gone during the wait.
        PublicMethod::SetActive(steps[i].get(), false);
    }

    // One finished step is enough to mark the tutorial read, even if the rest is skipped; skipping
    // before any step finishes leaves the flag unwritten.
    if (isRead_) engine::Prefs::SetInt(PrefKey(), 1);
    PublicMethod::SetActive(root.get(), false);
    onComplete.Invoke();
}

void MainTutorialPresenter::PlayTutorial() {
    if (Tutorial* tutorial = engine::FindObjectOfType<Tutorial>()) tutorial->Play(true);
}

void MainTutorialPresenter::OnCreated() {
    if (engine::Button* b = playButton.get()) b->onClick.Subscribe([this] { PlayTutorial(); }).AddTo(this);
}

void TutorialPresenter::Confirm() {
    GameSaveData::Data().isReadTutorial_unitPick = true;
    GameSaveData::Save();
    PublicMethod::SetActive(target.get(), false);
}

void TutorialPresenter::OnCreated() {
    PublicMethod::SetActive(target.get(), !GameSaveData::Data().isReadTutorial_unitPick);
    if (engine::Button* b = confirmButton.get()) b->onClick.Subscribe([this] { Confirm(); }).AddTo(this);
}

}  // namespace BattleGame
