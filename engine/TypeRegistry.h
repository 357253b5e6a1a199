/*
 * Turns member pointers into type-erased readers, copiers and callers, so code that knows only a
 * type's name can fill, clone and call its objects. Component<T>() and Record<T>() open an entry
 * and return a Builder, whose Field() picks a codec through CodecFor at compile time and stores it
 * in lambdas taking void pointers. Lists and records pass their elements and fields on to further
 * codecs. ReadContext resolves object paths and takes errors, while RemapFn redirects references
 * during a copy. Records and enum names are looked up when a value is read, so they must be
 * registered by then.
 */
#pragma once
// Reflection for data files: component types register their name, serialisable fields and
// bindable methods once, from a registration function called at start-up:
//
//   TypeRegistry::Component<Foo>("BattleGame.Foo")
//       .Field("speed", &Foo::speed)
//       .Field("target", &Foo::target)          // Ref<GameObject> / Ref<SomeComponent>
//       .Method("OnClickOK", &Foo::OnClickOK);  // void(), void(int|float|bool|std::string)
//
// Field values in files: numbers, booleans, strings, enums (number or registered name), arrays for
// vectors and colours ("#RRGGBBAA" also works), lists, nested records registered with Record<S>(),
// references {"ref": "/Root/Child"} (a component reference takes the first component of the
// field's type on that object), and event bindings
// [{"target": "/Root/Obj", "type": "BattleGame.Foo", "method": "OnClickOK", "arg": 3}].
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"

namespace engine {

using Json = nlohmann::json;
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

// What a field reader needs while a file is applied.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual GameObject* ResolvePath(std::string_view path) = 0;
    virtual void Error(const std::string& message) = 0;
};

// Maps objects of a cloned source hierarchy to their copies.
using RemapFn = std::function<Object*(Object*)>;

// Type-erased access to one field. The void pointers must point at an object of the type the field
// was registered on, since the lambdas cast them back without a check.
struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json& value, ReadContext& ctx)> read;
    std::function<void(void* dst, const void* src, const RemapFn& remap)> copy;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component*, const MethodArg&)> invoke;
    bool takesText = false;  // can receive a named message
};

struct TypeInfo {
    std::string name;
    // std::type_index has no default constructor, so an unset entry needs some type here.
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for records
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

class TypeRegistry {
public:
    template <class T>
    class Builder;

    template <class T>
    static Builder<T> Component(std::string name);
    template <class T>
    static Builder<T> Record(std::string name);
    template <class E>
    static void Enum(std::vector<std::pair<std::string, int>> names);

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    // For a name or type already known this returns a scratch entry, so the chained Field() and
    // Method() calls leave the first registration alone.
    static TypeInfo& Emplace(std::string name, std::type_index type);
    static const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type);
    static void EnumEmplace(std::type_index type, std::vector<std::pair<std::string, int>> names);
    // A method of the component's registered type (base types' methods count once the type
    // registers them with Inherit<Base>()).
    static const MethodInfo* FindMethod(const engine::Component* c, std::string_view method);
};

// Registers the engine's own component types.
void RegisterEngineTypes();

// ---- field codecs ----

template <class T, class = void>
struct FieldCodec;  // Read(const Json&, T&, ReadContext&), Copy(T&, const T&, const RemapFn&)

namespace detail {
// These traits let CodecFor tell references, lists, events and reactive values from plain records.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
template <class T>
struct IsReactive : std::false_type {};
template <class T>
struct IsReactive<Reactive<T>> : std::true_type {};
float JsonFloat(const Json& v, ReadContext& ctx);
bool ReadFloats(const Json& v, float* out, int n, ReadContext& ctx);
bool ReadColor(const Json& v, Color& out, ReadContext& ctx);
MethodArg ArgFromJson(const Json& v);
// Resolves an event binding to a component and its method; null on error (logged through ctx).
engine::Component* ResolveBinding(const Json& b, ReadContext& ctx, const MethodInfo** method);
template <class T>
MethodArg ToMethodArg(const T& v) {
    // Tested first because bool also counts as an integral type. Types that fit no case give an
    // empty argument.
    if constexpr (std::is_same_v<T, bool>) return MethodArg(v);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return MethodArg(static_cast<int>(v));
    else if constexpr (std::is_floating_point_v<T>) return MethodArg(static_cast<float>(v));
    else if constexpr (std::is_convertible_v<T, std::string>) return MethodArg(std::string(v));
    else return MethodArg();
}
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        // Numbers are accepted too: 0 is false, all others true. Bad input keeps the old value
        // here and for integers, while a bad float becomes 0.
        if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) out = v.get<bool>();
            else if (v.is_number()) out = v.get<double>() != 0;
            else ctx.Error("expected a boolean");
        } else if constexpr (std::is_floating_point_v<T>) {
            out = static_cast<T>(detail::JsonFloat(v, ctx));
        } else {
            // A number with a fraction is cut, so 2.7 becomes 2; true becomes 1.
            if (v.is_number_integer()) out = static_cast<T>(v.get<long long>());
            else if (v.is_number()) out = static_cast<T>(v.get<double>());
            else if (v.is_boolean()) out = v.get<bool>() ? 1 : 0;
            else ctx.Error("expected a number");
        }
    }
    static void Copy(T& d, const T& s, const RemapFn&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        // A number is taken as it is, without a check against the registered names.
        if (v.is_number_integer()) {
            out = static_cast<T>(v.get<int>());
            return;
        }
        // Names must match exactly. An unknown name, or an enum with no names registered, falls
        // through to the error and leaves the field unchanged.
        if (v.is_string())
            if (auto* names = TypeRegistry::EnumNames(typeid(T)))
                for (auto& [n, val] : *names)
                    if (n == v.get<std::string>()) {
                        out = static_cast<T>(val);
                        return;
                    }
        ctx.Error("bad enumeration value " + v.dump());
    }
    static void Copy(T& d, const T& s, const RemapFn&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& v, std::string& out, ReadContext& ctx) {
        if (v.is_string()) out = v.get<std::string>();
        else ctx.Error("expected a string");
    }
    static void Copy(std::string& d, const std::string& s, const RemapFn&) { d = s; }
};

// The last parameter is variadic because the preprocessor splits {f[0], f[1]} at its comma;
// __VA_ARGS__ joins it again, giving Vector2 {f[0], f[1]}. A wrong list leaves the field as it
// was.
#define ENGINE_FLOAT_CODEC(Type, N, ...)                                                     \
    template <>                                                                              \
    struct FieldCodec<Type> {                                                                \
        static void Read(const Json& v, Type& out, ReadContext& ctx) {                       \
            float f[N];                                                                      \
            if (detail::ReadFloats(v, f, N, ctx)) out = Type __VA_ARGS__;                    \
        }                                                                                    \
        static void Copy(Type& d, const Type& s, const RemapFn&) { d = s; }                  \
    };
ENGINE_FLOAT_CODEC(Vector2, 2, {f[0], f[1]})
ENGINE_FLOAT_CODEC(Vector3, 3, {f[0], f[1], f[2]})
ENGINE_FLOAT_CODEC(Vector4, 4, {f[0], f[1], f[2], f[3]})
#undef ENGINE_FLOAT_CODEC

template <>
struct FieldCodec<Quaternion> {  // Euler degrees [x, y, z]
    static void Read(const Json& v, Quaternion& out, ReadContext& ctx) {
        float f[3];
        if (detail::ReadFloats(v, f, 3, ctx)) out = Quaternion::Euler(f[0], f[1], f[2]);
    }
    static void Copy(Quaternion& d, const Quaternion& s, const RemapFn&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static void Read(const Json& v, Color& out, ReadContext& ctx) { detail::ReadColor(v, out, ctx); }
    static void Copy(Color& d, const Color& s, const RemapFn&) { d = s; }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
        // An explicit null clears the reference, while a malformed one or an unknown path keeps
        // the old value.
        if (v.is_null()) {
            out.reset();
            return;
        }
        std::string path;
        if (v.is_object() && v.contains("ref") && v["ref"].is_string()) path = v["ref"].get<std::string>();
        else {
            ctx.Error("expected a reference {\"ref\": path}");
            return;
        }
        GameObject* go = ctx.ResolvePath(path);
        if (!go) {
            ctx.Error("no object at reference path \"" + path + "\"");
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            out = Ref<T>(go);
        } else {
            T* c = go->GetComponent<T>();
            // The reference is still assigned below, and so ends up null.
            if (!c) ctx.Error("object \"" + path + "\" has no " + TypeNameOf<T>());
            out = Ref<T>(c);
        }
    }
    // The remap function gets each non-null target and decides what the copy refers to. It must
    // return the same type or null, as the cast is unchecked.
    static void Copy(Ref<T>& d, const Ref<T>& s, const RemapFn& remap) {
        T* p = s.get();
        d = Ref<T>(p ? static_cast<T*>(remap(p)) : nullptr);
    }
};

template <class T>
struct RecordCodec;

// Chooses the codec at compile time. By default that is FieldCodec, for example for int, enums and
// std::vector.
template <class T, class = void>
struct CodecFor {
    using type = FieldCodec<T>;
};
// Class types not excluded here are treated as records. A class given its own FieldCodec must be
// added to the exclusions, or it would be looked up as a registered record instead.
template <class T>
struct CodecFor<T, std::enable_if_t<std::is_class_v<T> && !detail::IsRef<T>::value && !detail::IsVector<T>::value &&
                                    !detail::IsEvent<T>::value && !detail::IsReactive<T>::value &&
                                    !std::is_same_v<T, std::string> &&
                                    !std::is_same_v<T, Vector2> && !std::is_same_v<T, Vector3> &&
                                    !std::is_same_v<T, Vector4> && !std::is_same_v<T, Quaternion> &&
                                    !std::is_same_v<T, Color>>> {
    using type = RecordCodec<T>;
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        out.clear();
        out.reserve(v.size());
        for (auto& e : v) {
            // The element is added first and read in place, so a bad entry still leaves an element
            // and later ones keep their positions.
            out.emplace_back();
            CodecFor<T>::type::Read(e, out.back(), ctx);
        }
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, const RemapFn& remap) {
        // Emptied first so that elements start from defaults: a record's copy sets only its
        // registered fields. The two lists must be different objects.
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) CodecFor<T>::type::Copy(d[i], s[i], remap);
    }
};

// A reactive value in a data file is its starting value (set, so listeners hear it).
template <class T>
struct FieldCodec<Reactive<T>> {
    static void Read(const Json& v, Reactive<T>& out, ReadContext& ctx) {
        // Starts from the current value, so a record that names only some fields keeps the others.
        T value = out.value();
        CodecFor<T>::type::Read(v, value, ctx);
        out.Set(value);
    }
    static void Copy(Reactive<T>& d, const Reactive<T>& s, const RemapFn&) { d.Set(s.value()); }
};

template <class... A>
struct FieldCodec<Event<A...>> {
    static void Read(const Json& v, Event<A...>& out, ReadContext& ctx) {
        if (!v.is_array()) {
            ctx.Error("expected a list of bindings");
            return;
        }
        // Bindings are added to those already in the event, and one that can't be resolved is
        // skipped without dropping the others.
        for (auto& b : v) {
            const MethodInfo* m = nullptr;
            engine::Component* target = detail::ResolveBinding(b, ctx, &m);
            if (!target) continue;
            bool hasArg = b.contains("arg");
            MethodArg fixed = hasArg ? detail::ArgFromJson(b["arg"]) : MethodArg();
            auto invoke = m->invoke;
            typename Event<A...>::PersistentCall pc;
            pc.token = target->lifeToken();
            pc.target = target;
            // The target comes in as a parameter rather than a capture, so the same call can serve
            // a copy's component after RemapPersistentCalls().
            pc.call = [invoke, hasArg, fixed](engine::Component* c, A... args) {
                // A one-argument event passes its own value on when the binding has no "arg":
                // Event<float> raised with 0.5 gives a float method 0.5 and an int method 0. With
                // "arg": 3 the method gets 3 whatever was raised. Events with no or several
                // arguments pass only the fixed one, which is empty without "arg".
                if constexpr (sizeof...(A) == 1) {
                    if (!hasArg) {
                        invoke(c, detail::ToMethodArg(args...));
                        return;
                    }
                }
                invoke(c, fixed);
            };
            out.AddPersistentCall(std::move(pc));
        }
    }
    static void Copy(Event<A...>& d, const Event<A...>& s, const RemapFn& remap) {
        // The assignment brings over calls that still aim at the source's components, so they are
        // redirected afterwards.
        d = s;
        d.RemapPersistentCalls([&](engine::Component* c) { return static_cast<engine::Component*>(remap(c)); });
    }
};

// Registered plain records.
template <class T>
struct RecordCodec {
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        const TypeInfo* info = TypeRegistry::Find(typeid(T));
        if (!info || !v.is_object()) {
            ctx.Error("expected a record");
            return;
        }
        // Only the fields present are touched; an unknown key is reported and the rest are still
        // read.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (const FieldInfo* f = info->FindField(it.key())) f->read(&out, it.value(), ctx);
            else ctx.Error("unknown field \"" + it.key() + "\" of " + info->name);
        }
    }
    static void Copy(T& d, const T& s, const RemapFn& remap) {
        const TypeInfo* info = TypeRegistry::Find(typeid(T));
        if (!info) {
            // Without a field table this is a plain assignment, and references inside are not
            // remapped.
            d = s;
            return;
        }
        for (auto& f : info->fields) f.copy(&d, &s, remap);
    }
};

template <class T>
class TypeRegistry::Builder {
public:
    explicit Builder(TypeInfo& info) : info_(info) {}

    // The member may belong to a base of T, as with &Foo::speed when speed is declared in Foo's
    // base; Owner is then that base.
    template <class Owner, class F>
    Builder& Field(std::string name, F Owner::*member) {
        using Codec = typename CodecFor<F>::type;
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](void* o, const Json& v, ReadContext& ctx) {
            Codec::Read(v, static_cast<T*>(o)->*member, ctx);
        };
        f.copy = [member](void* d, const void* s, const RemapFn& remap) {
            Codec::Copy(static_cast<T*>(d)->*member, static_cast<const T*>(s)->*member, remap);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class Owner>
    Builder& Method(std::string name, void (Owner::*fn)()) {
        return AddMethod(std::move(name), false, [fn](engine::Component* c, const MethodArg&) {
            (static_cast<T*>(c)->*fn)();
        });
    }
    template <class Owner, class A>
    Builder& Method(std::string name, void (Owner::*fn)(A)) {
        using V = std::decay_t<A>;
        // A const std::string& parameter decays to std::string, so such a method also counts as
        // taking text.
        return AddMethod(std::move(name), std::is_same_v<V, std::string>,
                         [fn](engine::Component* c, const MethodArg& arg) {
                             (static_cast<T*>(c)->*fn)(ArgAs<V>(arg));
                         });
    }

    // Fields and methods of a registered base type, so files can set them on this type too.
    template <class Base>
    Builder& Inherit() {
        // The base must be registered before this call, otherwise nothing is inherited. The lists
        // are copied now, so fields added to the base later aren't seen. FindField() takes the
        // first match, so a field of the same name registered before Inherit() wins.
        const TypeInfo* base = TypeRegistry::Find(typeid(Base));
        if (!base) return *this;
        for (const FieldInfo& bf : base->fields) {
            FieldInfo f = bf;
            auto read = bf.read;
            auto copy = bf.copy;
            // The stored void pointer is a T, but the base's reader expects a Base, which may lie
            // at another address inside T; hence the cast through T.
            f.read = [read](void* o, const Json& v, ReadContext& ctx) { read(static_cast<Base*>(static_cast<T*>(o)), v, ctx); };
            f.copy = [copy](void* d, const void* s, const RemapFn& r) {
                copy(static_cast<Base*>(static_cast<T*>(d)), static_cast<const Base*>(static_cast<const T*>(s)), r);
            };
            info_.fields.push_back(std::move(f));
        }
        // Methods need no wrapper: they take a Component pointer and cast it themselves.
        for (const MethodInfo& m : base->methods) info_.methods.push_back(m);
        return *this;
    }

private:
    template <class V>
    static V ArgAs(const MethodArg& a) {
        // A mismatch gives the parameter type's default instead of failing: a number passed to a
        // text method arrives as an empty string.
        if constexpr (std::is_same_v<V, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return {};
        } else if constexpr (std::is_same_v<V, bool>) {
            if (auto* b = std::get_if<bool>(&a)) return *b;
            if (auto* i = std::get_if<int>(&a)) return *i != 0;
            return false;
        } else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
            if (auto* i = std::get_if<int>(&a)) return static_cast<V>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<V>(*f);
            if (auto* b = std::get_if<bool>(&a)) return static_cast<V>(*b ? 1 : 0);
            return V{};
        } else {
            return V{};
        }
    }
    Builder& AddMethod(std::string name, bool text, std::function<void(engine::Component*, const MethodArg&)> fn) {
        MethodInfo m;
        m.name = std::move(name);
        m.invoke = std::move(fn);
        m.takesText = text;
        info_.methods.push_back(std::move(m));
        return *this;
    }
    // May refer to the registry's scratch entry, so a Builder is meant for one registration chain
    // and not for keeping.
    TypeInfo& info_;
};

template <class T>
TypeRegistry::Builder<T> TypeRegistry::Component(std::string name) {
    TypeInfo& info = Emplace(std::move(name), typeid(T));
    // Types without a default constructor leave create empty, so callers must test it before use.
    if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::unique_ptr<engine::Component>(new T()); };
    return Builder<T>(info);
}
template <class T>
TypeRegistry::Builder<T> TypeRegistry::Record(std::string name) {
    return Builder<T>(Emplace(std::move(name), typeid(T)));
}
template <class E>
void TypeRegistry::Enum(std::vector<std::pair<std::string, int>> names) {
    EnumEmplace(typeid(E), std::move(names));
}

}  // namespace engine
