#pragma once
// The statue summary: how many statues are on of the allowed number, and the summed buff of each
// kind. Follows the save record every frame.
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class StatueInfoPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> totalStatueCountInfoText;
    engine::Ref<engine::Text> totalDefenceValueText;
    engine::Ref<engine::Text> totalDamageValueText;
    engine::Ref<engine::Text> totalAttackSpeedValueText;
    engine::Ref<engine::Text> totalMovementSpeedValueText;

    void Refresh();

    void OnStart() override;
    void OnFrame() override;

private:
    struct Seen {
        int count = -1;
        float reduce = 0, damage = 0, attackSpeed = 0, movementSpeed = 0;
        bool operator==(const Seen&) const = default;
    };
    static Seen Current();
    engine::Subscription maxCount_;
    Seen seen_;
};

}  // namespace BattleGame
