/*
 * Advances values over time and applies them to objects. A single updater, added to the engine's
 * systems when a tween is made and it is not yet registered, shares ownership of the tweens and
 * steps them through Update, which deals with a dead owner and the delay and then hands the new
 * position to Goto. Goto turns that position into a loop number and an eased progress, calls the
 * tween's apply function and then its callbacks. Killing only sets a flag; the updater drops
 * flagged tweens after its pass. TweenAnimation builds the begin and apply functions from its
 * fields and forwards its DO calls to the tween it holds.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

// The input is clamped to 0..1 but the result is not: the Back and Elastic curves leave that range
// on purpose, so whoever blends with the result must not clamp it. A value outside the enum falls
// through the switch and acts as Linear.
float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    const float PI = Mathf::PI;
    // c3 is c1 + 1 so that InBack ends exactly at c3 - c1 = 1. Halfway it is still below zero:
    // 2.70158 * 0.125 - 1.70158 * 0.25 is about -0.088, the pull back before the move.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        // Four parabolas joined together. The first climbs to 1 at t = 1 / d1; each later one is
        // shifted so that its lowest point lies inside its own stretch, and the added constant is
        // the height of that point. For t = 0.5 the second applies: t becomes about -0.0455 and
        // the result about 0.766.
        case Ease::OutBounce: {
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::OutElastic:
            // The ends are returned as they are because the formula misses 1 slightly: at t = 1 it
            // would give 1 + 0.5 / 1024, leaving the object just off its end value.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * PI / 3)) + 1;
    }
    return t;
}

class TweenUpdater final : public EngineSystem {
public:
    // Cleared on shutdown, so that the next Add registers the updater with the engine again.
    bool registered = false;
    std::vector<std::shared_ptr<Tween>> tweens;
    void OnSystemsUpdate(float dt) override {
        // Tweens made during this pass wait for the next one.
        const size_t n = tweens.size();
        // Goes by index and holds its own shared pointer because a callback may create a tween,
        // and the push_back can move the vector's storage. The copy also keeps the tween alive for
        // the length of its Update.
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Tween> t = tweens[i];
            if (t->killed_) continue;
            t->Update(t->ignoreTimeScale ? Time::unscaledDeltaTime() : dt);
        }
        // Removal waits until the loop is over, so the indices stay valid while callbacks kill
        // tweens. This drops only the updater's reference; a TweenAnimation may still hold the
        // tween.
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](auto& t) { return t->killed_; }),
                     tweens.end());
    }
    void OnShutdown() override {
        // The list is moved out first, so anything that looks at it while the old tweens are
        // released finds it empty. The flags are set directly instead of through Kill, so onKill
        // does not fire on shutdown.
        auto all = std::move(tweens);
        tweens.clear();
        for (auto& t : all) {
            t->killed_ = true;
            t->playing_ = false;
        }
        registered = false;
    }
    void Add(std::shared_ptr<Tween> t) {
        if (!registered) {
            registered = true;
            Engine::AddSystem(this);
        }
        tweens.push_back(std::move(t));
    }
};

namespace {
// Built on first use, so it does not depend on the order in which static objects of other files
// are set up.
TweenUpdater& Updater() {
    static TweenUpdater u;
    return u;
}
}  // namespace

// Neither function is called here, so the caller can still set delay, loops, ease and callbacks on
// the returned tween before its first step. A negative duration becomes 0, which makes the tween
// finish in its first step after the delay.
std::shared_ptr<Tween> Tween::Create(std::function<void()> begin, std::function<void(float)> apply,
                                     float duration, Object* owner, bool paused) {
    auto t = std::make_shared<Tween>();
    t->begin_ = std::move(begin);
    t->apply_ = std::move(apply);
    t->duration = std::max(0.0f, duration);
    // hasOwner_ is kept apart from the token so that Update can tell a tween that never had an
    // owner, which runs freely, from one whose owner is gone.
    if (owner) {
        t->owner_ = owner->lifeToken();
        t->hasOwner_ = true;
    }
    t->playing_ = !paused;
    Updater().Add(t);
    return t;
}

// Runs begin_ once in the tween's life. The flag is set before the call, so a nested call does
// nothing, and Restart and Rewind leave it set: a replay uses the start values captured the first
// time.
void Tween::Begin() {
    if (begun_) return;
    begun_ = true;
    if (begin_) begin_();
}

// Places the tween at pos seconds into the whole run, writes the value and, if asked, fires the
// callbacks. With duration 2, three Yoyo loops and pos 2.5, loop is 1 and frac 0.5, so t is 0.25,
// flipped to 0.75 because odd loops run back.
void Tween::Goto(float pos, bool fireCallbacks) {
    const bool endless = loops < 0;
    const int n = std::max(1, loops);
    // For an endless tween this is the length of a single loop, so total may only be used together
    // with a test of endless.
    const float total = duration * static_cast<float>(n);
    if (pos < 0) pos = 0;
    if (!endless && pos > total) pos = total;
    position_ = pos;
    float t = 1;
    int loop = 0;
    if (duration > 0) {
        loop = static_cast<int>(std::floor(pos / duration));
        float frac = pos - static_cast<float>(loop) * duration;
        // At the very end the division yields a loop that does not exist, so the end counts as the
        // end of the last loop. With duration 2, three loops and pos 6, loop 3 becomes 2 with frac
        // 2, giving t = 1 instead of the start value.
        if (!endless && loop >= n) {
            loop = n - 1;
            frac = duration;
        }
        t = frac / duration;
    } else {
        // A zero duration goes straight to the end of the last loop; with Yoyo and an even loop
        // count that is the start value.
        loop = n - 1;
    }
    // Flipped before easing, so the way back retraces the same curve in reverse.
    if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
    if (apply_) apply_(Evaluate(ease, t));
    if (!fireCallbacks) return;
    if (onUpdate) onUpdate();
    // onUpdate may have killed the tween; it must then not complete or rewind as well.
    if (killed_) return;
    if (!backwards_ && !endless && pos >= total) {
        // The state is settled before onComplete runs, so the callback sees a finished tween that
        // is still active. The kill, and with it onKill, comes after.
        playing_ = false;
        complete_ = true;
        if (onComplete) onComplete();
        if (autoKill && !killed_) Kill();
    } else if (backwards_ && pos <= 0) {
        // Arriving at the start only stops the tween. autoKill does not apply here, so PlayForward
        // or Restart can run it again.
        playing_ = false;
        if (onRewind) onRewind();
    }
}

void Tween::Update(float dt) {
    if (killed_ || !playing_) return;
    // Checked before anything is written, so a tween never applies a value for an owner that has
    // been destroyed.
    if (hasOwner_ && !(owner_ && owner_->alive)) {
        Kill();
        return;
    }
    // Direction is held by backwards_ alone; a negative step must not move the position against
    // it.
    if (dt < 0) dt = 0;
    // A tween whose time stands still (time scale 0) writes nothing: writing its unchanged value
    // every frame would override another tween of the same object and, once that one ends, put
    // the object back to this one's value.
    if (backwards_) {
        if (dt > 0) Goto(position_ - dt, true);
        return;
    }
    // Time left over after the delay goes into the first step. With delay 0.5, 0.4 already elapsed
    // and dt 0.3, the tween starts with dt 0.2, so its length does not depend on the frame rate.
    // Running backwards returns above and has no delay.
    if (delayElapsed_ < delay) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay) return;
        dt = delayElapsed_ - delay;
        delayElapsed_ = delay;
    }
    // Read before Begin, which sets begun_.
    const bool starting = !begun_;
    Begin();
    // Its first step always writes: the start (or a from-tween's from value) shows at once.
    if (dt > 0 || starting) Goto(position_ + dt, true);
}

void Tween::Play() {
    if (killed_) return;
    // Refuses to play on from the end the tween is heading for: the start when backwards,
    // completion when forwards. A completed tween needs Restart or PlayBackwards.
    if (backwards_ ? position_ <= 0 : complete_) return;
    playing_ = true;
}
void Tween::Pause() {
    playing_ = false;
}

// Keeps the position and changes only the direction, so a tween on its way back turns round where
// it is.
void Tween::PlayForward() {
    if (killed_) return;
    backwards_ = false;
    if (complete_) return;
    playing_ = true;
}

// The position counts time over all loops, so even an endless tween runs back through the loops it
// has played and stops at the start.
void Tween::PlayBackwards() {
    if (killed_) return;
    backwards_ = true;
    if (position_ <= 0) return;  // already at the start: nothing to run back
    // Once it leaves the end it is no longer complete; with the flag left set, PlayForward would
    // refuse to run it again.
    complete_ = false;
    playing_ = true;
}

void Tween::Restart(bool includeDelay) {
    if (killed_) return;
    backwards_ = false;
    complete_ = false;
    // Writes the start value at once, without callbacks. Before Begin has run there are no
    // captured start values to write, so a tween that has not begun is left for Update to start.
    if (begun_) Goto(0, false);
    position_ = 0;
    // Counting the delay as fully elapsed is how it gets skipped: the test in Update then fails at
    // once.
    delayElapsed_ = includeDelay ? 0 : delay;
    playing_ = true;
}

void Tween::Rewind() {
    if (killed_) return;
    // Read before the position is reset. During the delay the position is still 0, so a rewind
    // there does not fire onRewind.
    bool moved = position_ > 0;
    if (begun_) Goto(0, false);
    position_ = 0;
    delayElapsed_ = 0;
    backwards_ = false;
    complete_ = false;
    playing_ = false;
    // Comes last, after the state is reset, so the callback can start the tween again without
    // being overruled.
    if (moved && onRewind) onRewind();
}

// An endless tween has no end to jump to and is left alone. Begin runs first because the tween may
// still be in its delay and apply needs the start values; the direction is set forwards because
// Goto completes a tween only in that direction. Callbacks and autoKill work as at a normal end.
void Tween::Complete() {
    if (killed_ || loops < 0) return;
    Begin();
    backwards_ = false;
    Goto(duration * static_cast<float>(std::max(1, loops)), true);
}

// The flag is set before onKill, so the callback fires once even if it calls Kill again. The
// object keeps the value last written.
void Tween::Kill() {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    if (onKill) onKill();
}

void Tween::KillAll() {
    // Works on a copy because onKill may create tweens and so change the list; those new tweens
    // survive.
    for (auto& t : std::vector<std::shared_ptr<Tween>>(Updater().tweens)) t->Kill();
}

// Killed tweens stay in the list until the next sweep and are left out here. Paused ones count,
// and so do completed ones that are not killed.
int Tween::activeCount() {
    int n = 0;
    for (auto& t : Updater().tweens) n += t->killed_ ? 0 : 1;
    return n;
}

namespace {
// Shared by the four shortcuts. The start value lives in a shared Vector3 that the begin function
// writes and the apply function reads. Both check the Ref first, so a transform that is gone is
// skipped. Without a transform the result is an empty tween instead of null: it animates nothing
// but still runs and fires its callbacks.
template <class Get, class Set>
std::shared_ptr<Tween> Vec3Tween(Transform* tr, Vector3 to, float duration, Get get, Set set) {
    if (!tr) {
        Log::Error("Tween: no transform to animate");
        return Tween::Create(nullptr, nullptr, duration);
    }
    Ref<Transform> ref(tr);
    auto from = std::make_shared<Vector3>();
    return Tween::Create(
        [ref, from, get] {
            if (ref) *from = get(ref.get());
        },
        [ref, from, to, set](float e) {
            if (ref) set(ref.get(), Vector3::LerpUnclamped(*from, to, e));
        },
        duration, tr->gameObject());
}
}  // namespace

std::shared_ptr<Tween> Tween::Move(Transform* t, const Vector3& to, float d) {
    return Vec3Tween(
        t, to, d, [](Transform* x) { return x->position(); },
        [](Transform* x, Vector3 v) { x->SetPosition(v); });
}
std::shared_ptr<Tween> Tween::LocalMove(Transform* t, const Vector3& to, float d) {
    return Vec3Tween(
        t, to, d, [](Transform* x) { return x->localPosition(); },
        [](Transform* x, Vector3 v) { x->SetLocalPosition(v); });
}
// The three angles are blended as plain numbers, with no wrap at 360: from 350 to 10 the halfway
// value is 180.
std::shared_ptr<Tween> Tween::Rotate(Transform* t, const Vector3& to, float d) {
    return Vec3Tween(
        t, to, d, [](Transform* x) { return x->eulerAngles(); },
        [](Transform* x, Vector3 v) { x->SetEulerAngles(v); });
}
std::shared_ptr<Tween> Tween::Scale(Transform* t, const Vector3& to, float d) {
    return Vec3Tween(
        t, to, d, [](Transform* x) { return x->localScale(); },
        [](Transform* x, Vector3 v) { x->SetLocalScale(v); });
}

// ---- the component ----

namespace {
// The target interfaces are not component base classes, so dynamic_cast has to look across from
// each component. The first match in component order wins; null means there is none.
template <class I>
I* FindTarget(GameObject* go) {
    for (auto& c : go->components())
        if (auto* i = dynamic_cast<I*>(c.get())) return i;
    return nullptr;
}
// A target that fades its whole subtree wins wherever it stands in the list; otherwise the first
// alpha target is taken.
template <>
TweenAlphaTarget* FindTarget<TweenAlphaTarget>(GameObject* go) {
    TweenAlphaTarget* first = nullptr;
    for (auto& c : go->components())
        if (auto* i = dynamic_cast<TweenAlphaTarget*>(c.get())) {
            if (i->FadesSubtree()) return i;
            if (!first) first = i;
        }
    return first;
}
}  // namespace

// Replaces any earlier tween, so two never write to the same target on behalf of one component.
// The settings are copied here: changing a field later has no effect until this is called again.
void TweenAnimation::CreateTween() {
    if (tween_) tween_->Kill();
    tween_.reset();
    GameObject* go = target ? target.get() : gameObject();
    Ref<GameObject> ref(go);
    std::function<void()> begin;
    std::function<void(float)> apply;
    // Copied into locals so that the closures below hold plain values; using the members there
    // would capture this instead.
    const bool rel = isRelative, from = isFrom;
    // Fills begin and apply for a Vector3 property. For a current value of 2 and an end value of
    // 5, the plain tween runs 2 to 5, relative 2 to 7, from 5 to 2, and both together 7 to 2.
    auto vec3 = [&](auto get, auto set) {
        auto a = std::make_shared<Vector3>(), b = std::make_shared<Vector3>();
        Vector3 value = endValueV3;
        begin = [=] {
            if (!ref) return;
            Vector3 now = get(ref->transform());
            *a = now;
            *b = rel ? now + value : value;
            if (from) std::swap(*a, *b);
        };
        apply = [=](float e) {
            if (ref) set(ref->transform(), Vector3::LerpUnclamped(*a, *b, e));
        };
    };
    switch (animationType) {
        case TweenAnimationType::Move:
            vec3([](Transform* t) { return t->position(); },
                 [](Transform* t, Vector3 v) { t->SetPosition(v); });
            break;
        case TweenAnimationType::LocalMove:
            vec3([](Transform* t) { return t->localPosition(); },
                 [](Transform* t, Vector3 v) { t->SetLocalPosition(v); });
            break;
        case TweenAnimationType::Rotate:
            vec3([](Transform* t) { return t->eulerAngles(); },
                 [](Transform* t, Vector3 v) { t->SetEulerAngles(v); });
            break;
        case TweenAnimationType::Scale:
            vec3([](Transform* t) { return t->localScale(); },
                 [](Transform* t, Vector3 v) { t->SetLocalScale(v); });
            break;
        case TweenAnimationType::Fade: {
            // Only warns: the tween is still made and fires its events. The target is looked up
            // again at each step, so a component added before the tween starts is still found.
            if (!FindTarget<TweenAlphaTarget>(go))
                Log::Warning("TweenAnimation \"{0}\": \"{1}\" has nothing with an alpha to fade", id,
                             go->name());
            auto a = std::make_shared<float>(0.0f), b = std::make_shared<float>(0.0f);
            float value = endValueFloat;
            begin = [=] {
                auto* t = ref ? FindTarget<TweenAlphaTarget>(ref.get()) : nullptr;
                if (!t) return;
                *a = t->GetTweenAlpha();
                *b = rel ? *a + value : value;
                if (from) std::swap(*a, *b);
            };
            apply = [=](float e) {
                if (auto* t = ref ? FindTarget<TweenAlphaTarget>(ref.get()) : nullptr)
                    t->SetTweenAlpha(*a + (*b - *a) * e);
            };
            break;
        }
        case TweenAnimationType::Color: {
            auto a = std::make_shared<Color>(), b = std::make_shared<Color>();
            Color value = endValueColor;
            // Reads the colour target if there is one, otherwise the renderer's material, with
            // white standing in for a missing "_Color". Returns false and leaves out untouched
            // when there is neither.
            auto read = [](GameObject* g, Color& out) {
                if (auto* t = FindTarget<TweenColorTarget>(g)) {
                    out = t->GetTweenColor();
                    return true;
                }
                if (auto* r = g->GetComponent<Renderer>())
                    if (auto m = r->material()) {
                        out = m->HasProperty("_Color") ? m->GetColor("_Color") : Color::white;
                        return true;
                    }
                return false;
            };
            if (Color probe; !read(go, probe))
                Log::Warning("TweenAnimation \"{0}\": \"{1}\" has no colour to animate", id, go->name());
            begin = [=] {
                if (!ref || !read(ref.get(), *a)) return;
                *b = rel ? *a + value : value;
                if (from) std::swap(*a, *b);
            };
            apply = [=](float e) {
                if (!ref) return;
                // Blends all four channels, alpha included. With a Back or Elastic ease e leaves
                // 0..1, and nothing here limits the channels.
                Color c{a->r + (b->r - a->r) * e, a->g + (b->g - a->g) * e, a->b + (b->b - a->b) * e,
                        a->a + (b->a - a->a) * e};
                // Looks in the same order as read, so the colour is written to the place it was
                // taken from.
                if (auto* t = FindTarget<TweenColorTarget>(ref.get()))
                    t->SetTweenColor(c);
                else if (auto* r = ref->GetComponent<Renderer>())
                    if (auto m = r->material()) m->SetColor("_Color", c);
            };
            break;
        }
        case TweenAnimationType::AnchorPos: {
            if (!FindTarget<TweenAnchoredTarget>(go))
                Log::Warning("TweenAnimation \"{0}\": \"{1}\" has no anchored position to animate", id,
                             go->name());
            auto a = std::make_shared<Vector2>(), b = std::make_shared<Vector2>();
            Vector2 value{endValueV3.x, endValueV3.y};
            begin = [=] {
                auto* t = ref ? FindTarget<TweenAnchoredTarget>(ref.get()) : nullptr;
                if (!t) return;
                *a = t->GetTweenAnchoredPosition();
                *b = rel ? *a + value : value;
                if (from) std::swap(*a, *b);
            };
            apply = [=](float e) {
                if (auto* t = ref ? FindTarget<TweenAnchoredTarget>(ref.get()) : nullptr)
                    t->SetTweenAnchoredPosition(*a + (*b - *a) * e);
            };
            break;
        }
    }
    // From here on the updater holds the tween, but it does not step it before a later pass, so
    // the settings below arrive in time. Passing go as owner ends the tween along with the target
    // object.
    tween_ = Tween::Create(std::move(begin), std::move(apply), duration, go, !autoPlay);
    tween_->id = id;
    tween_->delay = delay;
    // Zero loops counts as one; a negative number stays and means endless.
    tween_->loops = loops == 0 ? 1 : loops;
    tween_->loopType = loopType;
    tween_->ease = easeType;
    tween_->autoKill = autoKill;
    tween_->ignoreTimeScale = ignoreTimeScale;
    // The callbacks hold a Ref instead of this, because the updater can keep the tween after the
    // component is gone.
    Ref<TweenAnimation> self(this);
    tween_->onComplete = [self] {
        if (self) self->onComplete.Invoke();
    };
    tween_->onRewind = [self] {
        if (self) self->onRewind.Invoke();
    };
}

void TweenAnimation::OnCreated() {
    CreateTween();
}

void TweenAnimation::OnRemoved() {
    // The kill is needed: the updater has its own reference, so dropping tween_ alone would leave
    // the tween running.
    if (tween_) tween_->Kill();
    tween_.reset();
}

// tween() is null once the tween is killed, so this and the calls below do nothing after an
// autoKill; CreateTween has to make a new tween first.
void TweenAnimation::DOPlay() {
    if (auto* t = tween()) t->Play();
}
void TweenAnimation::DOPause() {
    if (auto* t = tween()) t->Pause();
}
void TweenAnimation::DORestart() {
    if (auto* t = tween()) t->Restart(true);
}
void TweenAnimation::DOPlayForward() {
    if (auto* t = tween()) t->PlayForward();
}
void TweenAnimation::DOPlayBackwards() {
    if (auto* t = tween()) t->PlayBackwards();
}
void TweenAnimation::DORewind() {
    if (auto* t = tween()) t->Rewind();
}
void TweenAnimation::DOComplete() {
    if (auto* t = tween()) t->Complete();
}
void TweenAnimation::DOKill() {
    if (tween_) tween_->Kill();
}

// The numbers must follow the order of the enumerators in the header. A new ease needs its
// enumerator, a case in Evaluate and an entry here.
void RegisterTweenTypes() {
    TypeRegistry::Enum<Ease>({{"Linear", 0},
                              {"InSine", 1},
                              {"OutSine", 2},
                              {"InOutSine", 3},
                              {"InQuad", 4},
                              {"OutQuad", 5},
                              {"InOutQuad", 6},
                              {"InCubic", 7},
                              {"OutCubic", 8},
                              {"InOutCubic", 9},
                              {"InBack", 10},
                              {"OutBack", 11},
                              {"InOutBack", 12},
                              {"OutBounce", 13},
                              {"OutElastic", 14}});
    TypeRegistry::Enum<LoopType>({{"Restart", 0}, {"Yoyo", 1}});
    TypeRegistry::Enum<TweenAnimationType>({{"Move", 0},
                                            {"LocalMove", 1},
                                            {"Rotate", 2},
                                            {"Scale", 3},
                                            {"Fade", 4},
                                            {"Color", 5},
                                            {"AnchorPos", 6}});
    // The strings are separate from the C++ names: renaming a member does not rename its entry.
    TypeRegistry::Component<TweenAnimation>("engine.TweenAnimation")
        .Field("id", &TweenAnimation::id)
        .Field("animationType", &TweenAnimation::animationType)
        .Field("target", &TweenAnimation::target)
        .Field("endValueV3", &TweenAnimation::endValueV3)
        .Field("endValueFloat", &TweenAnimation::endValueFloat)
        .Field("endValueColor", &TweenAnimation::endValueColor)
        .Field("isRelative", &TweenAnimation::isRelative)
        .Field("isFrom", &TweenAnimation::isFrom)
        .Field("delay", &TweenAnimation::delay)
        .Field("duration", &TweenAnimation::duration)
        .Field("easeType", &TweenAnimation::easeType)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("autoPlay", &TweenAnimation::autoPlay)
        .Field("autoKill", &TweenAnimation::autoKill)
        .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
        .Field("onComplete", &TweenAnimation::onComplete)
        .Field("onRewind", &TweenAnimation::onRewind)
        .Method("DOPlay", &TweenAnimation::DOPlay)
        .Method("DORestart", &TweenAnimation::DORestart)
        .Method("DOPlayForward", &TweenAnimation::DOPlayForward)
        .Method("DOPlayBackwards", &TweenAnimation::DOPlayBackwards)
        .Method("DOKill", &TweenAnimation::DOKill);
}

}  // namespace engine
