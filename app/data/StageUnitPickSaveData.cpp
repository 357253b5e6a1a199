/*
 * Turns the unit placement of one stage and difficulty into JSON text and back, and hands that
 * text to the shared save chain. Save passes on ToJson's text under the name built by FileName,
 * and Load feeds what the chain reads to OverwriteFromJson. The name comes from the current
 * stageTID and difficulty, so both have to be right before either call.
 */
#include "app/data/StageUnitPickSaveData.h"

#include <optional>

#include "app/data/SaveChain.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace BattleGame {

using save_detail::AppendFloat;
using save_detail::FieldReader;

void StageUnitPickSaveData::AddUnitPickInfo(int unitTID, float x, float y, float z) {
    // Nothing is merged: adding the same unitTID twice gives two entries, kept in the order of the
    // calls.
    unitPickInfoList.push_back({unitTID, x, y, z});
}

bool StageUnitPickSaveData::IsValid() const {
    return !unitPickInfoList.empty();
}

void StageUnitPickSaveData::ClearUnitPickInfo() {
    unitPickInfoList.clear();
}

std::string StageUnitPickSaveData::FileName() const {
    // Stage 12 at difficulty 2 gives "stage_unit_pick_savedata_12_2".
    return engine::Format("stage_unit_pick_savedata_{0}_{1}", stageTID, difficulty);
}

std::string StageUnitPickSaveData::ToJson() const {
    std::string out = "{\"stageTID\":" + std::to_string(stageTID) + ",\"difficulty\":" + std::to_string(difficulty) +
                      ",\"unitPickInfoList\":[";
    // One flag serves every position, so a record with several bad coordinates logs a single
    // warning.
    bool nonFinite = false;
    for (std::size_t i = 0; i < unitPickInfoList.size(); ++i) {
        const UnitPickInfoSaveData& u = unitPickInfoList[i];
        out += i ? ",{" : "{";
        out += "\"unitTID\":" + std::to_string(u.unitTID) + ",\"posx\":";
        AppendFloat(out, u.posx, &nonFinite);
        out += ",\"posy\":";
        AppendFloat(out, u.posy, &nonFinite);
        out += ",\"posz\":";
        AppendFloat(out, u.posz, &nonFinite);
        out += '}';
    }
    out += "]}";
    if (nonFinite) engine::Log::Warning("StageUnitPickSaveData, {0}: a position that is not a number is stored as 0", FileName());
    return out;
}

bool StageUnitPickSaveData::OverwriteFromJson(std::string_view json, std::string* error) {
    std::string why;
    auto object = save_detail::ParseObject(json, &why);
    // Values are gathered here first and reach the members only after the whole text has passed,
    // so a bad last entry can't leave a half-read record.
    std::optional<int> storedStage;
    std::optional<int> storedDifficulty;
    std::optional<std::vector<UnitPickInfoSaveData>> storedList;
    if (object) {
        FieldReader r(*object, "", &why);
        r.Int("stageTID", storedStage);
        r.Int("difficulty", storedDifficulty);
        if (const auto* array = r.Array("unitPickInfoList")) {
            std::vector<UnitPickInfoSaveData> list;
            // The error text is shared with the reader of each entry, so the first error recorded
            // ends the loop.
            for (std::size_t i = 0; i < array->size() && why.empty(); ++i) {
                const std::string where = "unitPickInfoList[" + std::to_string(i) + "]";
                if (!(*array)[i].is_object()) {
                    r.Fail(where + " is not an object");
                    break;
                }
                UnitPickInfoSaveData u;
                FieldReader rr((*array)[i], where + ".", &why);
                rr.Int("unitTID", u.unitTID);
                rr.Float("posx", u.posx);
                rr.Float("posy", u.posy);
                rr.Float("posz", u.posz);
                list.push_back(u);
            }
            storedList = std::move(list);
        }
    }
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    // A bad difficulty is dropped alone: with 4 stored, the stage and the list are still taken.
    // FileName gives the old name here, as no member has changed yet.
    if (storedDifficulty && (*storedDifficulty < 1 || *storedDifficulty > 3)) {
        engine::Log::Warning("LoadGameData, {0}: difficulty {1} is out of range; {2} is kept", FileName(),
                             *storedDifficulty, difficulty);
        storedDifficulty.reset();
    }
    if (storedStage) stageTID = *storedStage;
    if (storedDifficulty) difficulty = *storedDifficulty;
    // An empty list in the file replaces the current one; with no list at all, the current one
    // stays.
    if (storedList) unitPickInfoList = std::move(*storedList);
    return true;
}

bool StageUnitPickSaveData::Save() const {
    const std::string name = FileName();
    const auto dir = engine::Application::PersistentDataPath();
    return save_detail::SaveChain(engine::Format("StageUnitPickSaveData, filename:{0} {1}", name, dir.string()), name,
                                  ToJson());
}

void StageUnitPickSaveData::Load() {
    // The file name is fixed before the stored stage and difficulty can change it.
    const std::string name = FileName();
    save_detail::LoadChain(name, [this](std::string_view json, std::string* error) {
        return OverwriteFromJson(json, error);
    });
}

}  // namespace BattleGame
