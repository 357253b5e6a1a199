#pragma once
// An insertion-ordered set of liveness-checked handles. The battle walks its sets in the order
// entries were added, so runs repeat exactly; a destroyed entry stays until removed but is
// skipped by Alive() and counts as absent for Contains().
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Object.h"

namespace BattleGame {

template <class T>
class RefSet {
public:
    // False when the object is null or already present.
    bool Add(T* item) {
        if (!item || Contains(item)) return false;
        items_.emplace_back(item);
        return true;
    }
    bool Remove(const T* item) {
        if (!item) return false;
        auto it = std::find_if(items_.begin(), items_.end(), [item](const engine::Ref<T>& r) { return r.raw() == item && r.alive(); });
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    bool Contains(const T* item) const {
        if (!item) return false;
        for (const auto& r : items_)
            if (r.raw() == item && r.alive()) return true;
        return false;
    }
    void Clear() { items_.clear(); }
    // Entries still alive, in insertion order; a copy, so the set may change while it is walked.
    std::vector<T*> Alive() const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (const auto& r : items_)
            if (T* p = r.get()) out.push_back(p);
        return out;
    }
    // The first living entry, or null.
    T* First() const {
        for (const auto& r : items_)
            if (T* p = r.get()) return p;
        return nullptr;
    }
    std::size_t CountAlive() const {
        std::size_t n = 0;
        for (const auto& r : items_) n += r.alive() ? 1 : 0;
        return n;
    }
    bool Empty() const { return CountAlive() == 0; }
    // Raw entries, dead ones included.
    const std::vector<engine::Ref<T>>& Entries() const { return items_; }

private:
    std::vector<engine::Ref<T>> items_;
};

}  // namespace BattleGame
