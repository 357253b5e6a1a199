/*
 * Finds the popup panels by path, fills them in and runs their open and close cycle. Open()
 * activates the panel and plays its tween group; Close() ends the open state at once but leaves
 * the hiding to a named timer, which a new Open() cancels. The isOpen flag guards both directions.
 * Handlers last for one opening: Close() drops them, so callers subscribe again each time.
 */
#include "app/GamePopup.h"

#include <string>

#include "app/PublicMethod.h"
#include "app/TweenGroup.h"
#include "engine/Log.h"

namespace BattleGame {

namespace {
constexpr const char* kCloseTimer = "GamePopup.Close";
}  // namespace

GamePopup* GamePopup::Lookup(std::string_view path) {
    return PublicMethod::FindObjectOfType<GamePopup>(path);
}

GamePopup& GamePopup::LookupOrInert(std::string_view path) {
    if (GamePopup* p = Lookup(path)) return *p;
    engine::Log::Error("GamePopup, panel not found: {0}", path);
    // Detached from any object: every call on it is a no-op.
    static GamePopup inertPopup;
    // Failed lookups share this one object and its handlers are public, so anything a caller
    // assigned directly is cleared before the next caller gets it.
    inertPopup.onOk = nullptr;
    inertPopup.onCancel = nullptr;
    return inertPopup;
}

GamePopup& GamePopup::Popup_Confirm() {
    return LookupOrInert(kConfirmPath);
}
GamePopup& GamePopup::Popup_YesNo() {
    return LookupOrInert(kYesNoPath);
}
GamePopup& GamePopup::Popup_Notify() {
    return LookupOrInert(kNotifyPath);
}

void GamePopup::Popup_Notify(std::string_view message, float delay) {
    GamePopup* popup = Lookup(kNotifyPath);
    if (!popup) return;
    popup->SetText(message).Open();
    // Close() resets isOpen at once, so a further notice can take over. With one at 0 s and
    // another at 1 s, both with a delay of 2, the second Open() cancels the first timer and the
    // panel starts closing at 3 s, not 2.
    popup->Close(delay);
}

GamePopup& GamePopup::SetText(std::string_view value) {
    if (engine::Text* t = text.get()) t->SetText(std::string(value));
    return *this;
}

GamePopup& GamePopup::SetTitle(std::string_view value) {
    if (engine::Text* t = title.get()) t->SetText(std::string(value));
    return *this;
}

GamePopup& GamePopup::Open() {
    if (inert() || isOpen) return *this;
    engine::Log::Info("GamePopup, Open(), StackTrace:{0}", engine::CallStack(1));  // from Open's caller
    // A close still waiting on its timer must not hide the panel just opened.
    CancelInvoke(kCloseTimer);
    isOpen = true;
    PublicMethod::SetActive(gameObject(), true);  // runs the creation step on a first open
    // Read only after the activation, because OnCreated() fills tweenGroup on a first open.
    if (TweenGroup* group = tweenGroup.get()) group->Play();
    return *this;
}

GamePopup& GamePopup::OnOkSubscribe(std::function<void()> action) {
    if (!inert()) onOk = std::move(action);
    return *this;
}

GamePopup& GamePopup::OnCancelSubscribe(std::function<void()> action) {
    if (!inert()) onCancel = std::move(action);
    return *this;
}

void GamePopup::Close(float delay) {
    if (inert() || !isOpen) return;
    isOpen = false;
    // Cleared before the delay runs, so a click on a panel still waiting to hide runs no action.
    onOk = nullptr;
    onCancel = nullptr;
    CancelInvoke(kCloseTimer);
    Invoke(
        kCloseTimer,
        [this] {
            if (TweenGroup* group = tweenGroup.get())
                group->PlayBackwards(true);
            else
                PublicMethod::SetActive(gameObject(), false);
            PublicMethod::SetActive(indicator.get(), false);
        },
        delay);
}

void GamePopup::SetIndicator(engine::GameObject* go) {
    // Null leaves the earlier indicator in place.
    if (go) indicator = engine::Ref<engine::GameObject>(go);
}

void GamePopup::OnClickOk() {
    // Closed first, so an action that opens this panel again finds it ready.
    std::function<void()> action = std::move(onOk);
    Close(0);
    if (!action) return;
    action();
    PublicMethod::SetActive(indicator.get(), true);
}

void GamePopup::OnClickCancel() {
    // Moved out before Close(0), which would otherwise clear the handler before it could run.
    std::function<void()> action = std::move(onCancel);
    Close(0);
    if (action) action();
}

void GamePopup::OnCreated() {
    TweenGroup* group = GetComponent<TweenGroup>();
    if (!group) {
        group = gameObject()->AddComponent<TweenGroup>();
        group->Init();
    }
    tweenGroup = engine::Ref<TweenGroup>(group);
    engine::Ref<GamePopup> self(this);
    if (engine::Button* ok = okButton.get())
        ok->onClick.AddListener([self] {
            if (self) self->OnClickOk();
        });
    if (engine::Button* cancel = calcelButton.get())
        cancel->onClick.AddListener([self] {
            if (self) self->OnClickCancel();
        });
}

}  // namespace BattleGame
