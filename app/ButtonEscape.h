#pragma once
// The back key (Escape) on buttons and panels: every enabled one registers itself, and the most
// recently registered one answers a press by clicking its button and raising onClose.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"

namespace BattleGame {

class ButtonEscape : public engine::Behaviour {
public:
    using CloseEvent = engine::Event<>;
    CloseEvent onClose;

    static std::vector<ButtonEscape*>& buttonEscapeList();

    // True once per Escape press: the first watcher to answer a press claims it, so a press is
    // never answered twice however the watches are ordered within the frame.
    static bool ClaimEscapePress();
    static bool EscapePressedUnclaimed();
    // Frame numbers start again with a restarted engine (tests): forget the last claim.
    static void ForgetEscapeClaim();

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;

private:
    void Answer();
};

// An on-screen back key: a click asks what the Escape key asks when no back-key component claims it.
class BackKeyButton : public engine::Behaviour {
public:
    void Press();
};

}  // namespace BattleGame
