#pragma once
// Game-wide events that the classes raising them expose as their own (the stage session's result,
// the link buttons' click), kept here so that listeners can subscribe before those classes exist.
#include <string>

#include "engine/Reactive.h"

namespace BattleGame {

class GameEvents {
public:
    // isSuccess, stageTID, difficulty: raised once per finished stage.
    using StageResultEvent = engine::Event<bool, int, int>;
    // id, url: raised by a link button just before its link opens.
    using ClickEvent = engine::Event<const std::string&, const std::string&>;

    static inline StageResultEvent onStageResultEvent;
    static inline ClickEvent onClickEvent;
};

}  // namespace BattleGame
