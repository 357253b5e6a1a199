/*
 * Runs a consent panel with two required toggles and an optional night push toggle, and stores the
 * result in preferences that the static queries read back. OnActivated wires the controls; a
 * change of a required toggle leads to UpdateInfo, which decides whether the start button can be
 * pressed. Both start routes end in CompleteTerm, which checks the required toggles again, saves,
 * raises onTermComplete and hides the panel. OnDeactivated drops the subscriptions, so that a
 * later activation does not react twice to one click.
 */
#include "app/NembraTerms.h"

#include <ctime>

#include "app/Localization.h"
#include "app/PublicMethod.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace BattleGame {

namespace {
std::string TodayText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y.%m.%d", &local);
    return buf;
}
}  // namespace

bool NembraTerms::IsRead() {
    return engine::Prefs::GetInt(std::string(kIsReadKey), 0) == 1;
}

// A missing preference reads as 0, so this returns false until a refusal has been stored.
bool NembraTerms::IsDisabledNightPush() {
    return engine::Prefs::GetInt(std::string(kDisableNightPushKey), 0) == 1;
}

std::string NembraTerms::serviceTermCheckText() const {
    return engine::Format(Localization::GetText("Contact_Popup_AdAgree"),
                          Localization::GetText("Contact_Popup_GameTitle"), TodayText());
}

std::string NembraTerms::serviceTermUnCheckText() const {
    return engine::Format(Localization::GetText("Contact_Popup_AdDisAgree"),
                          Localization::GetText("Contact_Popup_GameTitle"), TodayText());
}

// A toggle reference that is not set counts as not accepted, so a panel lacking either required
// toggle cannot be completed.
bool NembraTerms::RequiredTermsOn() const {
    return serviceTermToggle && serviceTermToggle->isOn() && privateTermToggle && privateTermToggle->isOn();
}

void NembraTerms::UpdateInfo() {
    const bool ready = RequiredTermsOn();
    PublicMethod::SetActive(disabledStartButton.get(), !ready);
    if (engine::Button* start = startButton.get()) start->interactable = ready;
}

void NembraTerms::CompleteTerm() {
    // Without both required answers there is no consent to store.
    if (!RequiredTermsOn()) {
        engine::Log::Warning("NembraTerms, CompleteTerm refused: the terms of service and the privacy policy must both be accepted");
        UpdateInfo();
        return;
    }
    const bool nightPush = nightTermToggle && nightTermToggle->isOn();
    // The preference holds the refusal, not the consent: toggle on writes 0, toggle off or missing
    // writes 1. Both preferences are written before onTermComplete, so a listener that calls
    // IsRead already sees the new state.
    engine::Prefs::SetInt(std::string(kDisableNightPushKey), nightPush ? 0 : 1);
    engine::Prefs::SetInt(std::string(kIsReadKey), 1);
    engine::Log::Info("NembraTerms, CompleteTerm, nightPush:{0}", nightPush);
    onTermComplete.Invoke(nightPush);
    PublicMethod::SetActive(gameObject(), false);
}

// Resets the read flag alone; the stored night push answer stays as it was.
void NembraTerms::ClearTerm() {
    engine::Prefs::SetInt(std::string(kIsReadKey), 0);
}

void NembraTerms::ShowPopup(const std::string& text, std::function<void()> onOk) {
    if (engine::Text* t = popupText.get()) t->SetText(text);
    if (engine::Button* ok = popupButton.get()) {
        // One button serves every popup, so the previous action must go first; otherwise a press
        // would also run what an earlier popup had attached.
        ok->onClick.RemoveAllListeners();
        ok->onClick.AddListener(std::move(onOk));
    }
    PublicMethod::SetActive(popupRoot.get(), true);
}

void NembraTerms::OpenLink(const std::string& url, std::string_view what) {
    if (url.empty()) {
        engine::Log::Warning("NembraTerms, no {0} link yet; nothing is opened", what);
        return;
    }
    engine::Application::OpenURL(url);
}

void NembraTerms::OnActivated() {
    engine::Ref<NembraTerms> self(this);
    auto hidePopup = [self] {
        if (self) PublicMethod::SetActive(self->popupRoot.get(), false);
    };
    if (engine::Toggle* t = serviceTermToggle.get())
        listeners_.push_back(t->onValueChanged.Subscribe([self, hidePopup](bool on) {
            if (!self) return;
            self->ShowPopup(on ? self->serviceTermCheckText() : self->serviceTermUnCheckText(), hidePopup);
            self->UpdateInfo();
        }));
    if (engine::Toggle* t = privateTermToggle.get())
        listeners_.push_back(t->onValueChanged.Subscribe([self](bool) {
            if (self) self->UpdateInfo();
        }));
    if (engine::Button* b = serviceLinkButton.get())
        listeners_.push_back(b->onClick.Subscribe([self] {
            if (self) self->OpenLink(self->serviceLinkUrl, "terms of service");
        }));
    if (engine::Button* b = privateLinkButton.get())
        listeners_.push_back(b->onClick.Subscribe([self] {
            if (self) self->OpenLink(self->privateLinkUrl, "privacy policy");
        }));
    if (engine::Button* b = allAgreeStartButton.get())
        listeners_.push_back(b->onClick.Subscribe([self] {
            if (!self) return;
            // Accepting everything switches every toggle on, so the consent below is complete.
            if (engine::Toggle* t = self->serviceTermToggle.get()) t->SetIsOn(true);
            if (engine::Toggle* t = self->privateTermToggle.get()) t->SetIsOn(true);
            if (engine::Toggle* t = self->nightTermToggle.get()) t->SetIsOn(true);
            // This must follow the toggle changes: the service toggle's own listener also calls
            // ShowPopup, and the later call decides what the button does. In the reverse order a
            // press could merely hide the popup without reaching CompleteTerm.
            self->ShowPopup(self->serviceTermCheckText(), [self] {
                if (!self) return;
                PublicMethod::SetActive(self->popupRoot.get(), false);
                self->CompleteTerm();
            });
        }));
    if (engine::Button* b = startButton.get())
        listeners_.push_back(b->onClick.Subscribe([self] {
            if (self) self->CompleteTerm();
        }));
    UpdateInfo();
}

void NembraTerms::OnDeactivated() {
    for (auto& s : listeners_) s.Dispose();
    listeners_.clear();
}

}  // namespace BattleGame
