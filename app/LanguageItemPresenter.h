#pragma once
// One language choice of the settings screen, on an object with a toggle: the toggle shows
// whether its language is the display language, switching it on chooses that language, and the
// label shows the language's name in that language itself.
#include <string>

#include "app/Localization.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class LanguageItemPresenter : public engine::Behaviour {
public:
    ELanguage language = ELanguage::None;
    std::string stringId;  // text id of the language's name
    engine::Ref<engine::Text> text;

    void OnStart() override;
};

}  // namespace BattleGame
