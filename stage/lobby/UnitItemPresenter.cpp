/*
 * Fills one list item from a unit id: SetItemData stores the id and UpdateInfo redraws every
 * widget from it, so a recycled item can take on another unit at any time.
 */
#include "stage/lobby/UnitItemPresenter.h"

#include "stage/play/UnitWidgetBinders.h"

namespace BattleGame {

void UnitItemPresenter::SetItemData(int tid) {
    unitTID = tid;
    UpdateInfo();
}

void UnitItemPresenter::UpdateInfo() {
    const int tid = unitTID.value();
    PublicMethod::SetText_UnitName(nameText.get(), tid);
    PublicMethod::SetText_UnitLevel(unitLevelText.get(), tid, "Lv.");
    PublicMethod::SetImage_UnitIcon(iconImage.get(), tid);
    engine::Image* icons[] = {skillIcon1.get(), skillIcon2.get(), skillIcon3.get(), skillIcon4.get(),
                              skillIcon5.get()};
    for (int i = 0; i < 5; ++i) PublicMethod::SetImage_UnitInfoSkillIcon(icons[i], tid, i);
}

void UnitItemPresenter::OnStart() {
    // The plain list only shows units; a tap chooses nothing.
    if (engine::Button* button = selectedButton.get()) {
        // The handler is empty on purpose; AddTo ties the subscription to this component's
        // lifetime.
        click_ = button->onClick.Subscribe([] {});
        click_.AddTo(this);
    }
}

}  // namespace BattleGame
