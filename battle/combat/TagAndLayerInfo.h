#pragma once
// The battle's tag and layer numbers; resources/ProjectSettings.json gives them the same meaning.
#include <map>
#include <string>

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
};

}  // namespace BattleGame
