#pragma once
// A difficulty tab of the stage map: selected mark, lock mark, and on click either the refusal
// popup (locked) or the switch to its difficulty from chapter 1's first stage.
#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

class ButtonStageDifficulty : public engine::Behaviour {
public:
    StageDifficulty difficulty = StageDifficulty::Normal;
    engine::Ref<engine::GameObject> selectedObject;
    engine::Ref<engine::GameObject> lockObject;  // optional
    engine::Ref<engine::Button> button;          // the button of this object, taken at start

    void OnClick();

    void OnStart() override;

private:
    engine::Subscription click_;
};

}  // namespace BattleGame
