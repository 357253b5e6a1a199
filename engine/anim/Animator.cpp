/*
 * Parses JSON animator controllers into shared, cached data and runs them as state machines on
 * Animator components. An active animator is listed in one process-wide updater, which sorts the
 * list into scene order each frame and calls Advance on the animators it can place. Setters write
 * parameter values and Play queues a request; both take effect in the next Advance. Advance enters
 * the default state if needed, serves the requests, moves time and fires clip events, then looks
 * for a transition, runs the update callbacks and applies the pose. State, parameter and behaviour
 * lists are matched by index, so SetController has to size them before anything else uses them.
 * User callbacks can destroy, disable or re-target the animator, which is why Advance checks for
 * that after each group of calls.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {

using Data = AnimatorControllerData;

// A static inside the function exists from its first use, so registering from another file's
// static initializer works whatever the initialization order. The transparent std::less<> lets
// find take a string_view without building a string.
std::map<std::string, std::function<std::unique_ptr<StateMachineBehaviour>()>, std::less<>>& Factories() {
    static std::map<std::string, std::function<std::unique_ptr<StateMachineBehaviour>()>, std::less<>> f;
    return f;
}

// Keyed by the path as passed to Load. A null value records a load that failed.
std::map<std::string, std::shared_ptr<const Data>, std::less<>>& ControllerCache() {
    static std::map<std::string, std::shared_ptr<const Data>, std::less<>> c;
    return c;
}

// Advances the active animators in search order (persistent area, then scenes in load order,
// each depth first), as a search of the scene would list them, without walking every object:
// it keeps the animators that are active and enabled, and each one's place in that order.
class AnimatorUpdater final : public EngineSystem {
public:
    // Set by EnsureUpdater and cleared on shutdown, so the first activation after a shutdown adds
    // the updater to the engine again.
    bool registered = false;

    // A repeated add is ignored. The new entry has an empty place until the next update works it
    // out.
    void Add(Animator* a) {
        for (const Entry& e : active_)
            if (e.animator == a) return;
        active_.push_back({a, {}});
    }
    // Also called from the destructor, so it compares the pointer and does not look inside the
    // animator. In a running pass the slot is set to null, not erased, which keeps that loop's
    // iterators valid.
    void Remove(Animator* a) {
        auto it = std::find_if(active_.begin(), active_.end(), [a](const Entry& e) { return e.animator == a; });
        if (it != active_.end()) active_.erase(it);
        // A pass under way skips it from now on.
        for (std::vector<Animator*>* pass : passes_) std::replace(pass->begin(), pass->end(), a, static_cast<Animator*>(nullptr));
    }

    void OnSystemsUpdate(float dt) override {
        if (dt <= 0) return;  // time scale 0 freezes animators: no time, no callbacks
        bool inOrder = true;
        for (size_t i = 0; i < active_.size(); ++i) {
            Entry& e = active_[i];
            // A failed search can leave leftovers in `place`, so it is cleared here. An empty
            // place marks the entry as one to skip when the pass is built.
            if (!PlaceOf(*e.animator, e.place)) e.place.clear();  // not reached by a search: left out
            // Compares neighbours only, which costs far less than a sort. Two empty places also
            // count as out of order, and then the list is simply sorted again.
            if (i > 0 && !(active_[i - 1].place < e.place)) inOrder = false;
        }
        // Usually nothing moved since the last frame, and the list is still in order.
        if (!inOrder)
            std::sort(active_.begin(), active_.end(), [](const Entry& x, const Entry& y) { return x.place < y.place; });
        // Animators activated by a callback of this pass wait for the next one.
        std::vector<Animator*> pass = std::move(spare_);
        // Drops last frame's pointers but keeps the buffer, so a steady scene needs no allocation
        // here.
        pass.clear();
        for (const Entry& e : active_)
            if (!e.place.empty()) pass.push_back(e.animator);
        // Lets Remove find this pass while callbacks run. It is a stack, so an outer pass stays
        // reachable as well if updates nest.
        passes_.push_back(&pass);
        // Walks the copy, because callbacks can add to or erase from active_ through activation
        // and deactivation.
        for (Animator* a : pass)
            if (a) a->Advance(dt);
        passes_.pop_back();
        spare_ = std::move(pass);
    }
    void OnShutdown() override {
        registered = false;
        active_.clear();
    }

private:
    // Places compare element by element. Component 3 on the first child of root 2 in the first
    // loaded scene gets {1, 2, 1, 0, 3}. Component 4 on that root itself gets {1, 2, 0, 4} and
    // comes earlier, since 0 is less than 1 at the third element.
    struct Entry {
        Animator* animator;
        // Search position: scene rank, root index, then child index + 1 at each level down, then
        // 0 and the component's index on its object (its components come before its children's).
        std::vector<uint32_t> place;
    };

    // Index of `item` in `list`, trying the last known index first; -1 when absent.
    template <class T>
    static int IndexOf(const std::vector<T>& list, const T& item, int guess) {
        // The guess may be -1 or -2 when there is no earlier position, so its sign is tested
        // before the cast to size_t.
        if (guess >= 0 && guess < static_cast<int>(list.size()) && list[static_cast<size_t>(guess)] == item)
            return guess;
        auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }

    // The animator's search position; false when no search reaches its object.
    bool PlaceOf(const Animator& a, std::vector<uint32_t>& place) {
        // The old position moves to last_ to serve as the source of guesses, and `place` receives
        // a used buffer whose content means nothing until it is cleared below.
        std::swap(place, last_);  // keeps both buffers
        const std::vector<uint32_t>& last = last_;
        // Guesses from the last frame's position, read from the same end as they are filled.
        auto guess = [&](size_t fromEnd) {
            // Counting from the end matches the order in which reversed_ is filled. With {1, 2, 1,
            // 0, 3} from last time, guess(0) gives component 3, guess(2) - 1 gives child 0 and
            // guess(3) gives root 2.
            return fromEnd < last.size() ? static_cast<int>(last[last.size() - 1 - fromEnd]) : -1;
        };
        GameObject* go = a.gameObject();
        const auto& components = go->components();
        int index = -1;
        int hint = guess(0);
        if (hint >= 0 && hint < static_cast<int>(components.size()) && components[static_cast<size_t>(hint)].get() == &a)
            index = hint;
        // Runs only when the hint missed, for example after a component was added or removed in
        // front of this one.
        for (size_t i = 0; index < 0 && i < components.size(); ++i)
            if (components[i].get() == &a) index = static_cast<int>(i);
        if (index < 0) return false;
        place.clear();
        reversed_.clear();
        reversed_.push_back(static_cast<uint32_t>(index));
        // Child entries are stored as index + 1 and so are at least 1. This 0 therefore sorts an
        // object's own components ahead of those below it.
        reversed_.push_back(0);
        const Transform* t = go->transform();
        // Climbs to the top and leaves t on the root transform, which the scene lookup below
        // needs. The const_cast only makes the type match the child list; nothing is modified.
        for (const Transform* parent = t->parent(); parent; t = parent, parent = t->parent()) {
            int i = IndexOf<Transform*>(parent->children(), const_cast<Transform*>(t),
                                        guess(reversed_.size()) - 1);
            if (i < 0) return false;
            reversed_.push_back(static_cast<uint32_t>(i) + 1);
        }
        World& w = World::Get();
        SceneData* scene = World::SceneDataOf(t->gameObject());
        int rank = -1;
        if (scene && scene == w.persistent.get()) rank = 0;
        for (size_t i = 0; rank < 0 && scene && i < w.scenes.size(); ++i)
            if (w.scenes[i].get() == scene) rank = static_cast<int>(i) + 1;
        // The scene is neither the persistent area nor in the loaded list, as while it is being
        // unloaded. Its animators then get no time this frame.
        if (rank < 0) return false;
        int root = IndexOf<GameObject*>(scene->roots, t->gameObject(), guess(reversed_.size()));
        if (root < 0) return false;
        reversed_.push_back(static_cast<uint32_t>(root));
        reversed_.push_back(static_cast<uint32_t>(rank));
        // The path was collected from the animator upwards, and comparing places needs the scene
        // first.
        place.assign(reversed_.rbegin(), reversed_.rend());
        return true;
    }

    std::vector<Entry> active_;
    std::vector<std::vector<Animator*>*> passes_;
    std::vector<Animator*> spare_;
    // Scratch buffers shared by successive PlaceOf calls, which makes PlaceOf unfit for nested or
    // parallel use.
    std::vector<uint32_t> reversed_, last_;
};

// Never destroyed: animators may go after the end of the program's statics.
AnimatorUpdater& Updater() {
    static auto* u = new AnimatorUpdater();
    return *u;
}

void EnsureUpdater() {
    AnimatorUpdater& u = Updater();
    if (!u.registered) {
        u.registered = true;
        Engine::AddSystem(&u);
    }
}

// Names are case sensitive. On an unknown one, m is left untouched and the result is false.
bool ParseMode(std::string_view s, Data::Condition::Mode& m) {
    static const std::pair<std::string_view, Data::Condition::Mode> modes[] = {
        {"if", Data::Condition::If},           {"ifNot", Data::Condition::IfNot},
        {"greater", Data::Condition::Greater}, {"less", Data::Condition::Less},
        {"equals", Data::Condition::Equals},   {"notEqual", Data::Condition::NotEqual}};
    for (auto& [n, v] : modes)
        if (n == s) {
            m = v;
            return true;
        }
    return false;
}

// A displacement from the transform's own position and rotation, not an absolute pose.
struct PoseOffset {
    Vector3 position;
    Quaternion rotation;
};

// Turns time into a phase from 0 to 1, wrapped for a looping state and held at 1 for one that has
// ended. With length 2 and 3 seconds played, a loop is at phase 0.5 and a single run at 1.
PoseOffset EvaluatePose(const Data::State& s, float seconds) {
    float len = std::max(s.length, 1e-4f);
    float phase = s.loop ? Mathf::Repeat(seconds, len) / len : Mathf::Clamp01(seconds / len);
    float a = s.amount;
    const float tau = Mathf::PI * 2.0f;
    switch (s.pose) {
        case AnimationPose::None:
            break;
        case AnimationPose::Bob:
            // A full sine wave, so the offset is back at zero at the end of each loop and the seam
            // doesn't show. With amount 1 the peak is 0.05 at phase 0.25.
            return {{0, 0.05f * a * std::sin(tau * phase), 0}, Quaternion::identity};
        case AnimationPose::Swing:
            return {{0, 0, 0}, Quaternion::Euler(0, 15.0f * a * std::sin(tau * phase), 0)};
        case AnimationPose::Lunge:
            // Half a sine wave: forward until phase 0.5, where it reaches 0.3 times the amount,
            // then back to zero at the end.
            return {{0, 0, 0.3f * a * std::sin(Mathf::PI * phase)}, Quaternion::identity};
        case AnimationPose::Sink:
            // Grows in a straight line and does not return. A state that doesn't loop stays at the
            // full offset of -0.5 times the amount.
            return {{0, -0.5f * a * phase, 0}, Quaternion::Euler(80.0f * a * phase, 0, 0)};
    }
    return {{0, 0, 0}, Quaternion::identity};
}

}  // namespace

// ---- behaviours ----

void StateMachineBehaviour::RegisterFactory(std::string typeName,
                                            std::function<std::unique_ptr<StateMachineBehaviour>()> make) {
    // Registering a name again replaces the earlier factory. Behaviours already created are
    // unaffected.
    Factories()[std::move(typeName)] = std::move(make);
}

// Runs the factory on each call, and the caller owns the result. Null means the name is unknown;
// SetController reports that.
std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view typeName) {
    auto& f = Factories();
    auto it = f.find(typeName);
    if (it == f.end()) return nullptr;
    return it->second();
}

// ---- controller data ----

int Data::FindState(std::string_view n) const {
    // With duplicate names the first state wins, and the later ones can't be reached by name.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}
int Data::FindStateByHash(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}
int Data::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Gives up with null only when the text is not a JSON object or no state remains. Other bad
// entries are logged and skipped or given defaults. Parameters and states are read before
// transitions, which store indices into both.
std::shared_ptr<Data> Data::Parse(std::string name, std::string_view text) {
    // The last argument turns exceptions off; broken text yields a discarded value, tested on the
    // next line.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Animator controller \"{0}\": not a JSON object", name);
        return nullptr;
    }
    auto d = std::make_shared<Data>();
    d->name = name;
    // These helpers treat a value of the wrong type like a missing one, so a speed written as a
    // string silently becomes the default.
    auto num = [](const Json& o, const char* key, float def) {
        return o.contains(key) && o[key].is_number() ? o[key].get<float>() : def;
    };
    auto flag = [](const Json& o, const char* key, bool def) {
        return o.contains(key) && o[key].is_boolean() ? o[key].get<bool>() : def;
    };
    auto str = [](const Json& o, const char* key) {
        return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
    };
    if (doc.contains("parameters") && doc["parameters"].is_array())
        for (auto& p : doc["parameters"]) {
            if (!p.is_object()) continue;
            Parameter par;
            par.name = str(p, "name");
            std::string type = str(p, "type");
            if (type == "float")
                par.type = AnimatorParameterType::Float;
            else if (type == "int")
                par.type = AnimatorParameterType::Int;
            else if (type == "bool")
                par.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                par.type = AnimatorParameterType::Trigger;
            else {
                Log::Error("Animator controller \"{0}\": parameter \"{1}\" has unknown type \"{2}\"", name,
                           par.name, type);
                continue;
            }
            if (p.contains("default")) {
                // Parameters of each type are kept as floats, so true becomes 1 and false 0. A
                // number is also accepted for a bool.
                if (p["default"].is_boolean())
                    par.defaultValue = p["default"].get<bool>() ? 1.0f : 0.0f;
                else
                    par.defaultValue = num(p, "default", 0);
            }
            d->parameters.push_back(par);
        }
    if (doc.contains("states") && doc["states"].is_array())
        for (auto& s : doc["states"]) {
            if (!s.is_object()) continue;
            State st;
            st.name = str(s, "name");
            st.hash = Animator::StringToHash(st.name);
            st.speed = num(s, "speed", 1);
            if (s.contains("clip") && s["clip"].is_object()) {
                const Json& c = s["clip"];
                // The lower limit keeps the later divisions by clip length finite, even when the
                // file says 0.
                st.length = std::max(num(c, "length", 1), 1e-3f);
                st.loop = flag(c, "loop", false);
                st.amount = num(c, "amount", 1);
                std::string pose = str(c, "pose");
                if (pose == "bob")
                    st.pose = AnimationPose::Bob;
                else if (pose == "swing")
                    st.pose = AnimationPose::Swing;
                else if (pose == "lunge")
                    st.pose = AnimationPose::Lunge;
                else if (pose == "sink")
                    st.pose = AnimationPose::Sink;
                else if (!pose.empty() && pose != "none")
                    Log::Warning("Animator controller \"{0}\": state \"{1}\" has unknown pose \"{2}\"", name,
                                 st.name, pose);
                if (c.contains("events") && c["events"].is_array())
                    for (auto& e : c["events"]) {
                        AnimationEventSpec ev;
                        // An event outside the clip would not be reached, so it is pulled to the
                        // nearest end: time 3 in a clip of length 2 becomes 2.
                        ev.time = Mathf::Clamp(num(e, "time", 0), 0.0f, st.length);
                        ev.method = str(e, "method");
                        if (e.contains("arg")) ev.arg = detail::ArgFromJson(e["arg"]);
                        if (ev.method.empty()) {
                            Log::Error("Animator controller \"{0}\": an event of \"{1}\" names no method",
                                       name, st.name);
                            continue;
                        }
                        st.events.push_back(std::move(ev));
                    }
                // Playback walks this list in order, so events must be sorted by time. The stable
                // sort keeps events with equal times in file order.
                std::stable_sort(
                    st.events.begin(), st.events.end(),
                    [](const AnimationEventSpec& a, const AnimationEventSpec& b) { return a.time < b.time; });
            }
            if (s.contains("behaviours") && s["behaviours"].is_array())
                for (auto& b : s["behaviours"])
                    if (b.is_string()) st.behaviours.push_back(b.get<std::string>());
            d->states.push_back(std::move(st));
        }
    // Advance indexes `states` with the default state unchecked, so an empty list must not get
    // past this point.
    if (d->states.empty()) {
        Log::Error("Animator controller \"{0}\": no states", name);
        return nullptr;
    }
    std::string def = str(doc, "defaultState");
    // A missing or unknown name falls back to state 0, as max turns the -1 of a failed search into
    // 0.
    d->defaultState = def.empty() ? 0 : std::max(0, d->FindState(def));
    if (!def.empty() && d->FindState(def) < 0)
        Log::Error("Animator controller \"{0}\": unknown default state \"{1}\"", name, def);
    if (doc.contains("transitions") && doc["transitions"].is_array())
        for (auto& t : doc["transitions"]) {
            if (!t.is_object()) continue;
            Transition tr;
            std::string from = str(t, "from"), to = str(t, "to");
            // -1 stands for "from any state" and is also what FindState returns on failure. The
            // next test therefore looks at the name again to tell the two apart.
            tr.from = (from == "any" || from.empty()) ? -1 : d->FindState(from);
            tr.to = d->FindState(to);
            if ((tr.from < 0 && from != "any" && !from.empty()) || tr.to < 0) {
                Log::Error(
                    "Animator controller \"{0}\": transition \"{1}\" -> \"{2}\" names an unknown state", name,
                    from, to);
                continue;
            }
            tr.hasExitTime = flag(t, "hasExitTime", false);
            tr.exitTime = num(t, "exitTime", 1);
            // A negative duration becomes 0, which Advance treats as an immediate switch.
            tr.duration = std::max(0.0f, num(t, "duration", 0));
            tr.canTransitionToSelf = flag(t, "canTransitionToSelf", true);
            bool ok = true;
            if (t.contains("conditions") && t["conditions"].is_array())
                for (auto& c : t["conditions"]) {
                    Condition cond;
                    cond.param = d->FindParameter(str(c, "param"));
                    // A missing mode counts as "if". One bad condition discards the whole
                    // transition, because without it the transition would fire more easily than
                    // the file says.
                    if (cond.param < 0 ||
                        !ParseMode(str(c, "mode").empty() ? "if" : str(c, "mode"), cond.mode)) {
                        Log::Error("Animator controller \"{0}\": bad condition on transition to \"{1}\"",
                                   name, to);
                        ok = false;
                        break;
                    }
                    cond.threshold = num(c, "threshold", 0);
                    tr.conditions.push_back(cond);
                }
            // With nothing to wait for, such a transition would pass the test in Advance as soon
            // as its source state was current.
            if (ok && tr.conditions.empty() && !tr.hasExitTime) {
                Log::Error(
                    "Animator controller \"{0}\": transition to \"{1}\" has neither conditions nor exit time",
                    name, to);
                ok = false;
            }
            if (ok) d->transitions.push_back(std::move(tr));
        }
    return d;
}

// Failures are cached as null too, so a missing controller is searched for and logged once, then
// returned as null until ClearCache.
std::shared_ptr<const Data> Data::Load(std::string_view path) {
    auto& cache = ControllerCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto file = Resources::Locate(path, {".controller", ".json"});
    std::optional<std::string> text = file ? ReadFile(*file) : std::nullopt;
    std::shared_ptr<const Data> d;
    if (!text)
        Log::Error("Animator: no controller at \"{0}\"", std::string(path));
    else
        d = Parse(std::string(path), *text);
    cache.emplace(std::string(path), d);
    return d;
}

// Animators hold their data through a shared pointer and carry on with it; later loads read the
// files again.
void Data::ClearCache() {
    ControllerCache().clear();
}

// ---- the animator ----

struct Animator::Impl {
    // One state being played. The index refers to the controller's state list, and `fresh` makes
    // the first event range include its start.
    struct Playing {
        int state = -1;
        float seconds = 0;  // time in the state, not wrapped
        bool fresh = true;  // events at the start time still to fire
    };
    // One float for each controller parameter, at the same index. Bools and triggers use 0 and 1.
    std::vector<float> params;
    // Indexed by state, then in file order. The instances belong to this animator, so they can
    // keep data of their own between callbacks.
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    // `next` has meaning only while inTransition is set; `cur` is the state being left until the
    // blend ends.
    Playing cur, next;
    bool entered = false;
    bool inTransition = false;
    float transitionElapsed = 0, transitionDuration = 0;
    struct PendingPlay {
        int state;
        float normalizedTime;
    };
    std::vector<PendingPlay> pending;
    // The offset contained in the transform right now. It has to match what was last written, or
    // removing it would shift the object.
    PoseOffset applied{{0, 0, 0}, Quaternion::identity};
    // Event methods already reported as having no receiver. Neither SetController nor a restart
    // empties it.
    std::set<std::string, std::less<>> warned;
};

Animator::Animator() : impl_(std::make_unique<Impl>()) {}
// The updater holds a plain pointer, which must be gone before the memory is.
Animator::~Animator() {
    Updater().Remove(this);
}

// The result may be negative, since the unsigned hash is cast to int, so a negative value is no
// sign of an error. The cast of each character to uint8_t gives the same hash whether char is
// signed or not.
int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Drops all playback state; the next Advance enters the new default state. `applied` is kept on
// purpose, because the old offset is still in the transform and the next pose step has to take it
// out. Null data leaves the animator idle.
void Animator::SetController(std::shared_ptr<const AnimatorControllerData> data) {
    data_ = std::move(data);
    auto& im = *impl_;
    im.params.clear();
    im.behaviours.clear();
    im.entered = false;
    im.inTransition = false;
    im.pending.clear();
    if (!data_) return;
    for (auto& p : data_->parameters) im.params.push_back(p.defaultValue);
    for (auto& s : data_->states) {
        std::vector<std::unique_ptr<StateMachineBehaviour>> list;
        for (auto& b : s.behaviours) {
            auto made = StateMachineBehaviour::Create(b);
            if (made)
                list.push_back(std::move(made));
            else
                Log::Error("Animator \"{0}\": unknown state behaviour \"{1}\" on state \"{2}\"", name(), b,
                           s.name);
        }
        // Pushed even when empty, so that the list index stays equal to the state index.
        im.behaviours.push_back(std::move(list));
    }
}

// Data set from code before this point wins over the controller path.
void Animator::OnCreated() {
    if (!data_ && !controller.empty()) SetController(AnimatorControllerData::Load(controller));
}

void Animator::OnActivated() {
    EnsureUpdater();
    Updater().Add(this);
}

// The current state's behaviours get no OnStateExit here, and their instances are kept for the
// next activation.
void Animator::OnDeactivated() {
    Updater().Remove(this);
    // Like the engine the game was made for: a disabled animator starts over from its default
    // state and parameters when it comes back.
    auto& im = *impl_;
    // Takes this animator's offset back out, so repeated disabling and enabling doesn't move the
    // object bit by bit. It reverses the pose step of Advance: with an unrotated base, height 1.05
    // and a bob offset of 0.05 give 1.0 again.
    if (applyPose && gameObject()->IsAlive()) {
        Transform* t = transform();
        Quaternion base = t->localRotation() * Quaternion::Inverse(im.applied.rotation);
        t->SetLocalPosition(t->localPosition() - base * im.applied.position);
        t->SetLocalRotation(base);
    }
    // Must follow the removal above; otherwise the next activation would subtract the same offset
    // twice.
    im.applied = {{0, 0, 0}, Quaternion::identity};
    im.entered = false;
    im.inTransition = false;
    im.pending.clear();
    if (data_)
        for (size_t i = 0; i < data_->parameters.size(); ++i)
            im.params[i] = data_->parameters[i].defaultValue;
}

namespace {
// Returns -1 without a controller or for an unknown name, and logs on each such call. The setters
// then do nothing and the getters return false or 0.
int ParamIndex(const AnimatorControllerData* d, std::string_view n, const std::string& owner) {
    int i = d ? d->FindParameter(n) : -1;
    if (i < 0) Log::Warning("Animator \"{0}\": no parameter \"{1}\"", owner, std::string(n));
    return i;
}
}  // namespace

// The value stays set until a transition that tests it is taken, ResetTrigger clears it or the
// animator starts over. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view n) {
    if (int i = ParamIndex(data_.get(), n, name()); i >= 0) impl_->params[i] = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = ParamIndex(data_.get(), n, name()); i >= 0) impl_->params[i] = 0;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (int i = ParamIndex(data_.get(), n, name()); i >= 0) impl_->params[i] = v ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view n, float v) {
    if (int i = ParamIndex(data_.get(), n, name()); i >= 0) impl_->params[i] = v;
}
// Stored as a float, so whole numbers are exact up to 16777216 and may be rounded beyond that.
void Animator::SetInteger(std::string_view n, int v) {
    if (int i = ParamIndex(data_.get(), n, name()); i >= 0) impl_->params[i] = static_cast<float>(v);
}
bool Animator::GetBool(std::string_view n) const {
    int i = ParamIndex(data_.get(), n, name());
    return i >= 0 && impl_->params[i] != 0;
}
bool Animator::IsTriggerSet(std::string_view n) const {
    return GetBool(n);
}
float Animator::GetFloat(std::string_view n) const {
    int i = ParamIndex(data_.get(), n, name());
    return i >= 0 ? impl_->params[i] : 0.0f;
}
// Rounds to the nearest whole number instead of cutting off, so a stored 2.7 reads as 3.
int Animator::GetInteger(std::string_view n) const {
    int i = ParamIndex(data_.get(), n, name());
    return i >= 0 ? static_cast<int>(std::lround(impl_->params[i])) : 0;
}

// Passes on the hash, so both overloads share the layer check and the queue.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int s = data_ ? data_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator \"{0}\": no state \"{1}\" to play", name(), std::string(stateName));
        return;
    }
    Play(data_->states[s].hash, layer, normalizedTime);
}

// Layer 0 is the only one accepted. The request is merely queued, so no behaviour callback runs
// inside this call and the current state stays the same until the next Advance.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int s = data_ ? data_->FindStateByHash(stateHash) : -1;
    if (s < 0 || layer != 0) {
        Log::Warning("Animator \"{0}\": no state {1} on layer {2} to play", name(), stateHash, layer);
        return;
    }
    impl_->pending.push_back({s, normalizedTime});
}

namespace {
AnimatorStateInfo Info(const AnimatorControllerData* d, int state, float seconds) {
    AnimatorStateInfo info;
    if (!d || state < 0) return info;
    auto& s = d->states[static_cast<size_t>(state)];
    info.name = s.name;
    info.shortNameHash = s.hash;
    info.length = s.length;
    info.loop = s.loop;
    info.speed = s.speed;
    // Not wrapped: 2.5 seconds into a looping clip of length 1 gives 2.5, meaning two full passes
    // and a half.
    info.normalizedTime = seconds / s.length;
    return info;
}
}  // namespace

// Before the first Advance it reports the default state at time 0, the one that will be entered.
// The layer argument is ignored.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    int s = impl_->entered ? impl_->cur.state : (data_ ? data_->defaultState : -1);
    return Info(data_.get(), s, impl_->entered ? impl_->cur.seconds : 0);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    if (!impl_->inTransition) return {};
    return Info(data_.get(), impl_->next.state, impl_->next.seconds);
}
bool Animator::IsInTransition(int) const {
    return impl_->inTransition;
}

// The order of the steps matters: requests are served before time moves, and transitions are
// tested against the new time. A state entered by a transition gets its update callback in the
// same frame but no time until the next.
void Animator::Advance(float dt) {
    if (!data_ || !isActiveAndEnabled()) return;
    Ref<Animator> self(this);
    auto data = data_;  // a callback may swap the controller
    auto& im = *impl_;
    // False once a callback has destroyed or disabled the animator or given it other data. After
    // that `im` may be gone or describe another controller, so the code must return without
    // touching it.
    auto alive = [&] { return self && self->isActiveAndEnabled() && self->data_ == data; };
    auto callEach = [&](int state, float seconds, auto fn) {
        if (state < 0) return;
        // Built once before the loop, so the behaviours of a state receive the same snapshot even
        // if one of them changes something.
        AnimatorStateInfo info = Info(data.get(), state, seconds);
        auto& list = im.behaviours[static_cast<size_t>(state)];
        for (size_t i = 0; i < list.size() && alive(); ++i) fn(*list[i], info);
    };
    auto enter = [&](int state, float seconds) {
        callEach(state, seconds, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) {
            b.OnStateEnter(this, info, 0);
        });
    };
    auto exit = [&](int state, float seconds) {
        callEach(state, seconds, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) {
            b.OnStateExit(this, info, 0);
        });
    };
    // Fires the events of the clip whose times lie in (from, to] (or [from, to] when fresh), once
    // per pass of a looping clip.
    auto fireEvents = [&](Impl::Playing& p, float from, float to) {
        const auto& st = data->states[static_cast<size_t>(p.state)];
        // Leaving out the start keeps an event on a frame boundary from firing twice. With frames
        // 0.4 to 0.5 and 0.5 to 0.6, an event at 0.5 fires in the first alone. A state just
        // entered includes its start, so an event at 0 isn't lost.
        bool inclusive = p.fresh;
        p.fresh = false;
        if (st.events.empty() || to < from || (to == from && !inclusive)) return;
        const float L = st.length;
        // Beyond the end both limits become L, and the range is empty from then on. With length 1,
        // the step 0.9 to 1.2 is tested as 0.9 to 1.0.
        if (!st.loop) {
            from = std::min(from, L);
            to = std::min(to, L);
        }
        // A step may cover several passes. With length 1, going from 0.9 to 2.1 visits passes 0 to
        // 2; an event at 0.2 is tried at 0.2, 1.2 and 2.2, and fires at 1.2.
        long firstPass = st.loop ? static_cast<long>(std::floor(from / L)) : 0;
        long lastPass = st.loop ? static_cast<long>(std::floor(to / L)) : 0;
        lastPass = std::min(lastPass, firstPass + 1000);  // a runaway frame cannot spin forever
        for (long k = firstPass; k <= lastPass; ++k)
            for (auto& ev : st.events) {
                float at = static_cast<float>(k) * L + ev.time;
                bool hit = inclusive ? (at >= from && at <= to) : (at > from && at <= to);
                if (!hit) continue;
                bool received = false;
                // Each component that has the method receives the event, not just the first. The
                // list is read again each round because a receiver may add or remove components.
                for (size_t ci = 0; ci < gameObject()->components().size() && alive(); ++ci) {
                    Component* c = gameObject()->components()[ci].get();
                    if (const MethodInfo* m = TypeRegistry::FindMethod(c, ev.method)) {
                        received = true;
                        m->invoke(c, ev.arg);
                    }
                }
                // Comes before the use of im.warned, since a receiver may have destroyed this
                // animator.
                if (!alive()) return;
                if (!received && im.warned.insert(ev.method).second)
                    Log::Warning("Animator \"{0}\": no component takes the animation event \"{1}\"", name(),
                                 ev.method);
            }
    };
    auto switchNow = [&](int to, float seconds) {
        exit(im.cur.state, im.cur.seconds);
        if (!alive()) return;
        // Set between the two callbacks: OnStateExit still sees the old state as current, and
        // OnStateEnter already sees the new one.
        im.cur = {to, seconds, true};
        enter(to, seconds);
    };

    // First advance since activation or a controller change. The flag and the state are set before
    // the callbacks so that queries made from them answer correctly.
    if (!im.entered) {
        im.entered = true;
        im.cur = {data->defaultState, 0, true};
        enter(im.cur.state, 0);
        if (!alive()) return;
    }
    // Play requests, in the order made.
    auto pending = std::move(im.pending);
    // A Play call from a callback below lands in the emptied queue and is served by the next
    // Advance, so two states that play each other can't loop here forever.
    im.pending.clear();
    for (auto& p : pending) {
        const auto& st = data->states[static_cast<size_t>(p.state)];
        // A negative time asks for the state without restarting it, so nothing happens if it is
        // already playing outside a transition. Otherwise it starts from 0.
        if (p.normalizedTime < 0 && !im.inTransition && im.cur.state == p.state) continue;
        float seconds = std::max(0.0f, p.normalizedTime) * st.length;
        // The target of the blend has been entered already, so it must get its exit too. switchNow
        // then exits the current state.
        if (im.inTransition) {
            exit(im.next.state, im.next.seconds);
            im.inTransition = false;
            if (!alive()) return;
        }
        switchNow(p.state, seconds);
        if (!alive()) return;
    }

    const float step = dt * speed;
    auto advance = [&](Impl::Playing& p) {
        const auto& st = data->states[static_cast<size_t>(p.state)];
        float d = step * st.speed;
        // Playback doesn't run backwards; with a negative product the state stands still.
        if (d < 0) d = 0;
        float from = p.seconds;
        p.seconds += d;
        fireEvents(p, from, p.seconds);
    };
    advance(im.cur);
    if (!alive()) return;
    // During a blend both states gain time and fire their events. No transition is tested, not
    // even in the frame that ends the blend.
    if (im.inTransition) {
        advance(im.next);
        if (!alive()) return;
        im.transitionElapsed += step;
        if (im.transitionElapsed >= im.transitionDuration) {
            int from = im.cur.state;
            float fromSeconds = im.cur.seconds;
            // The target takes over with the time it has gathered and gets no second OnStateEnter,
            // having had it when the blend began. It is made current before the old state's exit
            // callback.
            im.cur = im.next;
            im.inTransition = false;
            exit(from, fromSeconds);
            if (!alive()) return;
        }
    } else {
        // Transitions: any state first, then the current state's, in file order.
        for (int pass = 0; pass < 2; ++pass)
            for (auto& tr : data->transitions) {
                // Pass 0 takes the transitions from any state, pass 1 those of the current state.
                if (pass == 0 ? tr.from != -1 : tr.from != im.cur.state) continue;
                if (tr.to == im.cur.state && tr.from == -1 && !tr.canTransitionToSelf) continue;
                const auto& cs = data->states[static_cast<size_t>(im.cur.state)];
                // Compares unwrapped time, so an exit time of 1.5 on a looping state waits for one
                // and a half passes. Once reached it stays satisfied while the conditions are
                // still unmet.
                if (tr.hasExitTime && im.cur.seconds / cs.length < tr.exitTime) continue;
                bool ok = true;
                for (auto& c : tr.conditions) {
                    float v = im.params[static_cast<size_t>(c.param)];
                    switch (c.mode) {
                        case Data::Condition::If:
                            ok = v != 0;
                            break;
                        case Data::Condition::IfNot:
                            ok = v == 0;
                            break;
                        case Data::Condition::Greater:
                            ok = v > c.threshold;
                            break;
                        case Data::Condition::Less:
                            ok = v < c.threshold;
                            break;
                        case Data::Condition::Equals:
                            // Rounding both sides avoids exact float comparison; a value of 2.0
                            // equals a threshold of 2.4.
                            ok = std::lround(v) == std::lround(c.threshold);
                            break;
                        case Data::Condition::NotEqual:
                            ok = std::lround(v) != std::lround(c.threshold);
                            break;
                    }
                    // The conditions are joined by "and": the first that fails ends the test.
                    if (!ok) break;
                }
                if (!ok) continue;
                // Triggers are used up only by the transition taken, so one whose other conditions
                // failed leaves them set. Clearing comes before the callbacks, so a trigger set in
                // OnStateEnter survives for the next frame.
                for (auto& c : tr.conditions)
                    if (data->parameters[static_cast<size_t>(c.param)].type == AnimatorParameterType::Trigger)
                        im.params[static_cast<size_t>(c.param)] = 0;
                if (tr.duration <= 0) {
                    switchNow(tr.to, 0);
                } else {
                    // The current state is not exited yet; it keeps playing until the blend is
                    // over.
                    im.inTransition = true;
                    im.transitionElapsed = 0;
                    im.transitionDuration = tr.duration;
                    im.next = {tr.to, 0, true};
                    enter(tr.to, 0);
                }
                if (!alive()) return;
                // Ends the outer loop as the break ends the inner one, so at most one transition
                // starts in an Advance.
                pass = 2;
                break;
            }
    }
    // Update callbacks.
    callEach(im.cur.state, im.cur.seconds, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) {
        b.OnStateUpdate(this, info, 0);
    });
    if (!alive()) return;
    if (im.inTransition)
        callEach(
            im.next.state, im.next.seconds,
            [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateUpdate(this, info, 0); });
    if (!alive() || !applyPose) return;
    // Pose: swap last frame's offset for this frame's, so other writers of the transform keep theirs.
    PoseOffset pose = EvaluatePose(data->states[static_cast<size_t>(im.cur.state)], im.cur.seconds);
    if (im.inTransition) {
        PoseOffset other = EvaluatePose(data->states[static_cast<size_t>(im.next.state)], im.next.seconds);
        // The weight of the target: 0.1 seconds into a blend of 0.4 gives 0.25. It advances with
        // the animator's speed but not with that of the states.
        float w = Mathf::Clamp01(im.transitionElapsed / std::max(im.transitionDuration, 1e-6f));
        pose = {Vector3::Lerp(pose.position, other.position, w),
                Quaternion::Slerp(pose.rotation, other.rotation, w)};
    }
    Transform* t = transform();
    // The rotation was written as base * offset, so multiplying by the inverse offset on the right
    // gives the base back. A turn made by other code since the last frame ends up in the base.
    Quaternion base = t->localRotation() * Quaternion::Inverse(im.applied.rotation);
    Vector3 basePos = t->localPosition() - base * im.applied.position;
    t->SetLocalRotation(base * pose.rotation);
    // The offset is turned by the base rotation, so a lunge goes along the object's own forward
    // axis. If other code moved the object by 2 since the last frame, basePos contains that move
    // and keeps it.
    t->SetLocalPosition(basePos + base * pose.position);
    // Recorded last, as the next Advance or OnDeactivated subtracts exactly this offset.
    im.applied = pose;
}

// Has to run before the type is looked up by name. Just the three settings are registered as
// fields; playback state in impl_ is not.
void RegisterAnimTypes() {
    TypeRegistry::Component<Animator>("engine.Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("applyPose", &Animator::applyPose);
}

}  // namespace engine
