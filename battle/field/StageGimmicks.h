#pragma once
// Stage gimmicks: self-contained hazards and set dressing placed in the stage scenes. They act
// only through their own callbacks and the physics of the units they touch.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame {

class CharacterFSMController;

// A unit's body: a solid capsule whose own object or whose body's object is tagged "Soldier".
// Fuselage triggers and sensing spheres never count.
bool IsUnitBodyCollider(const engine::Collider* collider);

// The base of gimmicks a starter switches on.
class csGimmickScript : public engine::Behaviour {};

// A pushed object (a boulder) that carries off the units it runs into.
class csAddForce : public csGimmickScript {
public:
    engine::Vector3 forceDir_worldAxis;
    float forcePwr = 0;
    engine::Vector3 lastVelocity;
    engine::Vector3 lastForward;
    bool m_bCollisioned = false;

    void OnStart() override;
    void OnFrame() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class csGimmickStarter : public engine::Behaviour {
public:
    std::vector<engine::Ref<csGimmickScript>> m_gimmicks;

    void OnActivated() override;
    void OnDeactivated() override;
};

// A gate that rises while its guard (the trigger object) is gone.
class csAutoDoor : public engine::Behaviour {
public:
    static constexpr float kOpenHeight = 1.13f;
    engine::Ref<engine::GameObject> m_trigger;
    float spd = 0;

    void OnFrame() override;
};

class csCastleCannon : public engine::Behaviour {
public:
    static constexpr const char* kBallTemplate = "Graphics/Character/Etc/CannonBall";
    static constexpr float kFirstShotDelay = 0.5f;
    float m_shotDelay = 0;
    float forwardPwr = 0;
    float upPwr = 0;
    engine::Vector3 m_genPos;

    void OnCreated() override;
    void OnRemoved() override;
    void MakeShot();
};

class csCannonBall : public engine::Behaviour {
public:
    static constexpr float kLifeTime = 3.0f;
    static constexpr float kRadius = 3.0f;
    static constexpr float kForce = 3000.0f;

    void OnCreated() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool _exploded = false;
};

// A spring trap that tips up and flings the first unit stepping on it.
class csTrap_FlyAway : public engine::Behaviour {
public:
    float power = 0;
    float timing = 0;

    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Routine Fling(engine::Ref<engine::Rigidbody> body, engine::Ref<CharacterFSMController> unit);
};

// Runs its object back and forth between two local points, pausing at each end.
class csTrapRail : public engine::Behaviour {
public:
    engine::Vector3 startPoint;        // "시작점"
    engine::Vector3 endPoint;          // "끝점"
    float stopDuration = 0;            // "멈춰있는시간"
    float speedFactor = 1;             // "속도_델타타임계수"
    bool bDirection = true;
    bool bStop = false;
    float m_curStopTime = 0;
    float timer = 0;

    void OnStart() override;
    void OnFrame() override;
};

class csSelfSpin : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_tran;
    float m_spnSpd = 0;

    void OnCreated() override;
    void OnFrame() override;
};

class csSpinSelf : public engine::Behaviour {
public:
    float spinSpd = 0;
    engine::Ref<engine::Transform> m_tran;

    void OnCreated() override;
    void OnFrame() override;
};

// Scatters decoration tiles over a grid, each cell's tile drawn by weight.
class csTileInstaller : public engine::Behaviour {
public:
    std::vector<std::string> m_tileArray;  // template paths
    std::vector<int> m_tileRatio;
    engine::Vector3 m_startPos;
    engine::Vector3 m_endPos;
    int m_gapX = 0;
    int m_gapZ = 0;

    // The tile index for a draw g in [0, total): the first whose running sum exceeds g.
    static int PickTile(const std::vector<int>& ratios, int g);

    void OnActivated() override;
    void OnDeactivated() override;
};

class csPlayerInstall_Limiter : public engine::Behaviour {
public:
    int m_limit = 1;
    engine::Ref<engine::Collider> m_col;

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

// Marks the placement ground "PlayerInstallGround".
class csPlayerInstallGround : public engine::Behaviour {};

}  // namespace BattleGame
