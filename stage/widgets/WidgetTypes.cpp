/*
 * Registers the button, toggle and transform widgets with the engine's type registry under fixed
 * string names. Each registration ties a type name to a C++ class, and for most of them further
 * names to its public fields and to a method that can be called by name. The strings are separate
 * from the C++ identifiers, so renaming a member leaves its registered name as it was, while
 * changing a string changes the name the registry knows.
 */
#include "engine/TypeRegistry.h"
#include "stage/StageTypes.h"
#include "stage/widgets/ActiveWidgets.h"
#include "stage/widgets/ButtonWidgets.h"
#include "stage/widgets/TransformAnimation.h"

namespace BattleGame {

void RegisterWidgetTypes() {
    using engine::TypeRegistry;
    // The numbers tie the names to the values of LoadSceneMode, the type of ButtonScene's
    // loadSceneMode field registered below.
    TypeRegistry::Enum<engine::LoadSceneMode>({{"Single", 0}, {"Additive", 1}});
    // The private initialized_ flag is not registered; it is run-time state that starts false.
    TypeRegistry::Component<ButtonActive>("BattleGame.ButtonActive")
        .Field("target", &ButtonActive::target)
        .Field("value", &ButtonActive::value)
        .Field("ignoreTweener", &ButtonActive::ignoreTweener)
        .Field("button", &ButtonActive::button)
        .Field("tweenGroup", &ButtonActive::tweenGroup)
        .Method("Play", &ButtonActive::Play);
    TypeRegistry::Component<ToggleActive>("BattleGame.ToggleActive")
        .Field("target", &ToggleActive::target)
        .Field("ignoreTweener", &ToggleActive::ignoreTweener)
        .Field("toggle", &ToggleActive::toggle)
        .Field("tweenGroup", &ToggleActive::tweenGroup)
        .Method("Play", &ToggleActive::Play);
    // Only the sound id is registered; the button is looked up on the same object at start.
    TypeRegistry::Component<ButtonPlaySound>("BattleGame.ButtonPlaySound").Field("id", &ButtonPlaySound::id);
    TypeRegistry::Component<TogglePlaySound>("BattleGame.TogglePlaySound").Field("id", &TogglePlaySound::id);
    TypeRegistry::Component<ToggleOnOff>("BattleGame.ToggleOnOff")
        .Field("toggle", &ToggleOnOff::toggle)
        .Field("on", &ToggleOnOff::on)
        .Field("off", &ToggleOnOff::off);
    // It has no fields, because the action is the same for each such button.
    TypeRegistry::Component<ButtonSocialAchievement>("BattleGame.ButtonSocialAchievement");
    // onClickEvent is one static event (GameEvents::onClickEvent), not a scene field.
    TypeRegistry::Component<ButtonLinkUrl>("BattleGame.ButtonLinkUrl")
        .Field("id", &ButtonLinkUrl::id)
        .Field("url", &ButtonLinkUrl::url)
        .Field("button", &ButtonLinkUrl::button)
        .Method("OnClick", &ButtonLinkUrl::OnClick);
    TypeRegistry::Component<ButtonScene>("BattleGame.ButtonScene")
        .Field("reloadedCurrentScene", &ButtonScene::reloadedCurrentScene)
        .Field("sceneName", &ButtonScene::sceneName)
        .Field("loadSceneMode", &ButtonScene::loadSceneMode)
        .Field("postDelay", &ButtonScene::postDelay)
        .Method("OnClick", &ButtonScene::OnClick);
    // lastLoaded_ and the subscription stay unregistered, since they hold a load in progress and
    // not settings.
    TypeRegistry::Component<ButtonSceneOnlyStageMap>("BattleGame.ButtonSceneOnlyStageMap")
        .Field("sceneName", &ButtonSceneOnlyStageMap::sceneName)
        .Method("OnClick", &ButtonSceneOnlyStageMap::OnClick);
    TypeRegistry::Component<ButtonTransformAnimation>("BattleGame.ButtonTransformAnimation")
        .Field("targetTrans", &ButtonTransformAnimation::targetTrans)
        .Field("moveTweenAnimation", &ButtonTransformAnimation::moveTweenAnimation)
        .Field("rotateTweenAnimation", &ButtonTransformAnimation::rotateTweenAnimation)
        .Field("localScaleTweenAnimation", &ButtonTransformAnimation::localScaleTweenAnimation)
        .Method("Play", &ButtonTransformAnimation::Play);
    TypeRegistry::Component<TransformAnimation>("BattleGame.TransformAnimation")
        .Field("targetTrans", &TransformAnimation::targetTrans)
        .Field("moveTweenAnimation", &TransformAnimation::moveTweenAnimation)
        .Field("rotateTweenAnimation", &TransformAnimation::rotateTweenAnimation)
        .Field("localScaleTweenAnimation", &TransformAnimation::localScaleTweenAnimation)
        .Method("Play", &TransformAnimation::Play);
    // A plain struct and not a behaviour, so it is registered as a Record; it is the element type
    // of transformDic below.
    TypeRegistry::Record<TransformTweenerEntry>("BattleGame.TransformTweenerEntry")
        .Field("id", &TransformTweenerEntry::id)
        .Field("transform", &TransformTweenerEntry::transform);
    // The registered method takes a string id, so a caller by name has to supply the placement's
    // id.
    TypeRegistry::Component<TransformTweener>("BattleGame.TransformTweener")
        .Field("transformDic", &TransformTweener::transformDic)
        .Field("moveTweenAnimation", &TransformTweener::moveTweenAnimation)
        .Field("rotateTweenAnimation", &TransformTweener::rotateTweenAnimation)
        .Field("localScaleTweenAnimation", &TransformTweener::localScaleTweenAnimation)
        .Method("Tween", &TransformTweener::Tween);
    // Play takes no argument and uses the targetId field, so the placement is chosen in the data.
    TypeRegistry::Component<ButtonTransformTweener>("BattleGame.ButtonTransformTweener")
        .Field("tweener", &ButtonTransformTweener::tweener)
        .Field("targetId", &ButtonTransformTweener::targetId)
        .Field("button", &ButtonTransformTweener::button)
        .Method("Play", &ButtonTransformTweener::Play);
}

}  // namespace BattleGame
