/*
 * Brings the engine up and down around each UI test and gives it a throwaway data directory. Tests
 * build canvases and rectangles through the static helpers, queue pointer input in EventSystem and
 * then advance frames with Step, which is where the queued input takes effect. The helpers return
 * plain pointers to engine objects, so tests use them without freeing them.
 */
#pragma once
// Headless UI fixture: a fresh engine per test, a 1280x720 screen and helpers to build canvases.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

using namespace engine;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ui-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and pattern names the real directory only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        EngineConfig config;
        config.resourcesRoot = ResourcesRoot();
        config.dataDir = dataDir_;
        Engine::Init(config);
        RegisterUiTypes();
        Canvas::SetScreenSize(1280, 720);
    }
    void TearDown() override {
        Engine::Shutdown();
        Resources::SetRoot({});
        // With an error_code, a failed delete is not thrown out of TearDown as a filesystem error.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // SetUp asks for the root through this virtual, so a derived fixture can override it to load
    // other test data.
    virtual std::filesystem::path ResourcesRoot() const {
        return std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine" / "ui";
    }

public:
    // The time step is fixed, so Step(30) is half a second of engine time however fast the machine
    // runs.
    static void Step(int frames = 1) { Engine::StepFrames(frames, 1.0f / 60.0f); }

    static Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // A rectangle with fixed anchors at `anchor`, centred pivot unless given.
    static RectTransform* MakeRect(const std::string& name, Component* parent, Vector2 anchorMin,
                                   Vector2 anchorMax, Vector2 pos, Vector2 size,
                                   Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    // A rectangle with an image that catches the pointer.
    static Image* MakeImage(const std::string& name, Component* parent, Vector2 center, Vector2 size) {
        // Both anchors sit at the parent's lower left corner, so center is measured from there:
        // {200, 200} with size {100, 100} covers 150 to 250 on both axes.
        RectTransform* rt = MakeRect(name, parent, {0, 0}, {0, 0}, center, size);
        return rt->gameObject()->AddComponent<Image>();
    }
    // Press and release are both queued before the single Step.
    static void Click(Vector2 p) {
        EventSystem::InjectPointerDown(p);
        EventSystem::InjectPointerUp(p);
        Step();
    }

protected:
    std::filesystem::path dataDir_;
};

inline bool Near(const Rect& a, const Rect& b, float eps = 1e-3f) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.width - b.width) < eps &&
           std::abs(a.height - b.height) < eps;
}

}  // namespace uitest
