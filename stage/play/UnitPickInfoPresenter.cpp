#include "stage/play/UnitPickInfoPresenter.h"

#include "app/PublicMethod.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "stage/play/UnitWidgetBinders.h"

namespace BattleGame {

namespace {

// Sets the row's height and lets its list move the rows below.
void ResizeRow(engine::Component* row, float height) {
    if (auto* rt = row->GetComponent<engine::RectTransform>())
        rt->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, height);
    if (auto* item = row->GetComponent<engine::RecyclingListItem>())
        if (engine::RecyclingListView* list = item->listView()) list->OnItemSizeChanged(item->itemIndex());
}

}  // namespace

void UnitPickInfoPresenter::UpdateInfo(int unitTID) {
    PublicMethod::SetText_UnitName(nameText.get(), unitTID);
    PublicMethod::SetText_UnitLevel(unitLevelText.get(), unitTID, "Lv.");
    PublicMethod::SetText_UnitHP(hpText.get(), unitTID);
    PublicMethod::SetText_UnitDamage(damageText.get(), unitTID);
    PublicMethod::SetText_UnitAttackSpeed(attackSpeedText.get(), unitTID);
    PublicMethod::SetText_UnitMovementSpeed(movementSpeedText.get(), unitTID);
    engine::Image* icons[] = {skillIcon1.get(), skillIcon2.get(), skillIcon3.get(), skillIcon4.get(),
                              skillIcon5.get()};
    for (int i = 0; i < 5; ++i) PublicMethod::SetImage_UnitInfoSkillIcon(icons[i], unitTID, i);
}

void UnitPickInfoPresenter::OpenExpand() {
    isExpand = true;
    ResizeRow(this, expandAnchorY);
    PublicMethod::SetActive(expandContentRoot.get(), true);
}

void UnitPickInfoPresenter::CloseExpand() {
    isExpand = false;
    ResizeRow(this, shrinkAnchorY);
    PublicMethod::SetActive(expandContentRoot.get(), false);
}

void UnitPickInfoPresenter::SettingExpand() {
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    expandAnchorY = rt->rect().height;
    float content = 0;
    if (engine::GameObject* root = expandContentRoot.get())
        if (auto* crt = root->GetComponent<engine::RectTransform>()) content = crt->rect().height;
    shrinkAnchorY = expandAnchorY - content;
}

void UnitPickInfoPresenter::OnStart() {
    // isExpand starts false; the roster opens or closes a row as soon as it hands the row out,
    // which is before this runs, so the flag is left as that call set it.
}

}  // namespace BattleGame
