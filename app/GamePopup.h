#pragma once
// The modal message panels under the root object: confirm (OK), yes/no (OK, Cancel) and notify
// (closes by itself). Set one up by chained calls; opening plays its tween group forwards,
// closing plays it backwards and deactivates the panel at the end.
#include <functional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class TweenGroup;

class GamePopup : public engine::Behaviour {
public:
    static constexpr std::string_view kConfirmPath = "/AppMain/PopupCanvas/GamePopup/GamePopupPanel_Confirm";
    static constexpr std::string_view kYesNoPath = "/AppMain/PopupCanvas/GamePopup/GamePopupPanel_YesNo";
    static constexpr std::string_view kNotifyPath = "/AppMain/PopupCanvas/GamePopup/GamePopupPanel_Notify";

    std::function<void()> onOk;
    std::function<void()> onCancel;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> calcelButton;
    engine::Ref<engine::GameObject> indicator;
    bool isOpen = false;
    engine::Ref<TweenGroup> tweenGroup;

    // Looked up by path on every call. A missing panel logs an error and gives an inert popup
    // whose calls do nothing.
    static GamePopup& Popup_Confirm();
    static GamePopup& Popup_YesNo();
    static GamePopup& Popup_Notify();
    // Shows `text` on the notify panel and closes it `delay` seconds later; nothing without it.
    static void Popup_Notify(std::string_view message, float delay);

    GamePopup& SetText(std::string_view value);
    GamePopup& SetTitle(std::string_view value);
    GamePopup& Open();
    GamePopup& OnOkSubscribe(std::function<void()> action);
    GamePopup& OnCancelSubscribe(std::function<void()> action);
    void Close(float delay);
    void SetIndicator(engine::GameObject* go);

    void OnClickOk();
    void OnClickCancel();

    void OnCreated() override;

private:
    static GamePopup* Lookup(std::string_view path);
    static GamePopup& LookupOrInert(std::string_view path);
    bool inert() const { return gameObject() == nullptr; }
};

}  // namespace BattleGame
