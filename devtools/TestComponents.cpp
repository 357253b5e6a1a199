/*
 * Runs a set of separate hand-testing behaviours that share no state with one another; engine
 * callbacks and scene buttons drive each one. The wanderer checks its agent and targets at start,
 * then keeps choosing destinations frame by frame. The battle starter goes through the
 * FieldInfoForTest manager: a click calls its Init, and its end event comes back as a logged
 * result. The hop test runs on a countdown that its collision handler also reads. The save buttons
 * call straight into GameSaveData.
 */
#include "devtools/TestComponents.h"

#include <algorithm>

#include "app/data/GameSaveData.h"
#include "battle/field/FieldInfoForTest.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "stage/camera/CameraMultitarget.h"

namespace BattleGame {

// ---- HUDFPS ----

void HUDFPS::OnStart() {
    if (!fpsText) {
        engine::Log::Info("UtilityFramesPerSecond needs a text component!");
        SetEnabled(false);
        return;
    }
    timeleft = updateInterval;
    gameObject()->SetActive(false);
}

// ---- TestPathFinder ----

void TestPathFinder::OnStart() {
    _navMeshAgent = GetComponent<engine::NavAgent>();
    _animator = GetComponent<engine::Animator>();
    // Allocated once here so that later path queries can fill the same object.
    _navMeshPath = std::make_shared<engine::NavMeshPath>();
    if (engine::Animator* animator = _animator.get())
        animator->SetTrigger("Move");
    else
        engine::Log::Warning("TestPathFinder on \"{0}\": no animator on its object", name());
}

// ---- TestShake ----

void TestShake::TestCameraShake() {
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        engine::Log::Warning("TestShake: no main camera; nothing shaken");
        return;
    }
    auto* multitarget = main->GetComponent<CameraMultitarget>();
    if (!multitarget) {
        engine::Log::Warning("TestShake: the main camera \"{0}\" has no CameraMultitarget; nothing shaken",
                             main->name());
        return;
    }
    multitarget->Shake(amount, time);
}

// ---- CharacterMovement ----

void CharacterMovement::OnStart() {
    // Both references are looked up afresh, replacing anything the scene had set in these fields.
    agent = GetComponent<engine::NavAgent>();
    targetsContainer = engine::GameObject::Find(kTargetsName);
    if (!agent) {
        engine::Log::Warning("CharacterMovement on \"{0}\": no navigation agent; disabled", name());
        SetEnabled(false);
        return;
    }
    engine::GameObject* targets = targetsContainer.get();
    if (!targets || targets->transform()->childCount() == 0) {
        engine::Log::Warning("CharacterMovement on \"{0}\": no \"{1}\" object with children; disabled",
                             name(), kTargetsName);
        SetEnabled(false);
        return;
    }
    PickGoal();
}

// The references can go empty after the start, so they are checked again each frame before
// PickGoal uses them.
void CharacterMovement::OnFrame() {
    engine::NavAgent* a = agent.get();
    engine::GameObject* targets = targetsContainer.get();
    if (!a || !targets || targets->transform()->childCount() == 0) {
        engine::Log::Warning("CharacterMovement on \"{0}\": its agent or \"{1}\" is gone; disabled", name(),
                             kTargetsName);
        SetEnabled(false);
        return;
    }
    // A path still being planned has no remaining distance yet: that is not an arrival.
    if (!a->pathPending() && a->remainingDistance() <= kReachDistance) PickGoal();
}

// Needs a live agent and at least one target child; it checks neither, so callers must. The draw
// does not exclude the current goal: if the same child comes up, the agent is already within reach
// and a later frame simply draws again, with picks_ counting both.
void CharacterMovement::PickGoal() {
    engine::Transform* targets = targetsContainer->transform();
    goalIndex_ = engine::Random::Range(0, targets->childCount());
    ++picks_;
    agent->SetDestination(targets->GetChild(goalIndex_)->position());
}

// ---- TestGameController ----

void TestGameController::OnActivated() {
    // The callback holds a Ref instead of a raw this, so an end event that arrives after the
    // controller is gone does nothing.
    engine::Ref<TestGameController> self(this);
    endSubscription_ = FieldInfoForTest::Instance()->EndEventFunction.Subscribe([self](bool playerWon) {
        if (TestGameController* controller = self.get()) controller->PrintResult(playerWon);
    });
}

void TestGameController::OnDeactivated() {
    // The manager may be gone already; none is made just to leave it.
    if (FieldInfoForTest::TryInstance()) endSubscription_.Dispose();
}

void TestGameController::OnStart() {
    engine::Button* button = StartButton.get();
    if (!button) {
        engine::Log::Warning("TestGameController on \"{0}\": no start button", name());
        return;
    }
    engine::Ref<TestGameController> self(this);
    // Made once and tied to the object's lifetime, unlike the end subscription, which follows
    // activation. Clicks can therefore still arrive while the component is disabled, which is why
    // OnClickStart tests enabled() first.
    clickSubscription_ = button->onClick.Subscribe([self] {
        if (TestGameController* controller = self.get()) controller->OnClickStart();
    });
    clickSubscription_.AddTo(gameObject());
}

void TestGameController::OnClickStart() {
    if (!enabled()) return;
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    // Only a battle that has started and not finished its end process blocks a click. Once
    // EndProcessDoneFlag is set, Init may run again even if StartFlag is still true.
    if (field->StartFlag() && !field->EndProcessDoneFlag) {
        engine::Log::Info("Test battle already running; start ignored");
        return;
    }
    field->Init();
}

void TestGameController::PrintResult(bool playerWon) {
    engine::Log::Info(playerWon ? "플레이어 승리!!!" : "적 승리!!!");
}

// ---- BombShakeController ----

void BombShakeController::OnFrame() {
    timer -= engine::Time::deltaTime();
    if (timer >= 0) return;
    // The countdown restarts from a fresh draw even when there is no body, so the overshoot of the
    // last frame is dropped. As timer begins at 0, the first frame with a positive delta already
    // hops.
    timer = engine::Random::Range(minJumpTime, maxJumpTime);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->AddForce(engine::Vector3::up * jumpForce);
    } else if (!warnedNoBody_) {
        warnedNoBody_ = true;
        engine::Log::Warning("BombShakeController on \"{0}\": no body to push", name());
    }
}

void BombShakeController::OnCollisionEnter(const engine::Collision&) {
    // Contacts in the last half second before a hop are not logged, nor are those before the first
    // hop, while timer is still 0. After a draw of 1.4, contacts count for about 0.9 seconds.
    if (timer <= 0.5f) return;
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    const float distance = engine::Vector3::Distance(transform()->position(), main->transform()->position());
    engine::Log::Info(ShakeText(distance));
}

std::string BombShakeController::ShakeText(float distance) {
    // Falls linearly from 1 at the camera to 0 at kShakeRange and goes negative beyond it. A
    // distance of 50 gives 0.75 for both values; 300 gives 0 clamped and -0.5 unclamped.
    const float strength = 1.0f - distance / kShakeRange;
    return engine::Format("{0} -> {1} > {2}", distance, std::clamp(strength, 0.0f, 1.0f), strength);
}

// ---- GameSaveDataBehaviour ----

void GameSaveDataBehaviour::OnStart() {
    // The action is a plain function pointer, so the lambdas passed in must capture nothing. Each
    // subscription is tied to this object.
    const auto bind = [this](const engine::Ref<engine::Button>& button, void (*action)()) {
        if (engine::Button* b = button.get()) b->onClick.Subscribe(action).AddTo(gameObject());
    };
    bind(saveButton, [] { GameSaveData::Save(); });
    bind(loadButton, [] { GameSaveData::Load(); });
    bind(resetButton, [] { GameSaveData::ResetGameData(); });
}

}  // namespace BattleGame
