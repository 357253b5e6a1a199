#pragma once
// The terms consent panel: the terms of service and the privacy policy must be accepted before
// the first platform login; night-time push notices are optional. The answers are stored in two
// preferences.
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class NembraTerms : public engine::Behaviour {
public:
    static constexpr std::string_view kIsReadKey = "nembra_term_is_read";
    static constexpr std::string_view kDisableNightPushKey = "nembra_term_disable_night_push";

    using OnTermsCompletedEvent = engine::Event<bool>;

    std::string serviceLinkUrl;
    std::string privateLinkUrl;
    engine::Ref<engine::Toggle> serviceTermToggle;
    engine::Ref<engine::Toggle> privateTermToggle;
    engine::Ref<engine::Toggle> nightTermToggle;
    engine::Ref<engine::Button> serviceLinkButton;
    engine::Ref<engine::Button> privateLinkButton;
    engine::Ref<engine::Button> allAgreeStartButton;
    engine::Ref<engine::Button> startButton;
    engine::Ref<engine::GameObject> disabledStartButton;
    engine::Ref<engine::GameObject> popupRoot;
    engine::Ref<engine::Text> popupText;
    engine::Ref<engine::Button> popupButton;
    // Raised on completion; true when night-time push was accepted.
    OnTermsCompletedEvent onTermComplete;

    static bool IsRead();
    static bool IsDisabledNightPush();

    // Stores the answers and closes the panel; refused while a required toggle is off.
    void CompleteTerm();
    void ClearTerm();
    void UpdateInfo();

    std::string serviceTermCheckText() const;
    std::string serviceTermUnCheckText() const;

    void OnActivated() override;
    void OnDeactivated() override;

private:
    bool RequiredTermsOn() const;
    void ShowPopup(const std::string& text, std::function<void()> onOk);
    void OpenLink(const std::string& url, std::string_view what);
    std::vector<engine::Subscription> listeners_;
};

}  // namespace BattleGame
