#pragma once
// The battle's tag and layer numbers; resources/ProjectSettings.json gives them the same meaning.
#include <map>
#include <string>

#include "battle/units/UnitEnums.h"
#include "engine/physics/Physics.h"

namespace BattleGame {

enum class EHashTag : int { Soldier = 0 };

struct TagAndLayerInfo {
    static constexpr const char* UnitTag = "Soldier";
    static constexpr int ThrowbleObjLayer = 12;
    static constexpr int UnitObjLayer = 10;
    static constexpr int PlayerUnitObjLayer = 13;
    static constexpr int EnemyUnitObjLayer = 14;
    static constexpr int MeshColliderLayer = 16;
    static constexpr int PlayerFuselageLayer = 17;
    static constexpr int EnemyFuselageLayer = 18;
    static constexpr int AttackInTriggerLayer = 19;
    static constexpr int AttackOutTriggerLayer = 20;
    static constexpr int Map = 21;
    static constexpr int AttackEffect = 9;
    static constexpr int UnitHash = 0;
    static constexpr int Default = 0;
    static inline std::map<std::string, EHashTag> TagHash;
    static void Init() {
        TagHash.clear();
        TagHash.emplace("Soldier", EHashTag::Soldier);
    }
    static bool IsFuselageLayer(int layer) { return layer == PlayerFuselageLayer || layer == EnemyFuselageLayer; }
    // The line of fire sees walls, ground and the other camp's fuselages; not projectiles, unit
    // bodies, the own camp's fuselages or the attack spheres (zone volumes share the release layer).
    static int LineOfFireMask(ECampSort camp) {
        const int ownFuselage = camp == ECampSort::Player ? PlayerFuselageLayer : EnemyFuselageLayer;
        const int excluded = (1 << ThrowbleObjLayer) | (1 << PlayerUnitObjLayer) | (1 << EnemyUnitObjLayer) |
                             (1 << ownFuselage) | (1 << AttackInTriggerLayer) | (1 << AttackOutTriggerLayer);
        return engine::Physics::AllLayers & ~excluded;
    }
};

}  // namespace BattleGame
