/*
 * Checks the title screen's presenters and the popup and menu tweens by building small object
 * trees in code. The tests wire a component's public fields while its object is inactive, then
 * activate it and step a frame, so the component wakes with its fields set. Results are read from
 * active flags, texts and positions. The gem counter and the unit pick tip also go through the
 * shared GameSaveData record, which a test changes before or after the presenter wakes.
 */
#include <string>

#include "app/GamePopup.h"
#include "app/data/GameSaveData.h"
#include "stage/WidgetFixture.h"
#include "stage/lobby/TitlePresenters.h"
#include "stage/lobby/Tutorial.h"
#include "stage/widgets/ActiveWidgets.h"

namespace stage_test {
namespace {

class TitleTest : public WidgetFixture {};

TEST_F(TitleTest, AchievementButtonByPlatform) {
    struct Case {
        engine::RuntimePlatform platform;
        bool iosShown;
    } cases[] = {{engine::RuntimePlatform::Android, false},
                 {engine::RuntimePlatform::IPhonePlayer, true},
                 {engine::RuntimePlatform::LinuxPlayer, false}};
    for (const Case& c : cases) {
        // The menus of earlier passes are not destroyed, so the checks go through this pass's
        // presenter and not through a lookup by name; the trace adds the platform's number to a
        // failure.
        SCOPED_TRACE(static_cast<int>(c.platform));
        engine::Application::SetPlatform(c.platform);
        auto* title = Inactive("TitleMenu");
        auto* presenter = title->AddComponent<MainTitlePresenter>();
        presenter->achievementButtonAOS = AddButton(engine::GameObject::Create("AOS", title->transform()));
        presenter->achievementButtonIOS = AddButton(engine::GameObject::Create("IOS", title->transform()));
        title->SetActive(true);
        Step();
        EXPECT_EQ(presenter->achievementButtonIOS->gameObject()->activeSelf(), c.iosShown);
        // The AOS button is the fallback for platforms other than IPhonePlayer: LinuxPlayer has
        // iosShown false and so expects AOS active.
        EXPECT_EQ(presenter->achievementButtonAOS->gameObject()->activeSelf(), !c.iosShown);
    }
}

TEST_F(TitleTest, GemCounterFollowsTheRecord) {
    GameSaveData::Data().gemCount = 12345;
    auto* go = Inactive("Gem");
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent<GemPresenter>()->gemText = text;
    go->SetActive(true);
    Step();
    EXPECT_EQ(text->text, "12,345");
    GameSaveData::Data().gemCount = 1234567;
    // No frame is stepped after the record changes, so the write itself has to update the text.
    EXPECT_EQ(text->text, "1,234,567");
    PublicMethod::SetText_GemCount(nullptr);  // nothing without a text
}

TEST_F(TitleTest, UnitPickTipShowsUntilConfirmedAndStaysConfirmed) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after a restart");
        if (run == 1) {
            // Clearing the flag in memory before Load means that a true value can only come from
            // the stored record. The second run then expects the tip hidden, which holds only if
            // the confirm click of the first run was saved.
            GameSaveData::Data().isReadTutorial_unitPick = false;
            GameSaveData::Load();
        }
        auto* go = Inactive("TutorialPresenter");
        auto* presenter = go->AddComponent<TutorialPresenter>();
        presenter->target = engine::GameObject::Create("Tip", go->transform());
        presenter->confirmButton =
            AddButton(engine::GameObject::Create("Confirm", presenter->target->transform()));
        go->SetActive(true);
        Step();
        EXPECT_EQ(presenter->target->activeSelf(), run == 0);
        if (run == 0) {
            // The click has to hide the tip and set the flag within the call, since no frame
            // follows before the checks.
            presenter->confirmButton->Click();
            EXPECT_FALSE(presenter->target->activeSelf());
            EXPECT_TRUE(GameSaveData::Data().isReadTutorial_unitPick);
        }
    }
}

TEST_F(TitleTest, MainTutorialButtonWithoutATutorialDoesNothing) {
    auto* go = Inactive("Button_Tutorial");
    auto* button = AddButton(go);
    go->AddComponent<MainTutorialPresenter>()->playButton = button;
    go->SetActive(true);
    Step();
    // No Tutorial is created in this test. It has no expectations of its own and passes when the
    // click and the frame after it run through.
    button->Click();
    Step();
}

// Popup and menu tweens run in unscaled time, so a question asked while the game is paused
// (time scale 0) still opens and closes.
TEST_F(TitleTest, PopupAndMenuOpenAndCloseAtTimeScaleZero) {
    auto* appMain = engine::GameObject::Find("/AppMain");
    auto* popupCanvas = engine::GameObject::Create("PopupCanvas", appMain->transform());
    auto* popups = engine::GameObject::Create("GamePopup", popupCanvas->transform());
    engine::GameObject* panel = TweenedPanel("GamePopupPanel_YesNo", 0.2f, true);
    panel->transform()->SetParent(popups->transform());
    // The panel is inactive before GamePopup is added, so the active flag checked later can only
    // come from Open.
    panel->SetActive(false);
    panel->AddComponent<GamePopup>();

    engine::GameObject* menu = TweenedPanel("SettingMenu", 0.2f, true);
    menu->SetActive(false);
    auto* buttonObject = Inactive("Button_Setting");
    auto* button = AddButton(buttonObject);
    auto* show = buttonObject->AddComponent<ButtonActive>();
    show->target = menu;
    buttonObject->SetActive(true);
    Step();

    // From here scaled time stands still. The waits of 0.3 s outlast the 0.2 s tweens only if
    // those run unscaled.
    engine::Time::SetTimeScale(0);
    engine::Transform* body = panel->transform()->Find("Body");
    GamePopup::Popup_YesNo().SetText("Quit?").Open();
    StepSeconds(0.3f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NEAR(body->localPosition().y, 100, 1e-3) << "the opening tween did not run";
    // Cancel starts the closing tween; the panel is expected to be inactive only after the wait,
    // once that tween has ended.
    GamePopup::Popup_YesNo().OnClickCancel();
    StepSeconds(0.3f);
    EXPECT_FALSE(panel->activeSelf()) << "the closing tween did not end";

    button->Click();
    StepSeconds(0.3f);
    EXPECT_NEAR(menu->transform()->Find("Body")->localPosition().y, 100, 1e-3);
    // The same button closes the menu once value is false, so the component has to read the field
    // at the click and not just when it wakes.
    show->value = false;
    button->Click();
    StepSeconds(0.3f);
    EXPECT_FALSE(menu->activeSelf());
}

}  // namespace
}  // namespace stage_test
