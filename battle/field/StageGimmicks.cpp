/*
 * Drives stage props by frame time, timers or contact, and throws units about through physics. The
 * contact handlers share IsUnitBodyCollider as their filter. The boulder and the fling trap take a
 * unit off navigation and make its body non-kinematic before moving it, and the trap later hands
 * the unit back to its controller. Gimmicks on a starter's list are enabled when that starter is
 * deactivated. The tile installer fills its grid on activation and clears its children on
 * deactivation, so the two calls work as a pair.
 */
#include "battle/field/StageGimmicks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "battle/combat/TagAndLayerInfo.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Physics.h"

namespace BattleGame {

namespace {

constexpr const char* kInstallGroundName = "PlayerInstallGround";
// Serves twice in the fling: as the speed below which a body counts as at rest, and as the
// downward speed given to such a body.
constexpr float kSettleSpeed = 0.1f;
constexpr const char* kNoInstallColliderText = "플레이어 인스톨 그라운드에서 충돌영역이 없음";

// Dereferences the collider unchecked, so call it only after IsUnitBodyCollider has returned true.
// Navigation is switched off so that it does not work against the physics push.
void DisableNavAgentOf(const engine::Collider* collider) {
    if (auto* agent = collider->GetComponentInParent<engine::NavAgent>(true)) agent->SetEnabled(false);
}

}  // namespace

bool IsUnitBodyCollider(const engine::Collider* collider) {
    // Null gives false here, so callbacks may pass their collider unchecked and use it freely
    // after a true result.
    if (!collider || collider->isTrigger() || !dynamic_cast<const engine::CapsuleCollider*>(collider)) return false;
    if (collider->CompareTag(TagAndLayerInfo::UnitTag)) return true;
    const engine::Rigidbody* body = collider->attachedRigidbody();
    return body && body->CompareTag(TagAndLayerInfo::UnitTag);
}

// ---- csAddForce ----

void csAddForce::OnStart() {
    // The push is given once; afterwards the object rolls on under physics alone.
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->AddForce(forceDir_worldAxis * forcePwr, engine::ForceMode::Force);
}

void csAddForce::OnFrame() {
    // Sampling stops at the first unit hit, so lastVelocity keeps the speed from before the impact
    // and units struck later are carried off at that same speed.
    if (m_bCollisioned) return;
    if (auto* body = GetComponent<engine::Rigidbody>()) lastVelocity = body->velocity();
    lastForward = transform()->forward();
}

void csAddForce::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsUnitBodyCollider(collision.collider)) return;
    m_bCollisioned = true;
    DisableNavAgentOf(collision.collider);
    if (engine::Rigidbody* unitBody = collision.collider->attachedRigidbody()) {
        // Freezing rotation keeps the carried unit upright. The body must stop being kinematic
        // before its velocity is set, because a kinematic body is not moved by velocity.
        unitBody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        unitBody->SetKinematic(false);
        unitBody->SetVelocity(lastVelocity);
    }
    // Restores the boulder's own speed from before the impact, so running into a unit does not
    // slow it down.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(lastVelocity);
}

// ---- csGimmickStarter ----

void csGimmickStarter::OnActivated() {
    engine::Log::Info("FF");
}

// Hiding the placement ground at battle start disables the starter: that is its cue.
void csGimmickStarter::OnDeactivated() {
    engine::Log::Info(gameObject()->name() + " - gimmick count : " + std::to_string(m_gimmicks.size()));
    for (const auto& ref : m_gimmicks)
        if (csGimmickScript* gimmick = ref.get()) gimmick->SetEnabled(true);
}

// ---- csAutoDoor ----

void csAutoDoor::OnFrame() {
    engine::GameObject* trigger = m_trigger.get();
    // A trigger object that has been destroyed counts the same as an inactive one: the gate rises.
    // If the object becomes active again midway, the gate stops where it is and does not sink
    // back.
    if (trigger && trigger->activeInHierarchy()) return;
    engine::Vector3 p = transform()->localPosition();
    p.y += spd * engine::Time::deltaTime();
    transform()->SetLocalPosition(p);
    // Removes only this component, so the gate stays up and the per-frame work ends. From height 0
    // at spd 0.5, passing 1.13 takes about 2.3 seconds.
    if (p.y > kOpenHeight) engine::Destroy(this);
}

// ---- csCastleCannon ----

void csCastleCannon::OnCreated() {
    // The first shot comes after kFirstShotDelay, by which time the muzzle position below has been
    // stored. If GenPos is missing, the object is destroyed and OnRemoved cancels the repeating
    // call.
    if (m_shotDelay > 0)
        InvokeRepeating("MakeShot", [this] { MakeShot(); }, kFirstShotDelay, m_shotDelay);
    else
        engine::Log::Error(gameObject()->name() + ": cannon shot delay must be positive, got " +
                           std::to_string(m_shotDelay) + "; not firing");
    engine::Transform* genPos = transform()->Find("GenPos");
    if (!genPos) {
        engine::Log::Error("no gen pos.");
        engine::Destroy(gameObject());
        return;
    }
    // The muzzle's world position is read once, while the firing direction is read again at each
    // shot. A cannon that turns aims anew but still fires from this point.
    m_genPos = genPos->position();
}

void csCastleCannon::OnRemoved() {
    CancelInvoke();
}

void csCastleCannon::MakeShot() {
    std::shared_ptr<const engine::Template> tpl = engine::Resources::LoadTemplate(kBallTemplate);
    if (!tpl) {
        // One report is enough: without its ball the cannon stays silent.
        engine::Log::Error(gameObject()->name() + ": no cannon ball template " + kBallTemplate + "; cannon stops");
        CancelInvoke("MakeShot");
        return;
    }
    engine::GameObject* ball = engine::Instantiate(*tpl);
    if (!ball) return;
    ball->transform()->SetPosition(m_genPos);
    // The two pushes add up as perpendicular vectors: forwardPwr 300 with upPwr 400 gives a force
    // of 500, tilted about 53 degrees above forward.
    if (auto* body = ball->GetComponent<engine::Rigidbody>())
        body->AddForce(transform()->forward() * forwardPwr + transform()->up() * upPwr);
}

// ---- csCannonBall ----

void csCannonBall::OnCreated() {
    // Scheduled at creation, so a ball that hits nothing is removed as well.
    engine::Destroy(gameObject(), kLifeTime);
}

void csCannonBall::OnCollisionEnter(const engine::Collision&) {
    // Any collision sets the ball off, not just one with a unit, and the flag limits it to one
    // blast however many contacts follow.
    if (_exploded) return;
    _exploded = true;
    const engine::Vector3 center = transform()->position();
    // A unit may carry several matching colliders; its body is pushed once.
    std::set<engine::Rigidbody*> pushed;
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, kRadius)) {
        if (!IsUnitBodyCollider(c)) continue;
        engine::Rigidbody* body = c->attachedRigidbody();
        // The insert reports false for a body already in the set, which is how a second collider
        // of the same unit is skipped.
        if (!body || !pushed.insert(body).second) continue;
        body->AddExplosionForce(kForce, center, kRadius);
    }
    // The spent ball stops colliding through its sphere but stays in the scene until its lifetime
    // runs out.
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(false);
}

// ---- csTrap_FlyAway ----

void csTrap_FlyAway::OnTriggerEnter(engine::Collider* other) {
    // Units touched while the player is still placing them are left alone.
    if (engine::GameObject::Find(kInstallGroundName)) return;
    if (!IsUnitBodyCollider(other)) return;
    engine::Rigidbody* body = other->attachedRigidbody();
    if (!body) return;
    DisableNavAgentOf(other);
    // Unlike the boulder, the trap lifts all constraints, so the thrown unit may tumble.
    body->SetConstraints(engine::RigidbodyConstraints::None);
    body->SetKinematic(false);
    auto* unit = other->GetComponentInParent<CharacterFSMController>(true);
    // The controller is off during the flight, and Fling turns it on again at the end. A path that
    // skipped that step would leave the unit inert.
    if (unit) unit->SetEnabled(false);
    // With its own collider off, the trap takes no second unit while the first is in the air.
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    // The routine spans many frames, in which the unit may be destroyed. It therefore gets handles
    // and checks them at each use.
    StartRoutine(Fling(engine::Ref<engine::Rigidbody>(body), engine::Ref<CharacterFSMController>(unit)));
}

engine::Routine csTrap_FlyAway::Fling(engine::Ref<engine::Rigidbody> body, engine::Ref<CharacterFSMController> unit) {
    float flingTimer = 0;
    bool thrown = false;
    // Only x changes; y and z are kept as they were, so no euler read-back near 90 degrees.
    const engine::Vector3 start = transform()->localEulerAngles();
    float x = start.x;
    while (flingTimer <= 1.0f) {
        flingTimer += engine::Time::deltaTime();
        // Throws on the first frame past timing. The loop ends once flingTimer exceeds 1, so
        // timing must stay below 1 for the throw to be certain.
        if (!thrown && flingTimer > timing) {
            thrown = true;
            if (engine::Rigidbody* b = body.get()) b->AddForce(transform()->forward() * power + transform()->up() * power);
        }
        // Each step starts from the current x, not from the start angle, so the tilt speeds up.
        // With frames of 0.1 seconds and x at 0, the first step gives 9 and the second 9 + 81 *
        // 0.2 = 25.2.
        x = engine::Mathf::Lerp(x, 90.0f, flingTimer);
        transform()->SetLocalEulerAngles({x, start.y, start.z});
        co_await engine::WaitNextFrame();
    }
    // Hand the unit back to its controller as after a knock-back: its physics watch then lets it
    // die off the field or return to navigation once at rest. A unit already at rest gets a
    // settling push down, or the watch would never pick it up.
    CharacterFSMController* u = unit.get();
    engine::Rigidbody* b = body.get();
    if (!u) co_return;
    // The controller is enabled before the knock-back call, and even when the body is gone.
    u->SetEnabled(true);
    if (!b) co_return;
    engine::Vector3 v = b->velocity();
    // Compares squares to avoid a root: a speed of 0.05 gives 0.0025, below 0.01, so the velocity
    // becomes 0.1 straight down.
    if (v.sqrMagnitude() < kSettleSpeed * kSettleSpeed) v = {0, -kSettleSpeed, 0};
    u->ObjModelBaseProperty.MakeKnockBack(v);
}

// ---- csTrapRail ----

void csTrapRail::OnStart() {
    transform()->SetLocalPosition(startPoint);
}

void csTrapRail::OnFrame() {
    const float dt = engine::Time::deltaTime();
    // The timer is the fraction of the way covered, so speedFactor 0.5 means two seconds per
    // crossing. It keeps growing during a pause, but the reset at the pause's end discards that.
    timer += dt * speedFactor;
    if (bStop) {
        m_curStopTime -= dt;
        if (m_curStopTime < 0) {
            timer = 0;
            bDirection = !bDirection;
            bStop = false;
        }
        return;
    }
    transform()->SetLocalPosition(bDirection ? engine::Vector3::Lerp(startPoint, endPoint, timer)
                                             : engine::Vector3::Lerp(endPoint, startPoint, timer));
    if (timer > 1) {
        bStop = true;
        m_curStopTime = stopDuration;
    }
}

// ---- spinners ----

void csSelfSpin::OnCreated() {
    m_tran = transform();
}
void csSelfSpin::OnFrame() {
    // Scaling by frame time keeps the turning rate the same at any frame rate.
    if (engine::Transform* t = m_tran.get()) t->Rotate({0, m_spnSpd * engine::Time::deltaTime(), 0});
}

void csSpinSelf::OnCreated() {
    m_tran = transform();
}
void csSpinSelf::OnFrame() {
    if (engine::Transform* t = m_tran.get()) t->Rotate({0, spinSpd * engine::Time::deltaTime(), 0});
}

// ---- csTileInstaller ----

int csTileInstaller::PickTile(const std::vector<int>& ratios, int g) {
    int sum = 0;
    for (size_t i = 0; i < ratios.size(); ++i) {
        // With ratios 2, 3, 5, draws 0-1 give index 0, 2-4 give 1 and 5-9 give 2. A zero ratio
        // leaves the sum unchanged and is never picked; a draw at or above the total gives -1.
        sum += ratios[i];
        if (sum > g) return static_cast<int>(i);
    }
    return -1;
}

void csTileInstaller::OnActivated() {
    engine::Log::Info("start");
    // Equal sizes let one index from PickTile serve both the ratios and the templates.
    if (m_tileArray.size() != m_tileRatio.size()) {
        engine::Log::Info("타일과 비율의 수가 맞지 않아요");
        return;
    }
    const std::string who = gameObject()->name() + ": ";
    if (m_tileArray.empty()) {
        engine::Log::Error(who + "tile installer has no tiles; nothing placed");
        return;
    }
    // A gap of zero or less would keep the grid loops below from advancing to their end.
    if (m_gapX <= 0 || m_gapZ <= 0) {
        engine::Log::Error(who + "tile installer gaps must be positive, got " + std::to_string(m_gapX) + ", " +
                           std::to_string(m_gapZ) + "; nothing placed");
        return;
    }
    const int total = std::accumulate(m_tileRatio.begin(), m_tileRatio.end(), 0);
    engine::Log::Info(std::to_string(total));
    if (total <= 0) {
        engine::Log::Error(who + "tile ratios add up to " + std::to_string(total) + "; nothing placed");
        return;
    }
    // The two corners may be given in any order. The casts cut toward zero, so -2.7 becomes -2.
    const int minX = static_cast<int>(std::min(m_startPos.x, m_endPos.x));
    const int maxX = static_cast<int>(std::max(m_startPos.x, m_endPos.x));
    const int minZ = static_cast<int>(std::min(m_startPos.z, m_endPos.z));
    const int maxZ = static_cast<int>(std::max(m_startPos.z, m_endPos.z));
    engine::Log::Info(std::to_string(minX) + "," + std::to_string(maxX));
    engine::Log::Info(std::to_string(minZ) + "," + std::to_string(maxZ));

    std::vector<std::shared_ptr<const engine::Template>> templates(m_tileArray.size());
    for (size_t i = 0; i < m_tileArray.size(); ++i) {
        templates[i] = engine::Resources::LoadTemplate(m_tileArray[i]);
        // A missing template stays null and keeps its weight: the cells it wins are left empty
        // instead of going to other tiles.
        if (!templates[i]) engine::Log::Error(who + "no tile template " + m_tileArray[i]);
    }
    // Both bounds are included when the gap lands on them: from 0 to 10 with gap 4, tiles stand at
    // 0, 4 and 8.
    for (int x = minX; x <= maxX; x += m_gapX) {
        for (int z = minZ; z <= maxZ; z += m_gapZ) {
            const int pick = PickTile(m_tileRatio, engine::Random::Range(0, total));
            if (pick < 0 || !templates[pick]) continue;
            engine::GameObject* tile = engine::Instantiate(*templates[pick], transform());
            if (tile) tile->transform()->SetPosition({static_cast<float>(x), 0, static_cast<float>(z)});
        }
    }
}

void csTileInstaller::OnDeactivated() {
    // Clears every child, including any not placed by the installer, so keep other objects out
    // from under it.
    for (engine::Transform* child : transform()->children()) engine::Destroy(child->gameObject());
}

// ---- csPlayerInstall_Limiter ----

void csPlayerInstall_Limiter::OnStart() {
    m_col = GetComponent<engine::Collider>();
    if (!m_col) {
        engine::Log::Error(kNoInstallColliderText);
        engine::Destroy(gameObject());
    }
}

void csPlayerInstall_Limiter::OnFrame() {
    // Developer key.
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) engine::Log::Error(kNoInstallColliderText);
}

void csPlayerInstall_Limiter::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::Log::Info(other->name());
    if (!IsUnitBodyCollider(other)) return;
    // The first unit body to enter switches the collider off, so later units no longer set off
    // this callback.
    if (engine::Collider* col = m_col.get()) col->SetEnabled(false);
}

}  // namespace BattleGame
