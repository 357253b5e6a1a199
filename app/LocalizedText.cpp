#include "app/LocalizedText.h"

#include "app/Localization.h"
#include "engine/Watch.h"
#include "engine/ui/Text.h"

namespace BattleGame {

void LocalizedText::SetText(std::string_view id) {
    stringId = std::string(id);
    Refresh();
}

void LocalizedText::SubscribeAll() {
    for (LocalizedText* t : engine::FindObjectsOfType<LocalizedText>(true)) t->Refresh();
}

void LocalizedText::OnStart() {
    // Read each frame, so a language change reaches the text in the frame after it happens.
    engine::Watch<ELanguage>(
        this, [] { return Localization::gameLanguage().value(); }, [this](const ELanguage&) { Refresh(); });
}

void LocalizedText::Refresh() {
    if (auto* text = GetComponent<engine::Text>()) text->SetText(Localization::GetText(stringId));
}

}  // namespace BattleGame
