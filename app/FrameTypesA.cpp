/*
 * Publishes a group of components to the type registry under string names and connects the rules'
 * popup and text interfaces to the real panels and the localisation. Each component entry pairs a
 * name with a member pointer, so data that knows only the strings can reach the C++ fields and
 * methods. The two service adapters hold no state and are handed over once the types are
 * registered.
 */
#include "app/FrameTypes.h"
#include "app/GamePopup.h"
#include "app/Localization.h"
#include "app/LocalizedText.h"
#include "app/SoundController.h"
#include "app/TweenGroup.h"
#include "app/data/RuleServices.h"
#include "engine/TypeRegistry.h"

namespace BattleGame {

namespace {
// The rules' refusals go to the real confirm panel, in the display language.
class PanelPopupService final : public IPopupService {
public:
    // The panel is looked up afresh on each call. If it is missing, the chain runs on the inert
    // popup and shows nothing. If it is already open, title and text are replaced but Open()
    // returns early, so the panel keeps its current handlers.
    void OpenConfirm(std::string_view title, std::string_view text) override {
        GamePopup::Popup_Confirm().SetTitle(title).SetText(text).Open();
    }
};
class LocalizedTextService final : public ITextService {
public:
    std::string GetText(std::string_view id) override { return Localization::GetText(id); }
};
// Kept at namespace scope because the setters receive their addresses, which must stay valid after
// registration has returned.
PanelPopupService gPanelPopup;
LocalizedTextService gLocalizedText;
}  // namespace

void RegisterFrameATypes() {
    using engine::TypeRegistry;
    // The numbers repeat the values of ELanguage and must change together with them; a stale pair
    // would make a name such as "Thai" stand for another language.
    TypeRegistry::Enum<ELanguage>({{"Korean", 0},
                                   {"Japanese", 1},
                                   {"English", 2},
                                   {"French", 3},
                                   {"Italian", 4},
                                   {"German", 5},
                                   {"Spanish", 6},
                                   {"ChineseSimplified", 7},
                                   {"ChineseTraditional", 8},
                                   {"Indonesian", 9},
                                   {"Portuguese", 10},
                                   {"Russian", 11},
                                   {"Thai", 12},
                                   {"Turkish", 13},
                                   {"Arabic", 14},
                                   {"None", 15}});
    TypeRegistry::Component<TweenGroup>("BattleGame.TweenGroup")
        .Field("id", &TweenGroup::id)
        .Method("Play", &TweenGroup::Play)
        .Method("PlayBackwards", &TweenGroup::PlayBackwards);
    TypeRegistry::Component<DelayedDestroy>("BattleGame.DelayedDestroy")
        .Field("delay", &DelayedDestroy::delay);
    // The strings are what data refers to, so "calcelButton" has to keep its spelling here even if
    // the member is renamed.
    TypeRegistry::Component<GamePopup>("BattleGame.GamePopup")
        .Field("title", &GamePopup::title)
        .Field("text", &GamePopup::text)
        .Field("okButton", &GamePopup::okButton)
        .Field("calcelButton", &GamePopup::calcelButton)
        .Field("indicator", &GamePopup::indicator)
        .Method("OnClickOk", &GamePopup::OnClickOk)
        .Method("OnClickCancel", &GamePopup::OnClickCancel)
        .Method("Close", &GamePopup::Close);
    TypeRegistry::Component<LocalizedText>("BattleGame.LocalizedText")
        .Field("stringId", &LocalizedText::stringId);
    TypeRegistry::Component<SoundController>("BattleGame.SoundController")
        .Field("wakeOnInstance", &SoundController::wakeOnInstance)
        .Field("bgmAudioSource", &SoundController::bgmAudioSource)
        .Field("effectAudioSource", &SoundController::effectAudioSource);
    TypeRegistry::Component<BGMPlayer>("BattleGame.BGMPlayer")
        .Field("audioClip", &BGMPlayer::audioClip)
        .Field("volume", &BGMPlayer::volume)
        .Field("pitch", &BGMPlayer::pitch);
    TypeRegistry::Component<PlaySound>("BattleGame.PlaySound").Field("id", &PlaySound::id);

    SetPopupService(&gPanelPopup);
    SetTextService(&gLocalizedText);
}

}  // namespace BattleGame
