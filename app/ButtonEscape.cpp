/*
 * Lets exactly one watcher answer an Escape press. Activation puts a component at the end of a
 * shared list and deactivation takes it out; each component's per-frame watch acts only while it
 * is last, claims the press and then runs Answer. The claimed frame is shared with AppMain's
 * watch.
 */
#include "app/ButtonEscape.h"

#include <algorithm>

#include "app/AppMain.h"
#include "app/PublicMethod.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Watch.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

namespace {
// Frame of the last claim, -1 for none. A press claimed in frame 120 is refused to every later
// watcher in frame 120.
int gClaimedFrame = -1;

void Remove(ButtonEscape* b) {
    auto& list = ButtonEscape::buttonEscapeList();
    list.erase(std::remove(list.begin(), list.end(), b), list.end());
}
}  // namespace

std::vector<ButtonEscape*>& ButtonEscape::buttonEscapeList() {
    static std::vector<ButtonEscape*> list;
    return list;
}

bool ButtonEscape::EscapePressedUnclaimed() {
    return engine::Input::GetKeyDown(engine::KeyCode::Escape) && gClaimedFrame != engine::Time::frameCount();
}

void ButtonEscape::ForgetEscapeClaim() {
    gClaimedFrame = -1;
}

bool ButtonEscape::ClaimEscapePress() {
    if (!EscapePressedUnclaimed()) return false;
    gClaimedFrame = engine::Time::frameCount();
    return true;
}

void ButtonEscape::OnActivated() {
    // Removing first moves a component activated again to the end instead of listing it twice.
    Remove(this);
    buttonEscapeList().push_back(this);
    engine::Log::Info("ButtonEscape, add, Count:{0}, {1}", buttonEscapeList().size(),
                      PublicMethod::GetHierarchy(gameObject()));
}

void ButtonEscape::OnDeactivated() {
    Remove(this);
    engine::Log::Info("ButtonEscape, remove, Count:{0}, {1}", buttonEscapeList().size(),
                      PublicMethod::GetHierarchy(gameObject()));
}

void ButtonEscape::OnStart() {
    engine::EveryFrame(this, [this] {
        if (!EscapePressedUnclaimed()) return;
        auto& list = buttonEscapeList();
        if (list.empty() || list.back() != this) return;
        if (!ClaimEscapePress()) return;
        Answer();
    });
}

void ButtonEscape::Answer() {
    engine::Log::Info("ButtonEscape, escape, Count:{0}, {1}", buttonEscapeList().size(),
                      PublicMethod::GetHierarchy(gameObject()));
    engine::Ref<ButtonEscape> self(this);
    // The click may destroy this component, so self is tested before onClose and again before the
    // list is changed.
    if (engine::Button* button = GetComponent<engine::Button>()) button->onClick.Invoke();
    if (!self) return;
    onClose.Invoke();
    if (!self) return;
    // Stays enabled; answers again only after being disabled and enabled again.
    Remove(this);
}

void BackKeyButton::Press() {
    AppMain::Instance()->OnBackKey();
}

}  // namespace BattleGame
