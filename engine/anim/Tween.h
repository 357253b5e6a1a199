#pragma once
// Tweens: values animated over time, and the tween animation component that sets one up on an
// object from data.
//
// A tween waits `delay`, then runs `duration` seconds per loop (loops -1: endless; Restart jumps
// back to the start value each loop, Yoyo runs back and forth). Its position can be played
// forwards and backwards; reaching the end forwards completes it (and kills it when autoKill is
// set), reaching the start backwards rewinds it. Start values are taken when the tween first
// starts running, after its delay. Tweens advance in the engine's systems update, in game time
// or, with ignoreTimeScale, in unscaled time (so a popup still animates while the time scale is 0).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic
};
enum class LoopType { Restart, Yoyo };

float Evaluate(Ease ease, float t);

class Tween {
public:
    float delay = 0;
    float duration = 1;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    std::string id;

    // Callbacks; each may be replaced at any time (a later OnRewind replaces the earlier one).
    std::function<void()> onComplete, onRewind, onUpdate, onKill;

    void Play();  // resumes in the current direction
    void Pause();
    void PlayForward();
    void PlayBackwards();
    // Back to the start (delay included), then forwards.
    void Restart(bool includeDelay = true);
    // Back to the start, paused; fires onRewind when the position changed.
    void Rewind();
    void Complete();  // jumps to the end
    void Kill();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return playing_ && !killed_; }
    bool IsComplete() const { return complete_; }
    bool IsBackwards() const { return backwards_; }
    // Seconds into the whole run (0 .. duration × loops), delay excluded.
    float position() const { return position_; }
    float elapsedDelay() const { return delayElapsed_; }

    // Moves by dt (the tween update calls it).
    void Update(float dt);

    // A tween of any value: `apply` gets the eased 0..1 progress of the current loop; `begin` runs
    // once, when the tween first starts running, to capture start values. Starts playing unless
    // paused is set. The tween is kept alive by the tween update until killed; it is killed
    // when `owner` (if any) is destroyed.
    static std::shared_ptr<Tween> Create(std::function<void()> begin, std::function<void(float)> apply,
                                         float duration, Object* owner = nullptr, bool paused = false);

    // Common shortcuts. Targets are read when the tween starts.
    static std::shared_ptr<Tween> Move(Transform* t, const Vector3& to, float duration);
    static std::shared_ptr<Tween> LocalMove(Transform* t, const Vector3& to, float duration);
    static std::shared_ptr<Tween> Rotate(Transform* t, const Vector3& toEuler, float duration);
    static std::shared_ptr<Tween> Scale(Transform* t, const Vector3& to, float duration);

    static void KillAll();
    static int activeCount();

private:
    void Goto(float pos, bool fireCallbacks);
    void Begin();
    std::function<void()> begin_;
    std::function<void(float)> apply_;
    std::shared_ptr<LifeToken> owner_;
    bool hasOwner_ = false;
    bool begun_ = false;
    bool playing_ = false;
    bool backwards_ = false;
    bool complete_ = false;
    bool killed_ = false;
    float position_ = 0;
    float delayElapsed_ = 0;
    friend class TweenUpdater;
};

// Targets that the UI toolkit provides for the UI tweens (alpha of a group or graphic, anchored
// position of a rectangle); colour tweens also take a renderer's material "_Color".
class TweenAlphaTarget {
public:
    virtual ~TweenAlphaTarget() = default;
    virtual float GetTweenAlpha() const = 0;
    virtual void SetTweenAlpha(float alpha) = 0;
    // A target fading everything below it (a canvas group) is preferred over one that fades a
    // single graphic on the same object.
    virtual bool FadesSubtree() const { return false; }
};
class TweenColorTarget {
public:
    virtual ~TweenColorTarget() = default;
    virtual Color GetTweenColor() const = 0;
    virtual void SetTweenColor(const Color& color) = 0;
};
class TweenAnchoredTarget {
public:
    virtual ~TweenAnchoredTarget() = default;
    virtual Vector2 GetTweenAnchoredPosition() const = 0;
    virtual void SetTweenAnchoredPosition(const Vector2& position) = 0;
};

enum class TweenAnimationType { Move, LocalMove, Rotate, Scale, Fade, Color, AnchorPos };

// One tween set up on an object. The tween is made when the component is created; with
// autoPlay it starts at once, else it waits for a play call.
class TweenAnimation : public Behaviour {
public:
    std::string id;
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    Ref<GameObject> target;   // empty: this object
    Vector3 endValueV3;       // Move, LocalMove, Rotate (Euler), Scale; x, y for AnchorPos
    float endValueFloat = 0;  // Fade
    Color endValueColor = Color::white;
    bool isRelative = false;  // end = start + value
    bool isFrom = false;      // runs from the value to the current one
    float delay = 0;
    float duration = 1;
    Ease easeType = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    Event<> onComplete;
    Event<> onRewind;

    // The running tween (null once killed, or before the component was created).
    Tween* tween() const { return tween_ && tween_->IsActive() ? tween_.get() : nullptr; }

    void DOPlay();
    void DOPause();
    void DORestart();  // from the start, not from the current position
    void DOPlayForward();
    void DOPlayBackwards();
    void DORewind();
    void DOComplete();
    void DOKill();
    // Makes the tween again (after a kill).
    void CreateTween();

    void OnCreated() override;
    void OnRemoved() override;

private:
    std::shared_ptr<Tween> tween_;
};

void RegisterTweenTypes();

}  // namespace engine
