/*
 * Keeps the process-wide tables of registered types and enum names, and reads the JSON shapes that
 * the field codecs share: floats, colours, method arguments and event bindings. Registration fills
 * the tables through Emplace() and EnumEmplace(); lookups return pointers into them, or null. Type
 * entries are not removed, so those pointers stay good. ResolveBinding() joins both halves: it
 * finds an object by path, then asks the tables which of its components has the method. The tables
 * have no lock.
 */
#include "engine/TypeRegistry.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/input/TouchCamera.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Presentation.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {
struct Registry {
    // Held by pointer, so a growing vector doesn't move entries that the maps and callers already
    // point to.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> enums;
    TypeInfo scratch;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeInfo& TypeRegistry::Emplace(std::string name, std::type_index type) {
    auto& r = R();
    // Either a known name or a known type counts as a repeat.
    if (r.byName.count(name) || r.byType.count(type)) {
        // Registration functions may run again (each engine start); the first registration stays,
        // so compiled data files keep valid pointers into it.
        r.scratch = TypeInfo();
        return r.scratch;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    r.types.push_back(std::move(info));
    r.byName[std::move(name)] = raw;
    r.byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = R();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}
// Looks up exactly the type passed in: a derived type that isn't registered itself isn't found
// through its base.
const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    auto& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}
const std::vector<std::pair<std::string, int>>* TypeRegistry::EnumNames(std::type_index type) {
    auto& r = R();
    auto it = r.enums.find(type);
    return it == r.enums.end() ? nullptr : &it->second;
}
// Unlike Emplace(), a repeated registration replaces the earlier list.
void TypeRegistry::EnumEmplace(std::type_index type, std::vector<std::pair<std::string, int>> names) {
    R().enums[type] = std::move(names);
}
const MethodInfo* TypeRegistry::FindMethod(const engine::Component* c, std::string_view method) {
    if (!c) return nullptr;
    const TypeInfo* info = Find(typeid(*c));
    return info ? info->FindMethod(method) : nullptr;
}

void RegisterEngineTypes() {
    RegisterInputTypes();
    RegisterNavTypes();
    RegisterPhysicsTypes();
    RegisterPresentationTypes();
    RegisterUiTypes();
}

namespace detail {

// A wrong value is reported and read as 0.
float JsonFloat(const Json& v, ReadContext& ctx) {
    if (v.is_number()) return static_cast<float>(v.get<double>());
    ctx.Error("expected a number, got " + v.dump());
    return 0.0f;
}

// May already have written the first numbers when a later one is wrong, so callers pass a scratch
// array and use it only on true.
bool ReadFloats(const Json& v, float* out, int n, ReadContext& ctx) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + v.dump());
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) {
            ctx.Error("expected numbers, got " + v.dump());
            return false;
        }
        out[i] = static_cast<float>(v[static_cast<size_t>(i)].get<double>());
    }
    return true;
}

bool ReadColor(const Json& v, Color& out, ReadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) {
            ctx.Error("bad colour text \"" + v.get<std::string>() + "\"");
            return false;
        }
        // Six digits leave alpha at 255. For "#FF8000" the pairs give 255, 128 and 0, so the
        // colour becomes about (1, 0.5, 0, 1).
        unsigned bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            char* end = nullptr;
            std::string part = s.substr(i * 2, 2);
            bytes[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
            // The conversion stops at the first character that is no hex digit, so a pair such as
            // "1G" ends up here.
            if (*end) {
                ctx.Error("bad colour text \"" + v.get<std::string>() + "\"");
                return false;
            }
        }
        out = Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
        return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // A list of three numbers keeps this alpha of 1.
        float f[4] = {0, 0, 0, 1};
        if (!ReadFloats(v.size() == 3 ? v : v, f, static_cast<int>(v.size()), ctx)) return false;
        out = Color{f[0], f[1], f[2], f[3]};
        return true;
    }
    ctx.Error("expected a colour [r, g, b, a] or \"#RRGGBBAA\", got " + v.dump());
    return false;
}

MethodArg ArgFromJson(const Json& v) {
    if (v.is_boolean()) return MethodArg(v.get<bool>());
    // Tested before is_number(), which is true for integers too: 3 becomes an int, 3.0 a float.
    if (v.is_number_integer()) return MethodArg(v.get<int>());
    if (v.is_number()) return MethodArg(static_cast<float>(v.get<double>()));
    if (v.is_string()) return MethodArg(v.get<std::string>());
    // Null, lists and objects carry no argument.
    return MethodArg();
}

// Sets *method only when it returns a component. Components are tried in their order on the object
// and the first registered one with the method wins, so "type" is needed to reach a later one that
// has a method of the same name.
engine::Component* ResolveBinding(const Json& b, ReadContext& ctx, const MethodInfo** method) {
    if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("method") ||
        !b["method"].is_string()) {
        ctx.Error("a binding needs \"target\" and \"method\": " + b.dump());
        return nullptr;
    }
    std::string path = b["target"].get<std::string>();
    std::string name = b["method"].get<std::string>();
    GameObject* go = ctx.ResolvePath(path);
    if (!go) {
        ctx.Error("binding target \"" + path + "\" not found");
        return nullptr;
    }
    std::string type;
    if (auto t = b.find("type"); t != b.end()) {
        if (!t->is_string()) {
            ctx.Error("a binding's \"type\" must be a type name: " + b.dump());
            return nullptr;
        }
        type = t->get<std::string>();
    }
    for (auto& c : go->components()) {
        const TypeInfo* info = TypeRegistry::Find(typeid(*c));
        // Unregistered components have no method table to search.
        if (!info || (!type.empty() && info->name != type)) continue;
        if (const MethodInfo* m = info->FindMethod(name)) {
            *method = m;
            return c.get();
        }
    }
    ctx.Error("no bindable method \"" + name + "\"" + (type.empty() ? "" : " of " + type) + " on \"" + path + "\"");
    return nullptr;
}

}  // namespace detail
}  // namespace engine
