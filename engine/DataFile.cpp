// Data files (scenes and templates): parsing, building objects, instantiating and cloning.
#include <cstdint>
#include <limits>
#include <map>
#include <type_traits>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace {

// A member of an entry, or `fallback` when it is absent or (with an error) of another kind than
// the fallback's; json's own value() throws on the latter.
template <class T>
T Member(const Json& j, const char* key, T fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // For numbers, 2.5 does not fit because it is a fraction, nor does 3000000000, which is above
    // int's maximum of 2147483647. Both end in the error below and the fallback.
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>) {
        fits = it->is_string();
    } else if constexpr (std::is_same_v<T, bool>) {
        fits = it->is_boolean();
    } else {
        // A whole number in int's range; a fraction or a huge value cannot be converted safely.
        fits = (it->is_number_integer() && it->template get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                it->template get<std::int64_t>() <= std::numeric_limits<T>::max()) ||
               (it->is_number_unsigned() &&
                it->template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
    }
    if (!fits) {
        Log::Error("{0}: \"{1}\" must be {2}, not {3}; {4} is used", where, key,
                   std::is_same_v<T, std::string> ? "a string" : std::is_same_v<T, bool> ? "true or false" : "a whole number",
                   it->type_name(), Json(fallback).dump());
        return fallback;
    }
    // The kind was checked above, so this conversion does not throw.
    return it->template get<T>();
}

// Turns one JSON entry and its children into specs, filling `out` in place. Component types and
// field names are looked up here once, while field values stay as JSON until World::Build reads
// them, so a template can be built many times without repeating the lookups. An entry that is not
// an object is reported and leaves its spec at the defaults.
void CompileObject(const Json& j, const std::string& parentPath, ObjectSpec& out, const std::string& file) {
    if (!j.is_object()) {
        Log::Error("{0}: {1}: an object entry must be a JSON object", file, parentPath.empty() ? "/" : parentPath);
        return;
    }
    const std::string entry = file + ": " + (parentPath.empty() ? "/" : parentPath);
    out.name = Member(j, "name", std::string("GameObject"), entry);
    // A root named "Camp" gets "/Camp" and its child "Tent" gets "/Camp/Tent". References between
    // objects are resolved by these paths.
    out.path = parentPath + "/" + out.name;
    const std::string where = file + ": " + out.path;
    out.active = Member(j, "active", true, where);
    out.tag = Member(j, "tag", std::string("Untagged"), where);
    out.layer = Member(j, "layer", 0, where);
    out.isStatic = Member(j, "static", false, where);
    // Serves the transform values only. No objects exist while compiling, so no path can resolve,
    // and errors are just logged with the object's path.
    struct Ctx : ReadContext {
        std::string where;
        GameObject* ResolvePath(std::string_view) override { return nullptr; }
        void Error(const std::string& m) override { Log::Error("{0}: {1}", where, m); }
    } ctx;
    ctx.where = file + ": " + out.path;
    if (auto it = j.find("transform"); it != j.end() && it->is_object()) {
        // Each of the three is optional; one that is absent leaves the spec's own default.
        if (auto p = it->find("position"); p != it->end()) FieldCodec<Vector3>::Read(*p, out.position, ctx);
        if (auto r = it->find("rotation"); r != it->end()) FieldCodec<Quaternion>::Read(*r, out.rotation, ctx);
        if (auto s = it->find("scale"); s != it->end()) FieldCodec<Vector3>::Read(*s, out.scale, ctx);
    }
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        for (const Json& cj : *it) {
            std::string type = cj.is_object() ? Member(cj, "type", std::string(), where) : std::string();
            const TypeInfo* info = TypeRegistry::Find(type);
            // A type that is not registered, or has no factory, costs only this component. The
            // object, its other components and its children are still compiled.
            if (!info || !info->create) {
                Log::Error("{0}: {1}: unknown component type \"{2}\"", file, out.path, type);
                continue;
            }
            ObjectSpec::ComponentSpec cs;
            cs.type = info;
            cs.enabled = Member(cj, "enabled", true, where);
            if (auto f = cj.find("fields"); f != cj.end() && f->is_object()) {
                for (auto fit = f->begin(); fit != f->end(); ++fit) {
                    const FieldInfo* field = info->FindField(fit.key());
                    if (!field) {
                        Log::Error("{0}: {1}: {2} has no field \"{3}\"", file, out.path, type, fit.key());
                        continue;
                    }
                    // Points into the parsed document instead of copying, so the DataFile must
                    // keep `doc` alive and unchanged for as long as its specs are used.
                    cs.fields.emplace_back(field, &fit.value());
                }
            }
            out.components.push_back(std::move(cs));
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        for (const Json& cj : *it) {
            // The slot is added first and filled in place. The reference stays valid during the
            // recursion because deeper calls append to the child's own list, not to this one.
            out.children.emplace_back();
            CompileObject(cj, out.path, out.children.back(), file);
        }
    }
}

// Ties a spec to what was made from it, so that Build can return to the components once all
// objects exist and match them with their fields by index.
struct BuildRecord {
    const ObjectSpec* spec;
    GameObject* go;
    std::vector<Component*> components;  // parallel to spec->components (null when skipped)
};

// Resolves references by path among the objects of one Build call, and gives null for a path not
// built there. Build sets `where` before each field is read, so an error names the exact file,
// object and field.
class BuildContext : public ReadContext {
public:
    std::unordered_map<std::string, GameObject*> byPath;
    std::string where;
    GameObject* ResolvePath(std::string_view path) override {
        auto it = byPath.find(std::string(path));
        return it == byPath.end() ? nullptr : it->second;
    }
    void Error(const std::string& m) override { Log::Error("{0}: {1}", where, m); }
};

// Creates one object with its components, then its children, depth first. It neither reads fields
// nor runs activation: Build does both after the whole tree stands. `rename` applies to this
// object only, since children are passed null.
void BuildObject(const ObjectSpec& spec, Transform* parent, SceneData* scene, std::vector<BuildRecord>& out,
                 BuildContext& ctx, const std::string* rename) {
    GameObject* go = World::NewObject(rename ? *rename : spec.name);
    go->SetTag(spec.tag);
    go->SetLayer(spec.layer);
    go->isStatic = spec.isStatic;
    Transform* t = go->transform();
    t->SetLocalPosition(spec.position);
    t->SetLocalRotation(spec.rotation);
    t->SetLocalScale(spec.scale);
    // Cleared after the setters, so the initial placement does not count as a change.
    t->hasChanged = false;
    if (!spec.active) World::SetActiveSelfRaw(go, false);
    if (parent) {
        World::AttachChildRaw(parent, go);
    } else {
        World::AddRoot(scene, go);
    }
    // Keyed by the path in the file, not by the new name, so references still resolve when the
    // root is renamed to "(Clone)". If two objects share a path, the later one takes the entry.
    ctx.byPath[spec.path] = go;
    BuildRecord rec{&spec, go, {}};
    for (auto& cs : spec.components) {
        std::unique_ptr<Component> c = cs.type->create();
        Component* raw = c.get();
        // Only a Behaviour has the enabled switch. It is set before the component is attached, so
        // the object never holds it in the wrong state.
        if (auto* b = dynamic_cast<Behaviour*>(raw); b && !cs.enabled) b->SetEnabled(false);
        World::AttachRaw(go, std::move(c));
        rec.components.push_back(raw);
    }
    // Recorded before the children are built; Build relies on a root being the first record of its
    // tree.
    out.push_back(std::move(rec));
    for (auto& child : spec.children) BuildObject(child, go->transform(), scene, out, ctx, nullptr);
}

}  // namespace

// With `singleRoot` the whole document is one object; otherwise it must hold an "objects" list.
// Null comes back only for invalid JSON or a missing list, while faults inside an entry are logged
// and the rest is kept.
std::shared_ptr<DataFile> DataFile::Parse(std::string file, std::string_view text, bool singleRoot) {
    auto df = std::make_shared<DataFile>();
    df->file = std::move(file);
    // The false argument makes a syntax error yield a discarded value instead of an exception. The
    // text is parsed straight into the DataFile because the specs compiled next keep pointers into
    // this document.
    df->doc = Json::parse(text, nullptr, false);
    if (df->doc.is_discarded()) {
        Log::Error("{0}: not valid JSON", df->file);
        return nullptr;
    }
    if (singleRoot) {
        df->roots.emplace_back();
        CompileObject(df->doc, "", df->roots.back(), df->file);
    } else {
        // On a document that is not an object find gives end(), so a top-level array ends in the
        // same error.
        auto it = df->doc.find("objects");
        if (it == df->doc.end() || !it->is_array()) {
            Log::Error("{0}: a scene needs an \"objects\" list", df->file);
            return nullptr;
        }
        for (const Json& j : *it) {
            df->roots.emplace_back();
            CompileObject(j, "", df->roots.back(), df->file);
        }
    }
    return df;
}

const std::string& Template::name() const {
    // The function returns a reference, so the fallback has to outlive the call.
    static const std::string empty;
    return data && !data->roots.empty() ? data->roots.front().name : empty;
}

// Works in three stages whose order matters. All objects are created first, then the fields are
// read, so that a field may refer to an object that comes later in the file. Activation comes
// last, when every field has been read.
std::vector<GameObject*> World::Build(const DataFile& file, const std::vector<const ObjectSpec*>& roots,
                                      Transform* parent, SceneData* scene, bool cloneName) {
    BuildContext ctx;
    std::vector<BuildRecord> records;
    std::vector<GameObject*> rootObjects;
    for (const ObjectSpec* spec : roots) {
        // An index, not a pointer, because the vector grows while building. If the first root's
        // tree has three objects, the second root is at index 3.
        size_t first = records.size();
        std::string renamed = spec->name + "(Clone)";
        BuildObject(*spec, parent, scene, records, ctx, cloneName ? &renamed : nullptr);
        rootObjects.push_back(records[first].go);
    }
    // Fields, now that every object of the file exists for references.
    for (auto& rec : records)
        for (size_t i = 0; i < rec.components.size(); ++i) {
            const auto& cs = rec.spec->components[i];
            for (auto& [field, value] : cs.fields) {
                ctx.where = file.file + ": " + rec.spec->path + ": " + cs.type->name + "." + field->name;
                field->read(rec.components[i], *value, ctx);
            }
        }
    std::vector<GameObject*> on;
    // Without a parent the object counts as being under an active one. Flags are updated for all
    // roots before the first activation runs.
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
    for (GameObject* r : rootObjects) UpdateActiveFlags(r, parentActive, &on, nullptr);
    RunActivation(on);
    return rootObjects;
}

// Builds only the first root of the template's file. The new object goes into the parent's scene,
// or into the one the world offers for new objects when there is no parent.
GameObject* Instantiate(const Template& tpl, Transform* parent) {
    if (!tpl.data || tpl.data->roots.empty()) {
        Log::Error("Instantiate: the template is empty");
        return nullptr;
    }
    SceneData* scene = parent ? World::SceneDataOf(parent->gameObject()) : World::ActiveSceneForNew();
    auto roots = World::Build(*tpl.data, {&tpl.data->roots.front()}, parent, scene, true);
    return roots.empty() ? nullptr : roots.front();
}

namespace {
// Copies a live hierarchy but not its field values, because a field may refer to an object that
// has not been cloned yet. `map` records each original with its copy and `pairs` lists the
// components whose fields are still to be copied. Only the root's name gets "(Clone)".
void CloneObject(const GameObject* src, Transform* parent, SceneData* scene, std::map<const Object*, Object*>& map,
                 std::vector<std::pair<const Component*, Component*>>& pairs, bool root) {
    GameObject* go = World::NewObject(root ? src->name() + "(Clone)" : src->name());
    go->SetTag(src->tag());
    go->SetLayer(src->layer());
    go->isStatic = src->isStatic;
    Transform* t = go->transform();
    t->SetLocalPosition(src->transform()->localPosition());
    t->SetLocalRotation(src->transform()->localRotation());
    t->SetLocalScale(src->transform()->localScale());
    t->hasChanged = false;
    if (!src->activeSelf()) World::SetActiveSelfRaw(go, false);
    if (parent) World::AttachChildRaw(parent, go);
    else World::AddRoot(scene, go);
    map[src] = go;
    // The new object already has a transform, so it is entered by hand and the loop below skips
    // the source's.
    map[src->transform()] = t;
    for (auto& c : src->components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        // typeid on the dereferenced pointer gives the component's actual class, so the copy is
        // made by that class's own factory.
        const TypeInfo* info = TypeRegistry::Find(typeid(*c));
        if (!info || !info->create) {
            Log::Warning("Instantiate: {0} on \"{1}\" is not registered and is not copied", c->GetTypeName(),
                         src->name());
            continue;
        }
        std::unique_ptr<Component> copy = info->create();
        Component* raw = copy.get();
        if (auto* b = dynamic_cast<Behaviour*>(raw))
            if (auto* sb = dynamic_cast<const Behaviour*>(c.get())) b->SetEnabled(sb->enabled());
        World::AttachRaw(go, std::move(copy));
        map[c.get()] = raw;
        // Only components with a registered type get here, which is why Instantiate uses the type
        // info of each pair without a null check.
        pairs.emplace_back(c.get(), raw);
    }
    for (Transform* child : src->transform()->children())
        CloneObject(child->gameObject(), t, scene, map, pairs, false);
}
}  // namespace

// Clones a live object in two passes, first the hierarchy and then the fields, and activates the
// copy at the end. A null or destroyed original gives null and an error.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the object to clone is missing or destroyed");
        return nullptr;
    }
    SceneData* scene = parent ? World::SceneDataOf(parent->gameObject()) : World::ActiveSceneForNew();
    std::map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    CloneObject(original, parent, scene, map, pairs, true);
    // A reference to something inside the cloned hierarchy is turned to its copy, while one to an
    // outside object keeps its target. Null is not in the map and so stays null.
    RemapFn remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (auto& [src, dst] : pairs) {
        const TypeInfo* info = TypeRegistry::Find(typeid(*src));
        for (auto& f : info->fields) f.copy(dst, src, remap);
    }
    GameObject* root = static_cast<GameObject*>(map[original]);
    std::vector<GameObject*> on;
    World::UpdateActiveFlags(root, parent ? parent->gameObject()->activeInHierarchy() : true, &on, nullptr);
    World::RunActivation(on);
    return root;
}

}  // namespace engine
