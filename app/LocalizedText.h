#pragma once
// A UI text that shows the localised text of a fixed id and follows language changes.
#include <string>
#include <string_view>

#include "engine/GameObject.h"

namespace BattleGame {

class LocalizedText : public engine::Behaviour {
public:
    std::string stringId;

    // Stores the id and shows its text at once when the object has a UI text.
    void SetText(std::string_view id);
    // Refreshes every localised text on an active object of the loaded scenes now.
    static void SubscribeAll();

    void OnStart() override;

private:
    void Refresh();
};

}  // namespace BattleGame
