/*
 * Runs the UI through a frame: input samples become events on game objects, and the canvases
 * become quads for the 2D batch. OnInput lays out the canvases and feeds pointer samples, then
 * text, through HandleSample; OnRender builds the draw list, which SubmitToBatch hands over
 * together with the glyph atlas pages. Drawing and hit testing share Walk, so the object drawn
 * last is the one hit first. The EventSystem functions are a static front on the same single
 * instance, whose pointer, event and selected members carry a gesture from one sample to the next.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine {

// Gives the object without registering it with the engine; Get does both.
UiSystem& UiSystem::Instance() {
    static UiSystem instance;
    return instance;
}

UiSystem& UiSystem::Get() {
    UiSystem& instance = Instance();
    // The flag goes up before AddSystem, so a nested Get would not register twice. OnShutdown
    // lowers it, and the next Get registers again.
    if (!instance.registered_) {
        instance.registered_ = true;
        Engine::AddSystem(&instance);
        // Drawn through the 2D batch, above everything else in it.
        instance.layer_ = Batch2D::AddLayer(1000, [] { Instance().SubmitToBatch(); });
    }
    return instance;
}

void UiSystem::OnInput() {
    ProcessInput();
}

void UiSystem::OnRender() {
    BuildDrawList();
    builtFrame_ = Time::frameCount();
}

void UiSystem::SubmitToBatch() {
    // The list is built here only if OnRender has not already done so in this frame.
    if (builtFrame_ != Time::frameCount()) BuildDrawList();
    const auto& pages = TextEngine::atlasPages();
    atlasTextures_.resize(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        AtlasTexture& t = atlasTextures_[i];
        // Pages whose version has not changed since the last upload are skipped.
        if (t.id && t.version == pages[i].version) continue;
        // Coverage becomes alpha over white, so the quad colour tints the glyph.
        std::vector<uint8_t> rgba(pages[i].pixels.size() * 4, 255);
        // The other three channels stay at 255: a coverage of 128 becomes the pixel 255, 255, 255,
        // 128.
        for (size_t p = 0; p < pages[i].pixels.size(); ++p) rgba[p * 4 + 3] = pages[i].pixels[p];
        if (!t.id)
            t.id = Batch2D::CreateTexture(pages[i].width, pages[i].height, rgba.data());
        else
            Batch2D::UpdateTexture(t.id, 0, 0, pages[i].width, pages[i].height, rgba.data());
        t.version = pages[i].version;
    }
    // Keeps the first corner and walks the rest backwards: output corner 1 is the quad's corner 3,
    // so the result runs counterclockwise. Positions and texture coordinates must use the same
    // order.
    static const int order[4] = {0, 3, 2, 1};  // ours run clockwise from the lower left
    for (const UiQuad& q : drawList.quads) {
        Quad2D out;
        for (int i = 0; i < 4; ++i) {
            out.corners[i] = q.pos[order[i]];
            out.uvs[i] = q.uv[order[i]];
        }
        out.color = q.color;
        out.clip = q.clip;
        out.clipped = true;
        if (q.texture.kind == UiTextureRef::Kind::Texture && q.texture.texture) {
            out.texture = Batch2D::TextureOf(*q.texture.texture);
        } else if (q.texture.kind == UiTextureRef::Kind::GlyphAtlas) {
            // A quad that names a page without a texture is dropped.
            if (q.texture.atlasPage < 0 || q.texture.atlasPage >= static_cast<int>(atlasTextures_.size()))
                continue;
            out.texture = atlasTextures_[q.texture.atlasPage].id;
            for (auto& uv : out.uvs) uv.y = 1.0f - uv.y;  // atlas rows run downwards
        }
        Batch2D::DrawQuad(out);
    }
}

void UiSystem::OnShutdown() {
    canvases_.clear();
    injectedPointer.clear();
    injectedText.clear();
    input = nullptr;
    pointer = {};
    event = {};
    selected.reset();
    rects.clear();
    drawList.Clear();
    registered_ = false;
    // The layer goes before the textures, because its callback draws with them.
    if (layer_ >= 0) Batch2D::RemoveLayer(layer_);
    layer_ = -1;
    for (auto& t : atlasTextures_)
        if (t.id) Batch2D::DestroyTexture(t.id);
    // Has to go together with the atlas reset below: new pages count their versions from 0 again,
    // and an old entry with an equal version would suppress the upload.
    atlasTextures_.clear();
    builtFrame_ = -1;
    // The font list is a resource: the next run may have another resource root.
    TextEngine::Reset();
}

// Adding a canvas twice has no effect. The order of adding matters, since it settles ties in
// SortedRootCanvases.
void UiSystem::AddCanvas(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
}

// Also sweeps out references that no longer hold a canvas.
void UiSystem::RemoveCanvas(Canvas* c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                    canvases_.end());
}

std::vector<Canvas*> UiSystem::SortedRootCanvases() {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (Canvas* c = r.get())
            if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Back to front: camera canvases come before the others whatever their sortingOrder, so a
    // camera canvas of order 5 still lies behind an overlay of order 0. The stable sort keeps
    // equal canvases in the order they were added.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->renderMode != b->renderMode) return a->renderMode == CanvasRenderMode::ScreenSpaceCamera;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

// ---- layout ----

namespace {

// Works from the top down: a node's fitter runs, then its group, and then the children are
// visited, so a child is laid out after its parent has placed it. An inactive node ends the
// descent for its whole subtree.
void LayoutNode(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (RectTransform* rt = RectTransform::Of(go)) {
        const UiParts& p = rt->parts();
        if (p.fitter && p.fitter->isActiveAndEnabled()) p.fitter->Fit();
        if (p.group && p.group->isActiveAndEnabled()) p.group->Arrange();
    }
    for (Transform* child : go->transform()->children()) LayoutNode(child->gameObject());
}

// Rectangles that do not meet give a size of 0, not a negative one: 0 to 10 and 20 to 30 would be
// -10 wide and become 0. Walk uses this to stop at an empty clip.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// What the canvas groups above an element leave of it.
struct GroupState {
    // Product of the alphas on the way down: a group of 0.5 inside another of 0.5 leaves 0.25.
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

// Walks a canvas tree in drawing order with each element's canvas rectangle and clip (canvas
// units) and its groups' combined state.
template <class Fn>
void Walk(GameObject* go, const Rect& parentRect, const Rect& clip, bool isRoot, GroupState groups, Fn& fn) {
    if (!go->activeInHierarchy()) return;
    // An element without a RectTransform hands its parent's rectangle and clip on to its children.
    Rect r = parentRect;
    Rect childClip = clip;
    RectTransform* rt = RectTransform::Of(go);
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    if (rt) {
        // Children are computed from the rectangle already known here instead of climbing to the
        // root again for each one.
        r = isRoot ? rt->canvasRect() : rt->CanvasRectWithParent(parentRect);
        const UiParts& p = rt->parts();
        // The mask narrows the clip for the children; the element itself is still passed on with
        // the clip it was given.
        if (p.mask && p.mask->isActiveAndEnabled()) childClip = Intersect(childClip, r);
        graphic = p.graphic;
        group = p.canvasGroup;
    } else {
        group = go->GetComponent<CanvasGroup>();
    }
    // An empty clip ends the walk for this element and everything below it.
    if (childClip.width <= 0 || childClip.height <= 0) return;
    // The state is passed by value, so a group affects its own subtree and not its siblings. Once
    // blocksRaycasts is false, no group further down can switch it on again.
    if (group && group->enabled()) {
        groups.alpha *= Mathf::Clamp01(group->alpha);
        groups.blocksRaycasts = groups.blocksRaycasts && group->blocksRaycasts;
    }
    // The element comes before its children and earlier siblings before later ones, so later calls
    // land on top.
    if (graphic && graphic->isActiveAndEnabled()) fn(graphic, r, clip, groups);
    for (Transform* child : go->transform()->children())
        Walk(child->gameObject(), r, childClip, false, groups, fn);
}

}  // namespace

void UiSystem::UpdateLayout() {
    for (Canvas* c : SortedRootCanvases()) {
        // The root rectangle is brought up to date first, because the rest of the tree is laid out
        // within it.
        c->SyncRootRect();
        LayoutNode(c->gameObject());
    }
}

// The returned list is the member itself and is refilled by the next build.
const UiDrawList& UiSystem::BuildDrawList() {
    UpdateLayout();
    drawList.Clear();
    for (Canvas* c : SortedRootCanvases()) {
        float scale = c->scaleFactor();
        Vector2 s = c->size();
        Rect full{0, 0, s.x, s.y};
        auto fn = [&](Graphic* g, const Rect& r, const Rect& clip, const GroupState& groups) {
            // A rectangle of no width still goes on to Populate, since overflowing text there has
            // glyphs to draw.
            if (!Overlaps(r, clip) && r.width > 0) return;
            if (groups.alpha <= 0) return;  // faded out by its groups
            // Marks where this graphic's quads begin, so that the fade below touches only those
            // and each quad is faded once.
            const size_t first = drawList.quads.size();
            // The clip is converted to pixels here, while the rectangle stays in canvas units and
            // goes along with the scale.
            g->Populate(r, scale, {clip.x * scale, clip.y * scale, clip.width * scale, clip.height * scale},
                        drawList);
            if (groups.alpha < 1)
                for (size_t i = first; i < drawList.quads.size(); ++i) {
                    std::uint8_t& a = drawList.quads[i].color.a;
                    // Alpha 255 under a group of 0.5 is 127.5 and rounds to 128.
                    a = static_cast<std::uint8_t>(std::lround(a * groups.alpha));
                }
        };
        Walk(c->gameObject(), full, full, true, GroupState{}, fn);
    }
    return drawList;
}

// Gives the objects under the point, topmost first. No layout pass is run here; ProcessInput does
// that before it handles its samples.
std::vector<GameObject*> UiSystem::RaycastAll(const Vector2& screenPoint) {
    std::vector<GameObject*> hits;
    for (Canvas* c : SortedRootCanvases()) {
        // Converted for each canvas, because size and scale can differ between them.
        Vector2 p = c->ScreenToCanvas(screenPoint);
        Vector2 s = c->size();
        Rect full{0, 0, s.x, s.y};
        auto fn = [&](Graphic* g, const Rect& r, const Rect& clip, const GroupState& groups) {
            // The clip counts too, so a part cut off by a mask is not hit. Group alpha plays no
            // role: a fully faded group is still hit unless blocksRaycasts is off.
            if (g->raycastTarget && groups.blocksRaycasts && r.Contains(p) && clip.Contains(p))
                hits.push_back(g->gameObject());
        };
        Walk(c->gameObject(), full, full, true, GroupState{}, fn);
    }
    std::reverse(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

// ---- input ----

void UiSystem::ProcessInput() {
    // Hit tests below need the rectangles of the current state, not those of the last drawn frame.
    UpdateLayout();
    std::vector<PointerSample> samples;
    std::vector<TextSample> texts;
    if (input) {
        samples = input->ReadPointer();
        texts = input->ReadText();
    }
    // Injected samples follow those of the device, so they decide the pointer's final state in
    // this pass.
    samples.insert(samples.end(), injectedPointer.begin(), injectedPointer.end());
    texts.insert(texts.end(), injectedText.begin(), injectedText.end());
    // Emptied before any handler runs; what a handler injects stays queued for the next pass.
    injectedPointer.clear();
    injectedText.clear();
    // Pointer samples go first, so text of the same pass reaches the field that a press has just
    // selected.
    for (const PointerSample& s : samples) HandleSample(s);
    for (const TextSample& t : texts) {
        // Read again for each sample, since handling the previous one may have changed the
        // selection.
        GameObject* go = selected.get();
        if (!go) break;
        if (auto* field = go->GetComponent<InputField>(); field && field->isActiveAndEnabled())
            field->ReceiveText(t);
    }
}

// Compares the previous and the new button state to tell press, hold and release apart. Movement
// with the button up just updates position and delta.
void UiSystem::HandleSample(const PointerSample& s) {
    Vector2 delta = s.position - pointer.position;
    bool wasPressed = pointer.pressed;
    pointer = s;
    event.delta = delta;
    event.position = s.position;
    if (!wasPressed && s.pressed) {
        auto hits = RaycastAll(s.position);
        GameObject* hit = hits.empty() ? nullptr : hits.front();
        // Starts from a blank event, so nothing of the previous gesture, including its delta,
        // carries over.
        event = {};
        event.position = event.pressPosition = s.position;
        event.eligibleForClick = true;
        event.pointerCurrentRaycast = hit;
        event.rawPointerPress = hit;
        // Focus follows presses: a press outside the focused field ends its edit.
        GameObject* field = EventSystem::FindHandler<PointerClickHandler>(hit);
        // The selection is emptied before the field is deactivated, so code running in
        // DeactivateInputField already finds nothing selected.
        if (selected && selected.get() != field) {
            Ref<GameObject> old = selected;
            selected.reset();
            if (auto* f = old->GetComponent<InputField>()) f->DeactivateInputField();
        }
        GameObject* down = EventSystem::FindHandler<PointerDownHandler>(hit);
        Ref<GameObject> downRef(down);
        EventSystem::Execute<PointerDownHandler>(down,
                                                 [&](PointerDownHandler& h) { h.OnPointerDown(event); });
        // Read again after the handler has run. If nothing took the press, or the reference is
        // empty by now, the click handler becomes the press target, so an object that handles only
        // clicks still gets them.
        event.pointerPress = downRef ? downRef.get() : EventSystem::FindHandler<PointerClickHandler>(hit);
        // The drag target is looked up separately and may be an ancestor of the pressed object,
        // such as a scrolling area around a button.
        event.pointerDrag = EventSystem::FindHandler<DragHandler>(hit);
        return;
    }
    if (wasPressed && s.pressed) {
        if (delta.sqrMagnitude() <= 0) return;
        auto hits = RaycastAll(s.position);
        event.pointerCurrentRaycast = hits.empty() ? nullptr : hits.front();
        GameObject* drag = event.pointerDrag.get();
        // Measured from the press position, so slow movement adds up over several samples. Squares
        // avoid the root: with a threshold of 5, a move by (3, 4) gives 25 and starts the drag.
        if (drag && !event.dragging &&
            (s.position - event.pressPosition).sqrMagnitude() >=
                EventSystem::dragThreshold * EventSystem::dragThreshold) {
            event.dragging = true;
            EventSystem::Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(event); });
            // Another object takes over the gesture: the pressed one gets its pointer up now and
            // the click is cancelled. If one object handles both, the press stays and can still
            // end in a click.
            if (event.pointerPress.get() != drag) {
                EventSystem::Execute<PointerUpHandler>(event.pointerPress.get(),
                                                       [&](PointerUpHandler& h) { h.OnPointerUp(event); });
                event.eligibleForClick = false;
                event.pointerPress.reset();
                event.rawPointerPress.reset();
            }
        }
        // The target is fetched again because the handlers above may have emptied it. The sample
        // that begins a drag also delivers its first OnDrag.
        if (event.dragging && (drag = event.pointerDrag.get()))
            EventSystem::Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(event); });
        return;
    }
    if (wasPressed && !s.pressed) {
        auto hits = RaycastAll(s.position);
        GameObject* hit = hits.empty() ? nullptr : hits.front();
        event.pointerCurrentRaycast = hit;
        GameObject* press = event.pointerPress.get();
        EventSystem::Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
        // A click needs the release to lead to the same handler as the press; letting go elsewhere
        // gives just the pointer up. The order is up, click, end of drag.
        if (press && event.eligibleForClick && EventSystem::FindHandler<PointerClickHandler>(hit) == press)
            EventSystem::Execute<PointerClickHandler>(
                press, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
        if (event.dragging)
            if (GameObject* drag = event.pointerDrag.get())
                EventSystem::Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(event); });
        event.dragging = false;
        event.eligibleForClick = false;
        event.pointerPress.reset();
        event.rawPointerPress.reset();
        event.pointerDrag.reset();
    }
}

// ---- EventSystem ----

void EventSystem::InjectPointerMove(const Vector2& screen) {
    // The button state comes from the last queued sample, not the handled one: after a queued
    // down, a move counts as pressed although pointer.pressed is still false. Down, move and up
    // can so form a whole drag in one pass.
    auto& sys = UiSystem::Get();
    bool pressed = sys.injectedPointer.empty() ? sys.pointer.pressed : sys.injectedPointer.back().pressed;
    sys.injectedPointer.push_back({screen, pressed});
}
void EventSystem::InjectPointerDown(const Vector2& screen) {
    UiSystem::Get().injectedPointer.push_back({screen, true});
}
void EventSystem::InjectPointerUp(const Vector2& screen) {
    UiSystem::Get().injectedPointer.push_back({screen, false});
}
void EventSystem::InjectText(std::string text) {
    TextSample t;
    t.text = std::move(text);
    UiSystem::Get().injectedText.push_back(std::move(t));
}
// Queued as a sample of its own, which keeps its place among injected text and backspaces.
void EventSystem::InjectSubmit() {
    TextSample t;
    t.submit = true;
    UiSystem::Get().injectedText.push_back(std::move(t));
}
void EventSystem::InjectBackspace() {
    TextSample t;
    t.backspace = true;
    UiSystem::Get().injectedText.push_back(std::move(t));
}
// The pointer is not owned: the source must outlive its use here. With null, injected samples
// alone are processed.
void EventSystem::SetInput(PointerInput* in) {
    UiSystem::Get().input = in;
}

namespace {
// The window's mouse as the pointer; letter, digit and space keys as typed text.
class EngineInputPointer : public PointerInput {
public:
    // Gives one sample per call, even when the mouse rests; HandleSample ignores a held button
    // without movement.
    std::vector<PointerSample> ReadPointer() override {
        Vector3 m = Input::mousePosition();
        return {PointerSample{{m.x, m.y}, Input::GetMouseButton(0)}};
    }
    // Collects the keys that went down in this frame into one sample. They are polled in key
    // order, not typing order, so 7 and A pressed together give "a7". Left shift affects letters
    // alone.
    std::vector<TextSample> ReadText() override {
        std::vector<TextSample> out;
        TextSample t;
        bool shift = Input::GetKey(KeyCode::LeftShift);
        // The arithmetic relies on the key codes from A to Z being consecutive; the digits below
        // need the same.
        for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k)
            if (Input::GetKeyDown(static_cast<KeyCode>(k)))
                t.text += static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A)));
        for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k)
            if (Input::GetKeyDown(static_cast<KeyCode>(k)))
                t.text += static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0)));
        if (Input::GetKeyDown(KeyCode::Space)) t.text += ' ';
        t.backspace = Input::GetKeyDown(KeyCode::Backspace);
        t.submit = Input::GetKeyDown(KeyCode::Return);
        if (!t.text.empty() || t.backspace || t.submit) out.push_back(std::move(t));
        return out;
    }
};
}  // namespace

void EventSystem::UseEngineInput() {
    // Static, so the stored pointer stays valid. OnShutdown clears it from the system, and this
    // has to be called again afterwards.
    static EngineInputPointer source;
    SetInput(&source);
}
// Takes the same path as OnInput, so injected samples can be handled at once, without waiting for
// the engine's next frame.
void EventSystem::Process() {
    UiSystem::Get().ProcessInput();
}
GameObject* EventSystem::Raycast(const Vector2& screen) {
    auto hits = UiSystem::Get().RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}
std::vector<GameObject*> EventSystem::RaycastAll(const Vector2& screen) {
    return UiSystem::Get().RaycastAll(screen);
}
bool EventSystem::IsPointerOverUI() {
    // Tests the position of the last handled sample; one still in the queue does not count yet.
    return IsPointerOverUI(UiSystem::Get().pointer.position);
}
bool EventSystem::IsPointerOverUI(const Vector2& screen) {
    return Raycast(screen) != nullptr;
}
Vector2 EventSystem::pointerPosition() {
    return UiSystem::Get().pointer.position;
}
bool EventSystem::pointerPressed() {
    return UiSystem::Get().pointer.pressed;
}
GameObject* EventSystem::selected() {
    // Goes through Instance, so asking for the selection does not register the system with the
    // engine.
    return UiSystem::Instance().selected.get();
}
void EventSystem::SetSelected(GameObject* go) {
    UiSystem::Instance().selected = Ref<GameObject>(go);
}

}  // namespace engine
