// The ranged stage through the packaged content, with the fixture's fixed seed: its camps fire
// every kind of projectile and show status icons, the battle ends once, and twelve seconds later
// every projectile and splash sphere made is back in its pool; no template, effect, marker or
// texture was missing on the way.
#include <set>

#include "BattleFixture.h"
#include "battle/units/InGameCharUI.h"
#include "desktop/BattleRun.h"
#include "engine/Log.h"

namespace battle_test {
namespace {

const EThrowable kAllKinds[] = {
    EThrowable::Arrow,           EThrowable::ElectronicField, EThrowable::FireBall,      EThrowable::FireBallBlue,
    EThrowable::FireBallDark,    EThrowable::FireBallDarkRed, EThrowable::FireBallWhite, EThrowable::FireBallYellow,
    EThrowable::ElectronicBall,  EThrowable::ArrowDark,       EThrowable::GunBullet,
};

// What the battle logs when a resource or a marker it needs is missing.
const char* const kMissingResourceLines[] = {
    "입력된 인풋 오브젝트에 머터릴얼 컴포넌트가 존재하지 않습니다.",
    "생성경로가 올바르지 않습니다. hit effect가 생성되지 않았습니다.",
    "피격 이펙트가 제대로 생성되지 않았습니다.",
    "사망 이펙트가 제대로 생성되지 않았습니다.",
    " 내부에 uiPosition이 존재하지 않습니다",
    "cell slot에 rectTransorm이 존재하지 않습니다.",
    "상태이상 아이콘 스프라이트가 제대로 세팅되지 않았습니다. 경로를 확인하세요.",
    "ShotPosition을 가지고 있지 않습니다",
    "ShotTargetPosition을 가지고 있지 않습니다",
    "CreateFromPath Fail!",
    "Can't find object loader.",
    "This object doesn't contain component!!",
    "the template has no",
    "no projectile template is set up",
};

class RangedBattleTest : public BattleFixture {
protected:
    // The effects whose icon shows on a living unit's display right now.
    static std::set<EStatusControll> IconsShown(const FieldInfoForTest& field) {
        std::set<EStatusControll> shown;
        for (CharacterFSMController* unit : Living(field.AllUnitCamp)) {
            const InGameCharUI* display = unit->ObjModelBaseProperty.inGameStatusControllUI.get();
            if (!display) continue;
            for (const auto& slot : display->_statusControllImageSlot)
                if (slot && slot->gameObject()->activeInHierarchy()) shown.insert(slot->StatusControllEnum);
        }
        return shown;
    }
};

TEST_F(RangedBattleTest, EveryKindFiresAndEveryPooledObjectIsParkedTwelveSecondsAfterTheEnd) {
    engine::LogCapture log;
    LoadScene("Test_RangedBattle");
    // Team colours as the stage's installation gives them, before the battle starts.
    for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
        unit->ObjModelBaseProperty.MakeMaterialInfo(unit->gameObject(), unit->ObjDataBaseProperty.CampSort);
    FieldInfoForTest* field = StartBattle();
    ASSERT_EQ(Living(field->PlayerCamp).size(), 9u);
    ASSERT_EQ(Living(field->EnemyCamp).size(), 6u);

    std::set<EStatusControll> icons;
    for (int frame = 0; frame < 60 * 100 && EndEvents().empty(); ++frame) {
        Step();
        const auto now = IconsShown(*field);
        icons.insert(now.begin(), now.end());
    }
    ASSERT_EQ(EndEvents().size(), 1u) << "the battle did not end within 100 s";
    EXPECT_FALSE(icons.empty()) << "no status icon was shown";
    StepSeconds(desktop::kBattlePoolReportSeconds);
    EXPECT_EQ(EndEvents().size(), 1u);

    const ThrowbleObjectFactory& shots = *field->ThrowbleObjectFactory;
    for (EThrowable kind : kAllKinds) {
        SCOPED_TRACE(EnumName(kind));
        EXPECT_GE(shots.CreatedObjectCount(kind), 1) << "never fired";
        EXPECT_EQ(shots.PooledObjectCount(kind), shots.CreatedObjectCount(kind)) << "not all parked";
    }
    EXPECT_EQ(shots.CreatedObjectCounts().size(), std::size(kAllKinds)) << "a kind outside the eleven";
    const CheckAttackRangeObjectFactory& splashes = *field->CheckAttackRangeObjectFactory;
    EXPECT_GE(splashes.CreatedObjectCount(ECheckAttackRange::Basic), 1);
    EXPECT_EQ(splashes.PooledObjectCount(ECheckAttackRange::Basic),
              splashes.CreatedObjectCount(ECheckAttackRange::Basic));

    for (const char* line : kMissingResourceLines) EXPECT_FALSE(log.Contains(line)) << line;
}

}  // namespace
}  // namespace battle_test
