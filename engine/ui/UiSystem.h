#pragma once
// Internal: the UI's frame-loop system (layout, pointer events, draw list). Not for game code.
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiSystem : public EngineSystem {
public:
    // The system, registered with the engine on first use.
    static UiSystem& Get();
    // The same state without registering (for tear-down paths: during engine shutdown the system
    // list is being dropped, and registering then would leave it out of the next run).
    static UiSystem& Instance();

    void OnInput() override;
    void OnRender() override;
    void OnShutdown() override;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // Root canvases in drawing order (bottom first).
    std::vector<Canvas*> SortedRootCanvases();

    void UpdateLayout();
    void ProcessInput();
    const UiDrawList& BuildDrawList();

    // Raycast targets at a screen point, top-most first.
    std::vector<GameObject*> RaycastAll(const Vector2& screen);

    UiDrawList drawList;
    std::deque<PointerSample> injectedPointer;
    std::deque<TextSample> injectedText;
    PointerInput* input = nullptr;
    PointerSample pointer;  // the last state seen
    PointerEventData event;
    Ref<GameObject> selected;
    // Rectangle transforms by object, so the per-frame walks need no type searches.
    std::unordered_map<const GameObject*, RectTransform*> rects;

private:
    void SubmitToBatch();
    void HandleSample(const PointerSample& s);
    std::vector<Ref<Canvas>> canvases_;
    bool registered_ = false;
    int layer_ = -1;
    int builtFrame_ = -1;
    struct AtlasTexture {
        int id = 0;
        uint32_t version = 0;
    };
    std::vector<AtlasTexture> atlasTextures_;
};

}  // namespace engine
