#pragma once
// The placement rules of the stage: every character of the loaded scenes (active unit state
// machines in scene order), clearing a camp, preparing the enemy, creating and settling dragged
// player units, releasing everyone when the battle starts, and the unit models for display.
#include <vector>

#include "battle/units/UnitEnums.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace BattleGame {
class CharacterFSMController;
}

namespace BattleGame::PublicMethod {

// Every active unit state machine of the loaded scenes, in scene order.
std::vector<CharacterFSMController*> GetCharacters();
std::vector<CharacterFSMController*> GetCharacters(ECampSort campSort);
// A unit's deployment cost: |GetUnitPickMineral| (1 without a UI_UnitTable row).
int GetUnitPickCost(int unitTID);

// Removes every character of the camp (at the end of the frame).
void ClearCharacter(ECampSort campSort);
int GetCharacterCount(ECampSort campSort);
// Gives every character its unit-table row; the enemy camp goes to layer "Unit", gets the camp
// and its team colour, and its body is frozen.
void InstallCharacter(ECampSort campSort);
// A player character with that unit id exists.
bool IsInstalledUnit(int unitTID);
// A frozen player unit for dragging at the scene root; none on failure (no row, no template, or
// no "AttackTrigger" capsule: logged).
engine::GameObject* InstallPlayer_BeginDrag(int unitTID);
// Settles a dragged unit where it stands (spawn effect, body frozen); false for none or hidden.
bool InstallPlayer_EndDrag(int unitTID, engine::GameObject* go);
// Releases every character for the battle: gravity on, rotation frozen, navigation on.
void InstallPlayer_StartBattle();
// A unit's model under a parent (unit previews); none without a row.
engine::GameObject* CreateObject_Unit(int unitTID, engine::Transform* parent, bool instantiateInWorldSpace);
// "_SubColor" of every material of the object's skinned renderers.
void SetUnitTeamColor(engine::GameObject* go, const engine::Color& color);
void SetBlueTeamColor(engine::GameObject* go);
void SetRedTeamColor(engine::GameObject* go);

}  // namespace BattleGame::PublicMethod
