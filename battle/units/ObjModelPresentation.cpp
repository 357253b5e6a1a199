// The presentation side of ObjModelBase: team colour and hit flash, animation requests, the effect
// objects under the model and the head-up display, and the animator state behaviours.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "app/AppDefine.h"
#include "app/PublicMethod.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/fsm/FSMController.h"
#include "battle/units/InGameCharUI.h"
#include "battle/units/ObjModelBase.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace BattleGame {

namespace {

constexpr const char* kColor = "_Color";
constexpr const char* kSubColor = "_SubColor";
constexpr const char* kShotPositionName = "ShotPosition";
constexpr const char* kShotTargetPositionName = "ShotTargetPosition";
constexpr const char* kAttackEffectTag = "AttackEffect";
constexpr const char* kFireFXPath = "Graphics/Effect/Prefabs/FX_GunFie";
constexpr const char* kHitFXPath = "Graphics/Effect/ChargeEnd_1shot";
constexpr const char* kDeathFXPath = "Graphics/Effect/Prefabs/FX_death";
// The enum name of the hit kind is appended directly to this prefix, so the trailing slash has to
// stay and each hit object's file must be named after its enum value.
constexpr const char* kHitObjectFolder = "NonPoolableObjects/HitObject/";
constexpr const char* kCharUIPath = "Prefab/CharUIObj";

constexpr const char* kNoMaterialError = "입력된 인풋 오브젝트에 머터릴얼 컴포넌트가 존재하지 않습니다.";
constexpr const char* kEffectNotMadeError = "피격 이펙트가 제대로 생성되지 않았습니다.";
constexpr const char* kDeathEffectNotMadeError = "사망 이펙트가 제대로 생성되지 않았습니다.";
constexpr const char* kHitPathError = "생성경로가 올바르지 않습니다. hit effect가 생성되지 않았습니다.";

// Hit flash timing: one step every 0.01 s, each half of the flash 0.025 s long.
constexpr float kFlashStep = 0.01f;
// With these two values a half runs at t = 0, 0.01 and 0.02, so it takes three steps; the next t,
// 0.03, is past 0.025.
constexpr float kFlashHalf = 0.025f;

// Used to turn a colour difference into a rate per second. Alpha is scaled along with the other
// channels and nothing is clamped: a green difference of -1 over 0.025 s becomes -40.
engine::Color Divided(const engine::Color& c, float d) {
    return {c.r / d, c.g / d, c.b / d, c.a / d};
}
engine::Color Minus(const engine::Color& x, const engine::Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}

// Depth-first search for a direct child of that name: a level with such a child stops there,
// otherwise every child is searched, so every match is visited and the last one found wins.
void ForEachNamedDescendant(engine::GameObject* source, std::string_view name,
                            const std::function<void(engine::GameObject*)>& onMatch) {
    if (!source) return;
    if (engine::Transform* child = source->transform()->Find(name)) {
        onMatch(child->gameObject());
        return;
    }
    for (engine::Transform* child : source->transform()->children())
        ForEachNamedDescendant(child->gameObject(), name, onMatch);
}

// The parent is set first because the position and scale that follow are relative to it. Local
// rotation is left as it is. With either object null nothing happens, so an effect without a
// parent stays where it was created.
void AttachAtOrigin(engine::GameObject* go, engine::GameObject* parent) {
    if (!go || !parent) return;
    go->transform()->SetParent(parent->transform());
    go->transform()->SetLocalPosition(engine::Vector3::zero);
    go->transform()->SetLocalScale(engine::Vector3::one);
}

// Either both pointers are set or both are null, so callers test only the particle. They are kept
// apart because the particle effect may sit on a child: the object is what gets attached, the
// particle is what gets played and switched on or off.
struct CreatedEffect {
    engine::GameObject* object = nullptr;
    engine::ParticleSystem* particle = nullptr;
};

// Creates an effect object with its first particle effect, or nothing after logging `failText`.
// An object without a particle effect is removed rather than left at the scene root.
CreatedEffect CreateEffect(std::string_view path, const char* failText) {
    engine::GameObject* go = ResourceLoader::CreateFromPath(path);
    engine::ParticleSystem* particle =
        go ? go->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
    // One test covers both failures: nothing was loaded, or the loaded object holds no particle
    // effect. Only the second leaves an object to destroy.
    if (!particle) {
        engine::Log::Error(failText);
        if (go) engine::Destroy(go);
        return {};
    }
    return {go, particle};
}

}  // namespace

// ---- team colour and hit flash ----

void ObjModelBase::MakeMaterialInfo(engine::GameObject* inputObj, ECampSort inputCampSort) {
    if (!inputObj) {
        engine::Log::Error("MakeMaterialInfo: no object given; no team colour written");
        return;
    }
    // Any camp other than Player gets the red team colour.
    const engine::Color team =
        inputCampSort == ECampSort::Player ? AppDefine::blueTeamColor : AppDefine::redTeamColor;
    for (engine::SkinnedMeshRenderer* renderer :
         inputObj->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        const auto& materials = renderer->materials();
        if (materials.empty()) {
            engine::Log::Error(kNoMaterialError);
            // A renderer without materials is logged and passed over; the remaining renderers are
            // still coloured and recorded.
            continue;
        }
        for (const auto& material : materials) {
            if (!material) continue;
            // The team colour is written before it is read back, so the recorded value is the team
            // colour and not the one the material came with.
            if (material->HasProperty(kSubColor)) {
                material->SetColor(kSubColor, team);
                _teamColorList.push_back(material->GetColor(kSubColor));
            }
            // Material and original colour are pushed together, so the same index in both lists
            // means the same material. The flash and the restore rely on this pairing. Materials
            // without "_Color" never enter the list and so take no part in the flash.
            if (material->HasProperty(kColor)) {
                _materialList.push_back(material);
                _originColorList.push_back(material->GetColor(kColor));
            }
        }
    }
}

void ObjModelBase::RestoreMaterialColors() {
    const size_t n = std::min(_materialList.size(), _originColorList.size());
    for (size_t i = 0; i < n; ++i) _materialList[i]->SetColor(kColor, _originColorList[i]);
    // Team colours need an index of their own: it moves on only at materials that have
    // "_SubColor", while the loop visits every recorded material.
    size_t team = 0;
    for (const auto& material : _materialList) {
        if (team >= _teamColorList.size()) break;
        if (material->HasProperty(kSubColor)) material->SetColor(kSubColor, _teamColorList[team++]);
    }
}

// Advances the flash by one step. "_Color" moves by an increment from whatever the material shows
// now, while the team alpha is given as a finished value, so the caller computes it from the
// elapsed time.
void ObjModelBase::StepMaterialColors(float teamAlpha) {
    const size_t n = std::min(_materialList.size(), _colorDiffList.size());
    for (size_t i = 0; i < n; ++i) {
        engine::Material& material = *_materialList[i];
        material.SetColor(kColor, material.GetColor(kColor) + _colorDiffList[i] * kFlashStep);
    }
    // Without recorded team colours there is no alpha to flash: "_SubColor" stays as it is.
    if (_teamColorList.empty()) return;
    // The first recorded team colour serves for all materials; only its alpha is replaced.
    engine::Color team = _teamColorList.front();
    team.a = teamAlpha;
    for (const auto& material : _materialList)
        if (material->HasProperty(kSubColor)) material->SetColor(kSubColor, team);
}

// Fades the materials to red and the team alpha towards zero, then runs both back. The rates live
// in member lists that StepMaterialColors reads at each step, so they must be filled before a loop
// starts and two flashes of one unit must not run side by side.
engine::Routine ObjModelBase::MakeMaterialRoutine() {
    // Every flash starts from the recorded colours, so one that cuts another short starts clean.
    float t = 0;
    _colorDiffList.clear();
    _teamColorDiffList.clear();
    RestoreMaterialColors();
    for (const engine::Color& origin : _originColorList)
        _colorDiffList.push_back(Divided(Minus(engine::Color::red, origin), kFlashHalf));
    // The rate that takes the alpha to zero in one half: an alpha of 1 gives -1 / 0.025 = -40 per
    // second.
    for (const engine::Color& team : _teamColorList) _teamColorDiffList.push_back((0 - team.a) / kFlashHalf);
    const float a0 = _teamColorList.empty() ? 0.0f : _teamColorList.front().a;
    const float toRedAlphaStep = _teamColorDiffList.empty() ? 0.0f : _teamColorDiffList.front();

    // With a starting alpha of 1 the three steps show 1, 0.6 and 0.2.
    while (t <= kFlashHalf) {
        StepMaterialColors(a0 + toRedAlphaStep * t);
        t += kFlashStep;
        co_await engine::WaitSeconds{kFlashStep};
    }

    t = 0;
    _colorDiffList.clear();
    _teamColorDiffList.clear();
    // The way back is measured from the colours the materials show now, not by reversing the first
    // rates, because the fixed steps do not land exactly on red: three steps of 0.01 s cover 0.03
    // / 0.025 = 1.2 times the difference.
    const size_t n = std::min(_materialList.size(), _originColorList.size());
    for (size_t i = 0; i < n; ++i)
        _colorDiffList.push_back(
            Divided(Minus(_originColorList[i], _materialList[i]->GetColor(kColor)), kFlashHalf));
    for (size_t i = 0; i < _teamColorList.size(); ++i) _teamColorDiffList.push_back(a0 / kFlashHalf);
    const float backAlphaStep = _teamColorDiffList.empty() ? 0.0f : _teamColorDiffList.front();

    // Here the alpha climbs from zero: for a recorded alpha of 1 the steps show 0, 0.4 and 0.8.
    while (t <= kFlashHalf) {
        StepMaterialColors(backAlphaStep * t);
        t += kFlashStep;
        co_await engine::WaitSeconds{kFlashStep};
    }
    // The stepped values end near the recorded ones, not on them, so the exact colours are written
    // back at the end.
    RestoreMaterialColors();
}

// ---- animation requests ----

void ObjModelBase::PlayAanimation(EAnimState animState) {
    // Death is final: once it has been requested, each later request is dropped, a second Dead
    // included.
    if (CurrentAnimState == EAnimState::Dead) return;
    CurrentAnimState = animState;
    // An attack whose flag is still set is being cut short by this request, so the controller is
    // told that it ended before the new animation starts. This also happens when the new request
    // is another attack.
    if (GetAttackAnimState) {
        FSMController* owner = _fsmController.get();
        if (owner && owner->HasMessagePool())
            owner->ReceiveMessage(owner->GetMessage<AttackAnimEndMessage>());
    }
    switch (animState) {
        case EAnimState::Idle:
            Idle();
            break;
        case EAnimState::Move:
            Move();
            break;
        case EAnimState::Attack:
            Attack();
            break;
        case EAnimState::Hit:
            Hit();
            break;
        case EAnimState::Dead:
            Dead();
            break;
    }
}

// The flag is raised even without an animator; it is what makes the next PlayAanimation report the
// end of this attack.
void ObjModelBase::Attack() {
    GetAttackAnimState = true;
    if (engine::Animator* animator = _animator.get()) animator->SetTrigger(_attackAnimTrigger);
}

void ObjModelBase::Move() {
    if (engine::Animator* animator = _animator.get()) {
        // Clears requests that may still be pending, so that an older hit, attack or idle trigger
        // does not fire after the move has started. Attack and Hit clear nothing.
        animator->ResetTrigger(_hitAnimTrigger);
        animator->ResetTrigger(_attackAnimTrigger);
        animator->ResetTrigger(_idleAnimTrigger);
        animator->SetTrigger(_moveAnimTrigger);
    }
    GetMovaeAnimState = true;
}

void ObjModelBase::Idle() {
    if (engine::Animator* animator = _animator.get()) {
        animator->ResetTrigger(_moveAnimTrigger);
        animator->ResetTrigger(_hitAnimTrigger);
        animator->ResetTrigger(_attackAnimTrigger);
        animator->SetTrigger(_idleAnimTrigger);
    }
}

void ObjModelBase::Hit() {
    if (engine::Animator* animator = _animator.get()) animator->SetTrigger(_hitAnimTrigger);
}

void ObjModelBase::Dead() {
    // The agent is switched off whether or not there is an animator, so navigation no longer moves
    // a dead unit.
    if (engine::NavAgent* agent = _navMeshAgent.get()) agent->SetEnabled(false);
    if (engine::Animator* animator = _animator.get()) {
        animator->ResetTrigger(_hitAnimTrigger);
        animator->ResetTrigger(_attackAnimTrigger);
        animator->ResetTrigger(_moveAnimTrigger);
        animator->ResetTrigger(_idleAnimTrigger);
        animator->SetTrigger(_deadAnimTrigger);
    }
}

// ---- effects ----

void ObjModelBase::ShowHitEffect(EHitEffect hitEnum) {
    // These kinds have no object of their own: they share the normal hit's object and routine slot.
    if (hitEnum == EHitEffect::ArrowHit || hitEnum == EHitEffect::ElectronicFieldHit ||
        hitEnum == EHitEffect::FXHit)
        hitEnum = EHitEffect::NormalHit;

    engine::ParticleSystem* effect = nullptr;
    // An entry whose object was destroyed is made again.
    if (auto it = _hitDic.find(hitEnum); it != _hitDic.end()) effect = it->second.get();
    // Hit objects are made at the first hit of their kind and reused from then on.
    if (!effect) {
        engine::GameObject* go =
            ResourceLoader::CreateFromPath(std::string(kHitObjectFolder) + EnumName(hitEnum));
        if (!go) {
            engine::Log::Error(kHitPathError);
            return;
        }
        effect = go->GetComponentInChildren<engine::ParticleSystem>(true);
        if (!effect) {
            // Removed rather than left at the scene root.
            engine::Log::Error(kEffectNotMadeError);
            engine::Destroy(go);
            return;
        }
        // Without a shot target position the effect hangs on the model itself. The parent is
        // chosen only at creation, so FindShotTargetPosition has to run before the first hit to
        // have an influence.
        AttachAtOrigin(go, ShotTargetPosition ? ShotTargetPosition.get() : GameModel.get());
        // Stored only after every check has passed, so a failed creation leaves no usable entry
        // and the next hit of this kind tries again.
        _hitDic[hitEnum] = effect;
    }
    // A repeated hit may find the effect still playing; it is stopped before the controller is
    // handed the routine that plays it from the start.
    effect->Stop();
    if (FSMController* owner = _fsmController.get())
        owner->HitFXRoutineDelegater(&FXPlayRoutine, effect, hitEnum);
}

void ObjModelBase::ShowFireFX() {
    // A unit shooting from its own object has no fire effect.
    engine::ParticleSystem* effect = _fireFX.get();
    FSMController* owner = _fsmController.get();
    if (effect && owner) owner->AttackFXRoutineDelegater(&FXPlayRoutine, effect);
}

// Plays an effect once and hides it again. It holds a Ref rather than a plain pointer because the
// effect can be destroyed between two frames; the reference is therefore tested again after each
// wait.
engine::Routine ObjModelBase::FXPlayRoutine(engine::Ref<engine::ParticleSystem> particle) {
    if (!particle) co_return;
    // Switching the object off and on again makes an object that is still active from an earlier
    // run start afresh.
    particle->gameObject()->SetActive(false);
    particle->gameObject()->SetActive(true);
    particle->Play();
    while (particle && particle->isPlaying()) co_await engine::WaitEndOfFrame{};
    if (particle) particle->gameObject()->SetActive(false);
}

void ObjModelBase::TurnOnAttackEffect() {
    if (engine::GameObject* effect = _attackEffect.get()) effect->SetActive(true);
}

void ObjModelBase::TurnOffAttackEffect() {
    if (engine::GameObject* effect = _attackEffect.get()) effect->SetActive(false);
}

// ---- set-up searches and effect objects ----

void ObjModelBase::FindShotPosition(engine::GameObject* sourceObj) {
    ForEachNamedDescendant(sourceObj, kShotPositionName, [this](engine::GameObject* found) {
        // The position is recorded before the effect is made, so a failed effect still leaves the
        // unit with a place to shoot from. If several children match, each gets its own effect,
        // but only the last position and the last effect made are remembered.
        ShotPosition = found;
        const CreatedEffect fx = CreateEffect(kFireFXPath, kEffectNotMadeError);
        if (!fx.particle) return;
        _fireFX = fx.particle;
        AttachAtOrigin(fx.object, found);
        // Hidden until FXPlayRoutine switches it on. That routine toggles the particle's own
        // object, so the same object has to be switched off here.
        fx.particle->gameObject()->SetActive(false);
    });
}

void ObjModelBase::FindShotTargetPosition(engine::GameObject* sourceObj) {
    ForEachNamedDescendant(sourceObj, kShotTargetPositionName, [this](engine::GameObject* found) {
        ShotTargetPosition = found;
        const CreatedEffect fx = CreateEffect(kHitFXPath, kEffectNotMadeError);
        if (!fx.particle) return;
        _hitFX = fx.particle;
        AttachAtOrigin(fx.object, found);
        fx.particle->gameObject()->SetActive(false);
    });
}

// Tests the given object itself before its children and does not look below a match. Each tagged
// object found is hidden, but only the last one is remembered, and that is the one
// TurnOnAttackEffect shows.
void ObjModelBase::FindAttackEffect(engine::GameObject* sourceObj) {
    if (!sourceObj) return;
    if (sourceObj->CompareTag(kAttackEffectTag)) {
        _attackEffect = sourceObj;
        sourceObj->SetActive(false);
        return;
    }
    for (engine::Transform* child : sourceObj->transform()->children()) FindAttackEffect(child->gameObject());
}

void ObjModelBase::MakeAndAttachDeathEffect() {
    const CreatedEffect fx = CreateEffect(kDeathFXPath, kDeathEffectNotMadeError);
    if (!fx.particle) return;
    _deathFX = fx.particle;
    // GameModel has to be set by now; otherwise the effect is hidden but attached to nothing.
    AttachAtOrigin(fx.object, GameModel.get());
    fx.particle->gameObject()->SetActive(false);
    fx.particle->Stop();
}

void ObjModelBase::InitInGameUI() {
    // Cleared first, so a failed set-up leaves no pointer to an earlier display.
    inGameStatusControllUI = nullptr;
    engine::GameObject* go = ResourceLoader::CreateFromPath(kCharUIPath);
    InGameCharUI* display = go ? go->GetComponent<InGameCharUI>() : nullptr;
    const std::string owner = GameModel ? GameModel->name() : std::string("?");
    if (!display) {
        // The unit fights on without a display; its users skip it.
        engine::Log::Error("{0}: \"{1}\" gave no InGameCharUI; the unit has no display", owner, kCharUIPath);
        if (go) engine::Destroy(go);
        return;
    }
    inGameStatusControllUI = display;
    // Without a controller the display is set up as for the Player camp.
    const ECampSort camp = _fsmController ? _fsmController->ObjDataBaseProperty.CampSort : ECampSort::Player;
    display->Init(FieldInfoForTest::Instance()->InGameUICanvas.get(), GameModel.get(), camp);
    display->Show();
}

// ---- animator state behaviours ----

void AttackAnimStateMachine::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    // Sends the same message PlayAanimation sends for an interrupted attack, this time because the
    // animator left the state. The controller is looked up on the animator's own object, so both
    // components must sit together.
    _fsmController = animator ? animator->GetComponent<FSMController>() : nullptr;
    FSMController* owner = _fsmController.get();
    if (owner && owner->HasMessagePool()) owner->ReceiveMessage(owner->GetMessage<AttackAnimEndMessage>());
}

void HitAnimStateMachine::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    // Asks for the character controller in particular: an object with another kind of controller
    // gets no message when its hit animation ends.
    CharacterFSMController* owner = animator ? animator->GetComponent<CharacterFSMController>() : nullptr;
    if (owner && owner->HasMessagePool())
        owner->ReceiveMessage(owner->GetMessage<HitAnimEndMessageForAttackAnimSave>());
}

}  // namespace BattleGame
