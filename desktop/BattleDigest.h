#pragma once
// A digest of the battle's state after a frame: every unit's name, position, hit points and
// death, in name order. Two runs of the same battle give the same digest at every frame exactly
// when they agree on all of these to the bit. Header-only, so tests compare the very digest the
// battle run writes.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battle/fsm/CharacterFSMController.h"
#include "engine/GameObject.h"

namespace desktop {

class BattleDigest {
public:
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash_ ^= c;
            hash_ *= 0x100000001b3ULL;  // FNV-1a
        }
    }
    void Add(float value) { Add(std::bit_cast<std::uint32_t>(value)); }
    void Add(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) Add(std::string_view(reinterpret_cast<const char*>(&value) + i, 1));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The digest of every unit in the world now (inactive ones too).
inline std::uint64_t BattleFrameDigest() {
    std::vector<BattleGame::CharacterFSMController*> units =
        engine::FindObjectsOfType<BattleGame::CharacterFSMController>(true);
    // Name order: the order objects are found in is no part of the battle.
    std::stable_sort(units.begin(), units.end(), [](const auto* a, const auto* b) {
        return a->gameObject()->name() < b->gameObject()->name();
    });
    BattleDigest digest;
    for (const auto* unit : units) {
        digest.Add(unit->gameObject()->name());
        const engine::Vector3 p = unit->transform()->position();
        digest.Add(p.x);
        digest.Add(p.y);
        digest.Add(p.z);
        digest.Add(unit->ObjDataBaseProperty.CurrentHP);
        digest.Add(static_cast<std::uint32_t>(unit->ObjDataBaseProperty.DeadFlag));
    }
    return digest.value();
}

}  // namespace desktop
