#pragma once
// Stage gimmicks on small code-built scenes: the battle fixture (real unit templates) plus a
// temporary resource root for stand-in templates (tiles, cannon balls), frames of 1/8 s where
// exact sums matter, and small probes of unit bodies.
#include <fstream>
#include <string>

#include "BattleFixture.h"
#include "battle/field/StageGimmicks.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace battle_test {

class GimmickFixture : public BattleFixture {
protected:
    // Exact in binary, so sums of frame times land on the rail's and door's bounds.
    static constexpr float kEighth = 0.125f;
    static constexpr int kSwordsman = 1;

    void TearDown() override {
        BattleFixture::TearDown();
        if (!stubRoot_.empty()) {
            std::error_code ec;
            fs::remove_all(stubRoot_, ec);
        }
    }

    static void StepEighths(int frames = 1) { engine::Engine::StepFrames(frames, kEighth); }

    // Switches resource loading to a temporary root holding the given templates (path without
    // extension -> JSON of the root object), replacing any earlier set. Unit templates are no longer reachable afterwards.
    void UseStubTemplates(const std::vector<std::pair<std::string, std::string>>& templates) {
        if (!stubRoot_.empty()) {
            std::error_code ec;
            fs::remove_all(stubRoot_, ec);
        }
        {
            std::string pattern = (fs::temp_directory_path() / "gimmick-res-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            stubRoot_ = pattern;
        }
        for (const auto& [path, json] : templates) {
            const fs::path file = stubRoot_ / (path + ".prefab");
            fs::create_directories(file.parent_path());
            std::ofstream(file) << json;
        }
        engine::Resources::SetRoot(stubRoot_);
        engine::Resources::ClearCache();
    }

    // A flat tile without collider.
    static std::string TileJson(const std::string& name) { return R"({"name": ")" + name + R"("})"; }

    // The unit's physics body (on the unit's root object) and its solid capsule.
    static engine::Rigidbody* BodyOf(CharacterFSMController* unit) {
        return unit->gameObject()->GetComponent<engine::Rigidbody>();
    }
    static engine::CapsuleCollider* CapsuleOf(CharacterFSMController* unit) {
        for (auto* c : unit->gameObject()->GetComponentsInChildren<engine::CapsuleCollider>(true))
            if (!c->isTrigger()) return c;
        return nullptr;
    }
    // Frees a unit's body so forces act on it, upright, standing on the ground.
    static void MakeDynamic(CharacterFSMController* unit) {
        engine::Rigidbody* body = BodyOf(unit);
        body->SetKinematic(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        if (auto* agent = unit->gameObject()->GetComponent<engine::NavAgent>()) agent->SetEnabled(false);
    }

private:
    fs::path stubRoot_;
};

}  // namespace battle_test
