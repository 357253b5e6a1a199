/*
 * Checks the PublicMethod helpers and ResourceLoader against small object trees and values made
 * inside each test. The fixture starts the engine before every test and shuts it down afterwards,
 * so objects with equal names from different tests do not meet. Results are read from the objects
 * themselves or, where a helper reports through the log, from a LogCapture that must exist before
 * the call. Work that is put off to the end of a frame needs an Engine::Step before its result
 * shows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/PublicMethod.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

namespace PM = BattleGame::PublicMethod;
using engine::GameObject;

class PublicMethodTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Init(); }
    void TearDown() override { engine::Engine::Shutdown(); }
};

TEST_F(PublicMethodTest, BusyOverlayIsFoundByPathWhileHiddenAndShownOnce) {
    GameObject* app = GameObject::Create("AppMain");
    GameObject* canvas = GameObject::Create("Canvas", app->transform());
    GameObject* panel = GameObject::Create("LoadingPanel", canvas->transform());
    panel->SetActive(false);
    EXPECT_FALSE(PM::IsVisibleLoadingUI());
    engine::LogCapture log;
    PM::VisibleLoadingUI(true);
    EXPECT_TRUE(panel->activeSelf());
    PM::VisibleLoadingUI(true);
    // The second call changes nothing on the panel but is logged all the same.
    EXPECT_EQ(log.Count("VisibleLoadingUI:True"), 2);
    EXPECT_TRUE(PM::IsVisibleLoadingUI());
    EXPECT_EQ(PM::GetHierarchy(panel), "AppMainCanvasLoadingPanel");
    EXPECT_EQ(PM::GetHierarchy(nullptr), "");
}

// Two objects are named X: one below the inactive First, one directly below Root. The deeper one
// must win because First comes before its sibling, and being inactive must not hide it. The root
// itself counts as a match too.
TEST_F(PublicMethodTest, FindObjectSearchesAChildsWholeSubtreeBeforeTheNextChild) {
    GameObject* root = GameObject::Create("Root");
    GameObject* first = GameObject::Create("First", root->transform());
    GameObject* grand = GameObject::Create("X", first->transform());
    GameObject* second = GameObject::Create("X", root->transform());
    first->SetActive(false);
    EXPECT_EQ(PM::FindObject(root, "X"), grand);
    EXPECT_EQ(PM::FindObject(root, "Root"), root);
    EXPECT_NE(second, grand);
    EXPECT_EQ(PM::FindObject(static_cast<GameObject*>(nullptr), "X"), nullptr);
}

TEST_F(PublicMethodTest, FormattingTable) {
    // In the rich text row the input holds a backslash and n, then two backslashes and n. Each
    // backslash directly before an n turns into a line break with it, so one backslash remains in
    // the second place. In the colour row 0.5 * 255 = 127.5 becomes 128, hex 80, and alpha is
    // dropped.
    struct Case {
        std::string got, want;
    } cases[] = {
        {PM::ToNumberString(1234567), "1,234,567"},
        {PM::ToNumberString(-1000), "-1,000"},
        {PM::ToNumberString(12LL), "12"},
        {PM::ToRichTextFormat("a\\nb\\\\nc"), "a\nb\\\nc"},
        {PM::ColorToHex(engine::Color{1, 0.5f, 0, 0.2f}), "FF8000"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
    engine::Color c = PM::HexToColor("FF8000");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST_F(PublicMethodTest, CreateFromPathOfAMissingResourceLogsAndGivesNone) {
    engine::LogCapture log;
    EXPECT_EQ(BattleGame::ResourceLoader::CreateFromPath("Prefab/NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Contains("CreateFromPath Fail! [Prefab/NoSuchThing]"));
}

TEST_F(PublicMethodTest, DestroyChildrenAndShuffle) {
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 3; ++i) GameObject::Create("C", root->transform());
    PM::DestroyChildrenObject(root, false);
    EXPECT_EQ(root->transform()->childCount(), 3);  // at the end of the frame
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(root->transform()->childCount(), 0);
    // A single element must come through unchanged; with several, the order is random, so the list
    // is sorted and only its content is compared.
    std::vector<int> one{7};
    PM::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> many{1, 2, 3, 4, 5, 6};
    PM::Shuffle(many);
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
