#include "app/LanguageItemPresenter.h"

#include "engine/Log.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

void LanguageItemPresenter::OnStart() {
    if (engine::Text* label = text.get()) label->SetText(Localization::GetText(stringId, language));
    engine::Toggle* toggle = GetComponent<engine::Toggle>();
    if (!toggle) {
        engine::Log::Warning("LanguageItemPresenter, no toggle on \"{0}\"", name());
        return;
    }
    // Showing the current choice is not a choice of its own.
    toggle->SetIsOnWithoutNotify(language == Localization::gameLanguage().value());
    // Switching off chooses nothing: the group's next choice does.
    toggle->onValueChanged
        .Subscribe([this](bool on) {
            if (on) Localization::ChangeLanguage(language);
        })
        .AddTo(this);
}

}  // namespace BattleGame
