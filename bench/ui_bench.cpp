// UI cost per frame: layout and draw-list build for a screen of 500 widgets.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// The panel, the rows and the widgets are all made here; the caller then adds the components that
// draw or arrange to the returned object.
RectTransform* Rect(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

// 50 rows of 10 widgets: images, filled gauges, buttons, toggles and labels, laid out by groups
// inside a masked panel.
void BuildScreen() {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    RectTransform* panel = Rect("Panel", root->transform(), {1200, 700});
    panel->gameObject()->AddComponent<RectMask>();
    panel->gameObject()->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Rows keep their own height: 50 rows of 24 and 49 gaps of 2 need 1298 units, more than the
    // panel's 700, so the lower rows run past the masked area.
    column->childForceExpandHeight = false;
    column->spacing = 2;
    for (int r = 0; r < 50; ++r) {
        RectTransform* row = Rect("Row", panel->transform(), {1200, 24});
        auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 4;
        // Ten widgets of 110 and nine gaps of 4 take 1136 of the row's 1200 units, so a row fits
        // without stretching.
        h->childForceExpandWidth = false;
        for (int c = 0; c < 10; ++c) {
            RectTransform* w = Rect("W", row->transform(), {110, 22});
            // Each of the five kinds comes up twice in a row, so the 500 widgets hold 100 of each.
            switch (c % 5) {
                case 0:
                    w->gameObject()->AddComponent<Image>();
                    break;
                case 1: {
                    auto* img = w->gameObject()->AddComponent<Image>();
                    img->type = ImageType::Filled;
                    img->fillMethod = FillMethod::Radial360;
                    // Runs from 0.30 in the first row to 0.79 in the last, so the gauges differ
                    // from row to row and none is full.
                    img->fillAmount = 0.3f + 0.01f * r;
                    break;
                }
                case 2:
                    w->gameObject()->AddComponent<Image>();
                    w->gameObject()->AddComponent<Button>();
                    break;
                case 3:
                    w->gameObject()->AddComponent<Image>();
                    w->gameObject()->AddComponent<Toggle>();
                    break;
                default: {
                    auto* t = w->gameObject()->AddComponent<Text>();
                    // The column here is 4 or 9, so the labels run from "Lv.4" to "Lv.499" and no
                    // two are the same.
                    t->text = "Lv." + std::to_string(r * 10 + c);
                    t->fontSize = 14;
                    break;
                }
            }
        }
    }
}

void BM_UiLayoutAndDrawList500Widgets(benchmark::State& state) {
    Engine::Init();
    Log::SetStderr(false);
    BuildScreen();
    UiRender::Build();  // text shaped and glyphs rasterised once
    size_t quads = 0;
    // No engine step runs between passes, so the same unchanged screen is built each time; the
    // last quad count is reported as a counter.
    for (auto _ : state) quads = UiRender::Build().quads.size();
    state.counters["quads"] = static_cast<double>(quads);
    Log::SetStderr(true);
    Engine::Shutdown();
}
BENCHMARK(BM_UiLayoutAndDrawList500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
