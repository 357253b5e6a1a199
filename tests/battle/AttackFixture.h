#pragma once
// Attacks and skill effects on the packaged content: real templates and rows from the battle
// fixture, the attacker with its real states, and targets that stand still in stand-in states
// which write down what reaches them (their hit sub-state takes the damage, so kills happen).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "app/SoundController.h"
#include "battle/combat/PooledObjects.h"
#include "battle/combat/SkillEffect.h"
#include "battle/fsm/AttackState.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/audio/Audio.h"

namespace attack_test {

using namespace BattleGame;
using engine::Vector3;
using Lines = std::vector<std::string>;

inline std::string NameOf(const FSMController* unit) {
    return unit ? unit->name() : std::string("none");
}

// A hit as its receiver saw it.
struct HitRecord {
    std::string target;
    float damage = 0;
    std::string attacker;
    bool knockBack = false;
    bool hitMotion = false;
    std::string sound;
    const Skill* skill = nullptr;
};

struct Seen {
    // "<unit>:<what>" in arrival order: "hit", "status <kind> -> <target>", "order -> <target>"
    // (" by commander"), "type <n>".
    Lines events;
    std::vector<HitRecord> hits;
    // Runs as a hit arrives, before the damage is taken.
    std::function<void(FSMController* target)> onHit;
};

// A state that does nothing by itself. In the hit slot it takes each hit's damage (dead at 0 hp);
// elsewhere it notes what arrives and hands it on to the sub-state, as every state does.
class StandIn : public StateBase {
public:
    StandIn(FSMController* owner, bool hitSlot, Seen* seen) : StateBase(owner), hitSlot_(hitSlot), seen_(seen) {}
    int OnStateEnter() override { return -1; }
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override {
        const std::string who = _fsmController->name() + ":";
        if (hitSlot_) {
            if (message.MessageType != EMessageType::HitMessage) return;
            const auto& hit = static_cast<const HitMessage&>(message);
            seen_->events.push_back(who + "hit");
            seen_->hits.push_back({_fsmController->name(), hit.HitDamage, NameOf(hit.AttackerFSM.get()),
                                   hit.KnockBackInvokeFlag, hit.HitMotionInvokeFlag, hit.HitSoundTid,
                                   hit.AttachedSkill.get()});
            if (seen_->onHit) seen_->onHit(_fsmController);
            ObjDataBase& data = *_objDataBase;
            data.CurrentHP -= hit.HitDamage;
            if (data.CurrentHP <= 0) data.DeadFlag = true;
            return;
        }
        if (message.MessageType == EMessageType::StatusControllMessage) {
            const auto& status = static_cast<const StatusControllMessage&>(message);
            seen_->events.push_back(who + "status " + EnumName(status.Skill->StatusControl) + " -> " +
                                    NameOf(status.NewTargetForTargetChange.get()));
        } else if (message.MessageType == EMessageType::TargetChangeMessage) {
            const auto& order = static_cast<const TargetChangeMessage&>(message);
            seen_->events.push_back(who + "order -> " + NameOf(order.NewTarget.get()) +
                                    (order.MessageFromCommanderFlag ? " by commander" : ""));
        } else if (message.MessageType != EMessageType::HitMessage) {
            seen_->events.push_back(who + "type " + std::to_string(static_cast<int>(message.MessageType)));
        }
        StateBase::ReceiveMessageFromFSMController(message);
    }

private:
    bool hitSlot_;
    Seen* seen_;
};

class AttackFixture : public battle_test::BattleFixture {
protected:
    // Unit-table ids of the packaged rows.
    static constexpr int kSwordsman = 1, kGuardian = 3, kSpearman = 5, kGunner = 8, kStormMage = 10,
                         kAssassin = 11, kIllusionist = 12, kWitchHunter = 13, kPriestess = 14, kWarlord = 15,
                         kPaladin = 16, kSkeleton = 101;

    // The unit keeps its data and sensing but stands still: its states note what reaches them.
    void Stand(CharacterFSMController* unit) {
        unit->SubState = nullptr;
        for (auto& [id, state] : unit->_stateInstanceList)
            state = std::make_unique<StandIn>(unit, id == EState::Hit, &seen);
        unit->_currentState = unit->GetState(unit->EnumOFCurrentState);
    }
    void StandAll(const std::vector<CharacterFSMController*>& units) {
        for (CharacterFSMController* unit : units) Stand(unit);
    }

    static AttackState* Attack(CharacterFSMController* unit) {
        return static_cast<AttackState*>(unit->GetState(EState::Attack));
    }
    static void Engage(CharacterFSMController* unit, FSMController* target) {
        auto& go = unit->GetMessage<GoToAttackMessage>();
        go.LaterInit(target);
        unit->ReceiveMessage(go);
    }
    // The attack skill of a unit (its first skill, active in the Attack state).
    static Skill& AttackSkill(CharacterFSMController* unit) {
        const std::vector<SkillPtr>& skills = Attack(unit)->SkillActivatOnState();
        EXPECT_FALSE(skills.empty()) << unit->name();
        return *skills.front();
    }
    static std::vector<std::string> Names(const std::vector<FSMController*>& units) {
        std::vector<std::string> out;
        for (FSMController* unit : units) out.push_back(NameOf(unit));
        return out;
    }
    static std::vector<std::string> SetOf(CharacterFSMController* unit) {
        return Names(Attack(unit)->AttackTargetList().Alive());
    }
    static std::vector<std::string> CandidatesOf(CharacterFSMController* unit) {
        return Names(unit->ObjDataBaseProperty.TargetCandidateList.Alive());
    }
    Lines TakeEvents() { return std::exchange(seen.events, {}); }
    std::vector<HitRecord> TakeHits() { return std::exchange(seen.hits, {}); }

    // A sound controller with an effect source, so played effects can be counted.
    static SoundController* Sounds() {
        engine::GameObject* go = engine::GameObject::Create("Sound");
        auto* bgm = go->AddComponent<engine::AudioSource>();
        auto* fx = go->AddComponent<engine::AudioSource>();
        auto* sound = go->AddComponent<SoundController>();
        sound->bgmAudioSource = bgm;
        sound->effectAudioSource = fx;
        return SoundController::Instance();
    }

    Seen seen;
};

}  // namespace attack_test
