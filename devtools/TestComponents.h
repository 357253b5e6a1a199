#pragma once
// Small components of the hand-testing scene: a frame-rate text stub, a navigation path test, a
// camera-shake trigger, a random wanderer, a battle starter with a result log, a physics hop test
// and save-file buttons. Nothing in the game creates them; each acts only where a scene puts it.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace BattleGame {

// Never shows a frame rate: with its text set it only hides its own object.
class HUDFPS : public engine::Behaviour {
public:
    engine::Ref<engine::Text> fpsText;
    float updateInterval = 0.5f;
    float timeleft = 0;

    void OnStart() override;
};

class TestPathFinder : public engine::Behaviour {
public:
    engine::Ref<engine::NavAgent> _navMeshAgent;
    std::shared_ptr<engine::NavMeshPath> _navMeshPath;  // reused by every GetPath
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> Target;

    void OnStart() override;
};

class TestShake : public engine::Behaviour {
public:
    float amount = 0;
    float time = 0;

    // Shakes the main camera's multi-target camera; for a scene control.
    void TestCameraShake();
};

// Wanders between the children of "TargetPoints", picking the next one at random whenever the
// current goal is within kReachDistance.
class CharacterMovement : public engine::Behaviour {
public:
    static constexpr float kReachDistance = 2.0f;
    static constexpr const char* kTargetsName = "TargetPoints";

    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::GameObject> targetsContainer;

    void OnStart() override;
    void OnFrame() override;

    // The child index of the current goal; -1 before the first pick.
    int goalIndex() const { return goalIndex_; }
    // Goals picked so far.
    int picks() const { return picks_; }

private:
    void PickGoal();
    int goalIndex_ = -1;
    int picks_ = 0;
};

// Starts a battle of the placed units on its button and logs who won.
class TestGameController : public engine::Behaviour {
public:
    engine::Ref<engine::Button> StartButton;
    engine::Ref<engine::Text> ResultPanel;  // not used

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;

    void OnClickStart();
    void PrintResult(bool playerWon);

private:
    engine::Subscription endSubscription_;
    engine::Subscription clickSubscription_;
};

// Hops its body straight up every minJumpTime..maxJumpTime seconds and logs, on a collision, how
// far the main camera is and the shake strength that distance would give (it shakes nothing).
class BombShakeController : public engine::Behaviour {
public:
    static constexpr float kShakeRange = 200.0f;
    float minJumpTime = 1;
    float maxJumpTime = 2;
    float jumpForce = 300;
    float timer = 0;  // seconds to the next hop

    void OnFrame() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // "<d> -> <clamped> > <unclamped>" for a distance d to the camera.
    static std::string ShakeText(float distance);

private:
    bool warnedNoBody_ = false;
};

// Save, load and reset buttons over the save file; an unset button is skipped.
class GameSaveDataBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Button> saveButton;
    engine::Ref<engine::Button> loadButton;
    engine::Ref<engine::Button> resetButton;

    void OnStart() override;
};

}  // namespace BattleGame
