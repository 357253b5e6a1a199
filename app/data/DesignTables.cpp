/*
 * Ties the columns of seven text tables to the members of their row classes and loads each text
 * into its class's dicTable. Every table has one constant column list and one LoadFile, which
 * hands the list, the resource name and the key member to the shared LoadTable.
 * GameDataGenerator::Initialize reaches the LoadFile functions through its own list, so a new
 * table needs an entry there as well. The column lists follow the column order of the text:
 * ForEachRow drops the header lines, so a row arrives as bare fields with no names to match them
 * by.
 */
#include "app/data/DesignTables.h"

namespace BattleGame {

using table_detail::Column;
using table_detail::LoadTable;
using table_detail::NoField;

namespace {
// The member's type decides which text is acceptable. A value of 0.5 fits Splash at position 4,
// counting from zero, but ParseInt rejects it for the int SplashFactor at position 5. A rejected
// value costs the whole row, and Get then returns null for that TID.
const Column<SkillTable> kSkillTableColumns[] = {
    {"TID", &SkillTable::TID},
    {"InvokeTime", &SkillTable::InvokeTime},
    {"SkillTarget", &SkillTable::SkillTarget},
    {"ForceTargetControl", &SkillTable::ForceTargetControl},
    {"Splash", &SkillTable::Splash},
    {"SplashFactor", &SkillTable::SplashFactor},
    {"ShotPath", &SkillTable::ShotPath},
    {"ShotPiercingCount", &SkillTable::ShotPiercingCount},
    {"ShotPiercingFactor", &SkillTable::ShotPiercingFactor},
    {"ShotSpd", &SkillTable::ShotSpd},
    {"StatusControl", &SkillTable::StatusControl},
    {"StatusDuration", &SkillTable::StatusDuration},
    {"StatusInvokePercent", &SkillTable::StatusInvokePercent},
    {"StatucSlowMFactor", &SkillTable::StatucSlowMFactor},
    {"StatusSlowASFactor", &SkillTable::StatusSlowASFactor},
    {"StatusBleedTickDmg", &SkillTable::StatusBleedTickDmg},
    {"HitEffectTemplate", &SkillTable::HitEffectTemplate},
    {"HitMotion_TriggerPercent", &SkillTable::HitMotion_TriggerPercent},
    {"Knockback_TriggerPercent", &SkillTable::Knockback_TriggerPercent},
    {"Knockback_AddForceZ", &SkillTable::Knockback_AddForceZ},
    {"Knockback_AddForceY", &SkillTable::Knockback_AddForceY},
};
}  // namespace

// True means that the text was found and read through, not that each row was accepted: bad rows
// are logged and left out. Code that needs a particular TID must still test the result of Get.
bool SkillTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    // The span is spelled out because template argument deduction does not convert an array to a
    // span. It also carries the length of the list, here 21 columns.
    return LoadTable(loadTextDel, "SkillTable", std::span<const Column<SkillTable>>(kSkillTableColumns), &SkillTable::TID, dicTable);
}

namespace {
// TID and File are strings and take any text, so only the columns from Overlap on can fail to
// parse. The two flags are written as numbers: ParseBool reads 0 as false and 1 to 255 as true,
// and refuses the word "true".
const Column<SoundTable> kSoundTableColumns[] = {
    {"TID", &SoundTable::TID},
    {"File", &SoundTable::File},
    {"Overlap", &SoundTable::Overlap},
    {"SoundVolume", &SoundTable::SoundVolume},
    {"OffBGM", &SoundTable::OffBGM},
    {"LoopCount", &SoundTable::LoopCount},
};
}  // namespace

bool SoundTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return LoadTable(loadTextDel, "SoundTable", std::span<const Column<SoundTable>>(kSoundTableColumns), &SoundTable::TID, dicTable);
}

namespace {
// The Hard and Hell blocks have the same shape: flag, percent, reward. All six are ints, so
// entries swapped between the blocks would still load without an error and mix up the two modes.
const Column<StageGroupTable> kStageGroupTableColumns[] = {
    {"TID", &StageGroupTable::TID},
    {"StageGroupName", &StageGroupTable::StageGroupName},
    {"UnlockStageGroupTID", &StageGroupTable::UnlockStageGroupTID},
    {"RewardStatueTID_Normal", &StageGroupTable::RewardStatueTID_Normal},
    {"HasHardMode", &StageGroupTable::HasHardMode},
    {"HardModePercent", &StageGroupTable::HardModePercent},
    {"RewardStatueTID_Hard", &StageGroupTable::RewardStatueTID_Hard},
    {"HasHellMode", &StageGroupTable::HasHellMode},
    {"HellModePercent", &StageGroupTable::HellModePercent},
    {"RewardStatueTID_Hell", &StageGroupTable::RewardStatueTID_Hell},
};
}  // namespace

bool StageGroupTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return LoadTable(loadTextDel, "StageGroupTable", std::span<const Column<StageGroupTable>>(kStageGroupTableColumns), &StageGroupTable::TID, dicTable);
}

namespace {
// Neighbours of one type hide a shifted list. Without the MineralCap_Normal entry at position 5,
// MineralCap_Hard would move there and take the Normal number, and both being ints, that value
// would parse.
const Column<StageTable> kStageTableColumns[] = {
    {"TID", &StageTable::TID},
    {"SceneName", &StageTable::SceneName},
    {"StageName", &StageTable::StageName},
    {"GroupTID", &StageTable::GroupTID},
    {"UIslot", &StageTable::UIslot},
    {"MineralCap_Normal", &StageTable::MineralCap_Normal},
    {"MineralCap_Hard", &StageTable::MineralCap_Hard},
    {"MineralCap_Hell", &StageTable::MineralCap_Hell},
    {"WatchAD_rewardFactor", &StageTable::WatchAD_rewardFactor},
    {"UseSameUnit", &StageTable::UseSameUnit},
    {"PopCap", &StageTable::PopCap},
    {"WinGem", &StageTable::WinGem},
    {"LoseGem", &StageTable::LoseGem},
    {"Hard_GemFactor", &StageTable::Hard_GemFactor},
    {"Hell_GemFactor", &StageTable::Hell_GemFactor},
};
}  // namespace

bool StageTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return LoadTable(loadTextDel, "StageTable", std::span<const Column<StageTable>>(kStageTableColumns), &StageTable::TID, dicTable);
}

namespace {
// Only TID and Value have to be numbers. The four columns between them are strings, so a
// misspelled BuffStat loads normally and shows up only where it is compared with the
// StatueBuffType values.
const Column<StatueTable> kStatueTableColumns[] = {
    {"TID", &StatueTable::TID},
    {"CodeName", &StatueTable::CodeName},
    {"Template", &StatueTable::Template},
    {"UI_Reward_Info", &StatueTable::UI_Reward_Info},
    {"BuffStat", &StatueTable::BuffStat},
    {"Value", &StatueTable::Value},
};
}  // namespace

bool StatueTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return LoadTable(loadTextDel, "StatueTable", std::span<const Column<StatueTable>>(kStatueTableColumns), &StatueTable::TID, dicTable);
}

namespace {
// The two NoField entries hold the places of columns without a member. They keep BaseLevelUpGem at
// position 12; without them it would slide to 10 and everything after it would read the wrong
// column.
const Column<UI_UnitTable> kUI_UnitTableColumns[] = {
    {"TID", &UI_UnitTable::TID},
    {"Index", &UI_UnitTable::Index},
    {"CameraType", &UI_UnitTable::CameraType},
    {"CamLookTarget", &UI_UnitTable::CamLookTarget},
    {"CamOffsetX", &UI_UnitTable::CamOffsetX},
    {"CamOffsetY", &UI_UnitTable::CamOffsetY},
    {"CamOffsetZ", &UI_UnitTable::CamOffsetZ},
    {"TransformCamTime", &UI_UnitTable::TransformCamTime},
    {"LockedType", &UI_UnitTable::LockedType},
    {"LockedType_BACKUP", &UI_UnitTable::LockedType_BACKUP},
    {"(column 10)", NoField{}},
    {"(column 11)", NoField{}},
    {"BaseLevelUpGem", &UI_UnitTable::BaseLevelUpGem},
    {"IncreaseLevelUpGem", &UI_UnitTable::IncreaseLevelUpGem},
    {"Mineral", &UI_UnitTable::Mineral},
    {"Supply", &UI_UnitTable::Supply},
    {"SameCap", &UI_UnitTable::SameCap},
    {"UnitIcon", &UI_UnitTable::UnitIcon},
    {"SkillIcon_1", &UI_UnitTable::SkillIcon_1},
    {"SkillIcon_2", &UI_UnitTable::SkillIcon_2},
    {"SkillIcon_3", &UI_UnitTable::SkillIcon_3},
    {"SkillIcon_4", &UI_UnitTable::SkillIcon_4},
    {"SkillIcon_5", &UI_UnitTable::SkillIcon_5},
};
}  // namespace

bool UI_UnitTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return LoadTable(loadTextDel, "UI_UnitTable", std::span<const Column<UI_UnitTable>>(kUI_UnitTableColumns), &UI_UnitTable::TID, dicTable);
}

namespace {
// The six LP_ columns at positions 20 to 25 repeat the order of NumOfTarget to Range at 13 to 18,
// so each stands seven places after its partner: HP is 14 and LP_HP is 21.
const Column<UnitTable> kUnitTableColumns[] = {
    {"TID", &UnitTable::TID},
    {"Name", &UnitTable::Name},
    {"ModelTemplate", &UnitTable::ModelTemplate},
    {"ShotTemplate", &UnitTable::ShotTemplate},
    {"HitTemplate", &UnitTable::HitTemplate},
    {"HitSound", &UnitTable::HitSound},
    {"DmgSound", &UnitTable::DmgSound},
    {"SkillIndex1", &UnitTable::SkillIndex1},
    {"SkillIndex2", &UnitTable::SkillIndex2},
    {"AttackSort", &UnitTable::AttackSort},
    {"Class", &UnitTable::Class},
    {"IsFollower", &UnitTable::IsFollower},
    {"SetTargetType", &UnitTable::SetTargetType},
    {"NumOfTarget", &UnitTable::NumOfTarget},
    {"HP", &UnitTable::HP},
    {"MoveSpd", &UnitTable::MoveSpd},
    {"AtkSpd", &UnitTable::AtkSpd},
    {"Dmg", &UnitTable::Dmg},
    {"Range", &UnitTable::Range},
    {"MaxLv", &UnitTable::MaxLv},
    {"LP_NumOfTarget", &UnitTable::LP_NumOfTarget},
    {"LP_HP", &UnitTable::LP_HP},
    {"LP_MoveSpd", &UnitTable::LP_MoveSpd},
    {"LP_AtkSpd", &UnitTable::LP_AtkSpd},
    {"LP_Dmg", &UnitTable::LP_Dmg},
    {"LP_Range", &UnitTable::LP_Range},
};
}  // namespace

bool UnitTable::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return LoadTable(loadTextDel, "UnitTable", std::span<const Column<UnitTable>>(kUnitTableColumns), &UnitTable::TID, dicTable);
}

}  // namespace BattleGame
