/*
 * Gives each design table typed rows and a lookup by TID that needs no table object. A row class
 * derives from DesignTable with itself as the Row argument, which brings it a separate static
 * dicTable with Get and UnloadFile, and it declares its own LoadFile. The order of use is
 * LoadFile, then Get, then UnloadFile. The column lists point at the members, so a member's type
 * and its column's text must change together.
 */
#pragma once
// The design tables: each class is the row type and owns the static table of its rows (dicTable,
// in file order). Rows are loaded once at start-up and only read afterwards.
#include <string>
#include <string_view>

#include "app/data/GameDataGenerator.h"
#include "app/data/TableStore.h"

namespace BattleGame {

// Row keeps the tables apart: SkillTable and StageTable both have int keys, yet TID 1 in one is
// unrelated to TID 1 in the other. Row is still incomplete when this base is instantiated, which
// works because dicTable is only declared here and the function bodies are instantiated on use.
template <class Key, class Row>
class DesignTable {
public:
    static TableStore<Key, Row> dicTable;
    // The row with that TID, or null (a missing row is no error here; callers decide).
    static const Row* Get(const Key& tid) { return dicTable.Find(tid); }
    // Do not hold a pointer from Get across this call, since the table gives up its rows here.
    static void UnloadFile() { dicTable.clear(); }
};

// As a member of a template, this may be defined in a header that several sources include. Its
// initialization has no guaranteed order against other globals, so their initializers should not
// look up rows.
template <class Key, class Row>
TableStore<Key, Row> DesignTable<Key, Row>::dicTable;

class SkillTable : public DesignTable<int, SkillTable> {
public:
    int TID = 0;
    int InvokeTime = 0;
    int SkillTarget = 0;
    int ForceTargetControl = 0;
    float Splash = 0;
    int SplashFactor = 0;
    int ShotPath = 0;
    int ShotPiercingCount = 0;
    int ShotPiercingFactor = 0;
    float ShotSpd = 0;
    int StatusControl = 0;
    float StatusDuration = 0;
    int StatusInvokePercent = 0;
    float StatucSlowMFactor = 0;
    float StatusSlowASFactor = 0;
    int StatusBleedTickDmg = 0;
    std::string HitEffectTemplate;
    int HitMotion_TriggerPercent = 0;
    int Knockback_TriggerPercent = 0;
    int Knockback_AddForceZ = 0;
    int Knockback_AddForceY = 0;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

class SoundTable : public DesignTable<std::string, SoundTable> {
public:
    std::string TID;  // compared exactly: letter case matters
    std::string File;
    bool Overlap = false;
    float SoundVolume = 0;
    bool OffBGM = false;
    int LoopCount = 0;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

class StageGroupTable : public DesignTable<int, StageGroupTable> {
public:
    int TID = 0;
    std::string StageGroupName;
    int UnlockStageGroupTID = 0;
    // StageGroupTable is loaded before StatueTable, so the three reward ids cannot be checked
    // against statue rows while loading. Whoever resolves one has to handle a null from
    // StatueTable::Get.
    int RewardStatueTID_Normal = 0;
    // An int, not a bool, so numbers other than 0 and 1 also load and are kept as written.
    // HasHellMode is the same.
    int HasHardMode = 0;
    int HardModePercent = 0;
    int RewardStatueTID_Hard = 0;
    int HasHellMode = 0;
    int HellModePercent = 0;
    int RewardStatueTID_Hell = 0;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

class StageTable : public DesignTable<int, StageTable> {
public:
    int TID = 0;
    std::string SceneName;
    std::string StageName;
    // Nothing in the row type ties this id to an existing StageGroupTable row, so a lookup with it
    // can return null.
    int GroupTID = 0;
    int UIslot = 0;
    int MineralCap_Normal = 0;
    int MineralCap_Hard = 0;
    int MineralCap_Hell = 0;
    float WatchAD_rewardFactor = 0;
    int UseSameUnit = 0;
    int PopCap = 0;
    // The gem amounts are single ints with float factors for Hard and Hell only, unlike the
    // mineral caps, which have a full value for each of the three modes.
    int WinGem = 0;
    int LoseGem = 0;
    float Hard_GemFactor = 0;
    float Hell_GemFactor = 0;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

// The buff kinds of StatueTable.BuffStat.
struct StatueBuffType {
    // These texts have to equal the BuffStat column exactly, letter case included, and differ from
    // the constant names: Damage is "Dmg" in the data.
    static constexpr std::string_view Reduce = "Reduce";
    static constexpr std::string_view Damage = "Dmg";
    static constexpr std::string_view AttackSpeed = "Atkspd";
    static constexpr std::string_view MovementSpeed = "Spd";
};

// The icon sprite of each buff kind.
struct StatueBuffIcon {
    // The names mirror those of StatueBuffType, but nothing links the two lists, so a new buff
    // kind needs an entry in both.
    static constexpr std::string_view Reduce = "Statue_Icon_Shield";
    static constexpr std::string_view Damage = "Statue_Icon_DamageUp";
    static constexpr std::string_view AttackSpeed = "Statue_Icon_AttackSpeedUp";
    static constexpr std::string_view MovementSpeed = "Statue_Icon_MoveSpeedUp";
};

class StatueTable : public DesignTable<int, StatueTable> {
public:
    int TID = 0;
    std::string CodeName;
    std::string Template;
    std::string UI_Reward_Info;
    std::string BuffStat;  // a StatueBuffType value
    float Value = 0;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

class UI_UnitTable : public DesignTable<int, UI_UnitTable> {
public:
    int TID = 0;
    int Index = 0;
    int CameraType = 0;
    std::string CamLookTarget;
    float CamOffsetX = 0;
    float CamOffsetY = 0;
    float CamOffsetZ = 0;
    float TransformCamTime = 0;
    int LockedType = 0;
    int LockedType_BACKUP = 0;
    // Columns 10 and 11 are in the file but have no field.
    int BaseLevelUpGem = 0;
    int IncreaseLevelUpGem = 0;
    int Mineral = 0;
    int Supply = 0;
    int SameCap = 0;
    std::string UnitIcon;
    std::string SkillIcon_1;
    std::string SkillIcon_2;
    std::string SkillIcon_3;
    std::string SkillIcon_4;
    std::string SkillIcon_5;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

class UnitTable : public DesignTable<int, UnitTable> {
public:
    int TID = 0;
    std::string Name;
    std::string ModelTemplate;
    int ShotTemplate = 0;  // EThrowable value, -1 none
    int HitTemplate = 0;   // EHitEffect value
    std::string HitSound;
    std::string DmgSound;
    int SkillIndex1 = 0;
    int SkillIndex2 = 0;
    int AttackSort = 0;
    int Class = 0;
    int IsFollower = 0;
    int SetTargetType = 0;
    int NumOfTarget = 0;
    int HP = 0;
    float MoveSpd = 0;
    float AtkSpd = 0;
    int Dmg = 0;
    float Range = 0;
    int MaxLv = 0;
    // The LP_ members are floats even where the partner is an int, as with HP and LP_HP. Fractions
    // therefore survive loading, and any rounding is left to the code that combines them.
    float LP_NumOfTarget = 0;
    float LP_HP = 0;
    float LP_MoveSpd = 0;
    float LP_AtkSpd = 0;
    float LP_Dmg = 0;
    float LP_Range = 0;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

}  // namespace BattleGame
