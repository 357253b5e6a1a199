#pragma once
// Animators: data-driven state machines of clips.
//
// A controller is a JSON resource (`controller` names it, e.g. "Animators/Unit"):
//
//   { "parameters": [ {"name": "Attack", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1}
//   ],
//     "defaultState": "Idle",
//     "states": [
//       { "name": "Idle", "speed": 1,
//         "clip": { "length": 1.0, "loop": true, "pose": "bob", "amount": 0.05,
//                   "events": [ {"time": 0.4, "method": "SendAttackProcessStartMessage", "arg": 1} ] },
//         "behaviours": ["BattleGame.AttackAnimStateMachine"] } ],
//     "transitions": [
//       { "from": "any", "to": "Attack", "conditions": [ {"param": "Attack", "mode": "if"} ],
//         "duration": 0.1, "canTransitionToSelf": true },
//       { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1 } ] }
//
// Condition modes: "if" / "ifNot" (trigger or bool), "greater" / "less" (float or int, against
// "threshold"), "equals" / "notEqual" (int). Any-state transitions are checked first, then the
// current state's, each in file order; the first that holds is taken and consumes its triggers.
// Poses: "none", "bob" (up and down), "swing" (turn about up), "lunge" (forward and back),
// "sink" (down and tilted over, held at the end); `amount` scales them.
//
// Timing: animators advance in game time in the engine's systems update, after OnFrame and the
// routine pass and before OnAfterFrame. Animation events, state enter, update and exit callbacks
// all arrive there. An event fires once for every pass of the clip over its time, also when a
// long frame crosses it (or several loops of it) at once. A transition of some duration enters
// the next state when it starts and exits the previous one when it ends; a transition of no
// duration exits first and then enters. Play requests take effect at the next animator update.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    float normalizedTime = 0;  // whole loops plus the fraction of the current one
    float length = 0;          // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Attached to controller states by type name; each animator gets its own instances.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator* /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator* /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator* /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}

    template <class T>
    static void Register(std::string typeName) {
        RegisterFactory(std::move(typeName), [] { return std::unique_ptr<StateMachineBehaviour>(new T()); });
    }
    static void RegisterFactory(std::string typeName,
                                std::function<std::unique_ptr<StateMachineBehaviour>()> make);
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view typeName);
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimationPose { None, Bob, Swing, Lunge, Sink };

struct AnimationEventSpec {
    float time = 0;  // seconds into the clip
    std::string method;
    MethodArg arg;
};

struct AnimatorControllerData {
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Trigger;
        float defaultValue = 0;
    };
    struct State {
        std::string name;
        int hash = 0;
        float length = 1;
        bool loop = false;
        float speed = 1;
        AnimationPose pose = AnimationPose::None;
        float amount = 1;
        std::vector<AnimationEventSpec> events;  // by time
        std::vector<std::string> behaviours;
    };
    struct Condition {
        int param = -1;
        enum Mode { If, IfNot, Greater, Less, Equals, NotEqual } mode = If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;  // seconds
        bool canTransitionToSelf = true;
    };
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int FindState(std::string_view name) const;
    int FindStateByHash(int hash) const;
    int FindParameter(std::string_view name) const;
    // Loads from resources (cached); null with an error log on failure.
    static std::shared_ptr<const AnimatorControllerData> Load(std::string_view path);
    static std::shared_ptr<AnimatorControllerData> Parse(std::string name, std::string_view json);
    static void ClearCache();
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    std::string controller;  // resource path of the controller
    float speed = 1;
    bool applyPose = true;  // clips move this object's transform

    void SetController(std::shared_ptr<const AnimatorControllerData> data);
    const AnimatorControllerData* controllerData() const { return data_.get(); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;

    // Plays a state from a normalised time (at the next update). A negative time keeps the
    // current time when the state is already playing, else starts it from 0.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = -1);
    void Play(int stateHash, int layer = 0, float normalizedTime = -1);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    static int StringToHash(std::string_view name);

    // Advances by dt seconds of game time (the systems update calls it).
    void Advance(float dt);

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const AnimatorControllerData> data_;
};

void RegisterAnimTypes();

}  // namespace engine
