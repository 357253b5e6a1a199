/*
 * Checks that the settings widgets, the saved game data and the running game agree: the two sound
 * toggles, the login button's label and busy overlay, and the language list. SettingsTest sets up
 * a sound controller with two audio sources, and LoginButtonTest adds a login button with
 * replaceable services on top of it. Widgets are built on an inactive object, wired, then
 * activated and stepped, so start-up code finds its references in place. The tests then act on a
 * toggle or button and read the result from the save data, audio source, label or log.
 */
#include <string>
#include <vector>

#include "app/LanguageItemPresenter.h"
#include "app/Localization.h"
#include "app/SoundController.h"
#include "app/data/GameSaveData.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/audio/Audio.h"
#include "stage/WidgetFixture.h"
#include "stage/lobby/TitlePresenters.h"
#include "stage/widgets/ActiveWidgets.h"
#include "stage/widgets/BusyOverlay.h"

namespace stage_test {
namespace {

class SettingsTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Activated only at the end of the set-up, so the controller does not start before both
        // audio sources are assigned.
        auto* soundObject = Inactive("SoundController");
        sound_ = soundObject->AddComponent<SoundController>();
        bgm_ = soundObject->AddComponent<engine::AudioSource>();
        bgm_->SetClip(engine::Resources::LoadAudioClip("Sound/BGM_Main"));
        sound_->bgmAudioSource = bgm_;
        effect_ = engine::GameObject::Create("Effect", soundObject->transform())
                      ->AddComponent<engine::AudioSource>();
        sound_->effectAudioSource = effect_;
        soundObject->SetActive(true);
        Step();
    }
    // The settings menu's two toggles, each with its on/off pair.
    GameSettingPresenter* BuildSettings() {
        auto* menu = Inactive("SettingMenu");
        auto* presenter = menu->AddComponent<GameSettingPresenter>();
        for (const char* name : {"BGM", "SoundEffect"}) {
            auto* go = engine::GameObject::Create(name, menu->transform());
            // Both toggles are built on, so a toggle found off after start-up has taken that from
            // the saved flag.
            auto* toggle = AddToggle(go, true);
            auto* onOff = go->AddComponent<ToggleOnOff>();
            onOff->on = engine::GameObject::Create("On", go->transform());
            onOff->off = engine::GameObject::Create("Off", go->transform());
            (std::string(name) == "BGM" ? presenter->bgmToggle : presenter->soundEffectToggle) = toggle;
        }
        menu->SetActive(true);
        Step();
        return presenter;
    }
    // Reads the flag from storage: the copy in memory is flipped first, so only a load can bring
    // the saved value back. With true saved, memory goes to false and Load returns it to true.
    static bool SavedBgmFlag() {
        GameSaveData::Data().isPlayBGM = !GameSaveData::Data().isPlayBGM.value();
        GameSaveData::Load();
        return GameSaveData::Data().isPlayBGM.value();
    }
    SoundController* sound_ = nullptr;
    engine::AudioSource* bgm_ = nullptr;
    engine::AudioSource* effect_ = nullptr;
};

TEST_F(SettingsTest, TogglesStartFromTheSavedFlagsAndSaveEachChange) {
    GameSaveData::Data().isPlayBGM = false;
    GameSaveData::Data().isPlaySoundEffect = true;
    GameSettingPresenter* presenter = BuildSettings();
    engine::Toggle* bgmToggle = presenter->bgmToggle.get();
    EXPECT_FALSE(bgmToggle->isOn());
    EXPECT_TRUE(presenter->soundEffectToggle->isOn());
    EXPECT_FALSE(bgmToggle->transform()->Find("On")->gameObject()->activeSelf())
        << "the pair follows the saved flag";
    EXPECT_TRUE(bgmToggle->transform()->Find("Off")->gameObject()->activeSelf());
    EXPECT_FALSE(bgm_->enabled());
    EXPECT_TRUE(effect_->enabled());
    EXPECT_FALSE(SavedBgmFlag()) << "saved once when the screen starts";

    bgmToggle->SetIsOn(true);
    EXPECT_TRUE(GameSaveData::Data().isPlayBGM.value());
    EXPECT_TRUE(bgm_->enabled());
    EXPECT_TRUE(bgm_->isPlaying()) << "switching music on starts it";
    EXPECT_TRUE(SavedBgmFlag());

    bgmToggle->SetIsOn(false);
    EXPECT_FALSE(bgm_->enabled());
    EXPECT_FALSE(SavedBgmFlag());

    presenter->soundEffectToggle->SetIsOn(false);
    EXPECT_FALSE(effect_->enabled());
    // The same check as SavedBgmFlag, by hand: memory says true, so the false read after the load
    // comes from the save made by the toggle.
    GameSaveData::Data().isPlaySoundEffect = true;
    GameSaveData::Load();
    EXPECT_FALSE(GameSaveData::Data().isPlaySoundEffect.value());
}

// Both toggle references stay null here. The presenter must start without logging an error, and
// the music source must stay enabled.
TEST_F(SettingsTest, MissingTogglesAreSkipped) {
    auto* menu = Inactive("SettingMenu");
    menu->AddComponent<GameSettingPresenter>();
    engine::LogCapture log;
    menu->SetActive(true);
    Step();
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;
    EXPECT_TRUE(bgm_->enabled());
}

class LoginButtonTest : public SettingsTest {
protected:
    SocialLoginPresenter* Build(bool isLoginButton, bool deactiveIOS = false) {
        auto* go = Inactive("Login");
        button_ = AddButton(go);
        auto* label = engine::GameObject::Create("Label", go->transform())->AddComponent<engine::Text>();
        auto* presenter = go->AddComponent<SocialLoginPresenter>();
        presenter->text = label;
        presenter->isLoginButton = isLoginButton;
        presenter->deactiveIOS = deactiveIOS;
        go->SetActive(true);
        Step();
        return presenter;
    }
    // Swaps two services in a copy of the current set and leaves the others as they were. The set
    // keeps the addresses of members of this fixture, and the tests call this before Build so the
    // presenter starts with the fakes.
    void UseFakes() {
        StartupServices services = GetStartupServices();
        services.loginManager = &login_;
        services.platform = &platform_;
        SetStartupServices(services);
    }
    std::string Label(SocialLoginPresenter* p) const { return p->text->text; }
    engine::Button* button_ = nullptr;
    FakeLoginManager login_;
    FakePlatform platform_;
};

TEST_F(LoginButtonTest, OfflineShowsLoggedOutAndClicksCompleteAtOnce) {
    engine::LogCapture log;
    SocialLoginPresenter* presenter = Build(true);
    EXPECT_EQ(log.Count("IsLogin, Tenza:False, GameService:False, LoginManager:False"), 1);
    EXPECT_EQ(Label(presenter), "LOG IN");
    // Ten steps without a change must add no line; the short prefix counts state lines whatever
    // their flags.
    Step(10);
    EXPECT_EQ(log.Count("IsLogin, "), 1) << "logged on changes only";

    button_->Click();
    EXPECT_TRUE(log.Contains("Tenza 로그인 실행"));
    EXPECT_FALSE(OverlayShown());
}

TEST_F(LoginButtonTest, LabelFollowsTheLoginManagerWithinOnePhysicsStep) {
    UseFakes();
    platform_.loggedIn = true;
    gameService_.loggedIn = true;
    login_.loggedIn = true;
    engine::LogCapture log;
    SocialLoginPresenter* presenter = Build(true);
    EXPECT_TRUE(log.Contains("IsLogin, Tenza:True, GameService:True, LoginManager:True"));
    EXPECT_EQ(Label(presenter), "LOG OUT");

    // Log out: the busy overlay until the manager answers, then the label follows.
    button_->Click();
    EXPECT_EQ(login_.logouts, 1);
    EXPECT_TRUE(log.Contains("Tenza 로그아웃 실행"));
    EXPECT_TRUE(OverlayShown());
    // The game service stays logged in, yet the label must go back to LOG IN: that service alone
    // does not count as being logged in.
    platform_.loggedIn = false;
    login_.Answer(false);
    EXPECT_FALSE(OverlayShown());
    engine::Engine::Step(engine::Time::fixedDeltaTime());
    EXPECT_EQ(Label(presenter), "LOG IN");
    EXPECT_TRUE(log.Contains("IsLogin, Tenza:False, GameService:True, LoginManager:False"));

    button_->Click();
    EXPECT_EQ(login_.logins, 1);
    // The platform's flag is still false here, so LOG OUT has to come from the manager's answer.
    login_.Answer(true);
    Step();
    EXPECT_EQ(Label(presenter), "LOG OUT");
}

TEST_F(LoginButtonTest, OverlayHidesAfterTheLimitWhenTheManagerNeverAnswers) {
    UseFakes();
    Build(true);
    engine::LogCapture log;
    // With game time stopped, the overlay can only time out on real time.
    engine::Time::SetTimeScale(0);
    button_->Click();
    // Half a second before the limit, then half a second past it: 14.5 s and 15.5 s for the 15 s
    // in the log message.
    StepSeconds(kBusyOverlayLimitSeconds - 0.5f);
    EXPECT_TRUE(OverlayShown());
    StepSeconds(1);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(log.Contains("LoginAll: no answer after 15 s"));
}

TEST_F(LoginButtonTest, NotALoginButtonAndIOS) {
    UseFakes();
    Build(false);
    button_->Click();
    EXPECT_EQ(login_.logins, 0);
    EXPECT_FALSE(OverlayShown());

    // Set before Build, because the presenter decides on hiding while it starts. Only the button
    // with deactiveIOS set goes inactive.
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    SocialLoginPresenter* hidden = Build(true, true);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    SocialLoginPresenter* shown = Build(true, false);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(Label(shown), "LOG IN");
}

TEST_F(SettingsTest, FifteenLanguageTogglesChooseTheDisplayLanguage) {
    Localization::ChangeLanguage(ELanguage::English);
    auto* menu = Inactive("SettingMenu");
    auto* group = menu->AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < 15; ++i) {
        const auto language = static_cast<ELanguage>(i);
        auto* go = engine::GameObject::Create("Language_" + std::to_string(i), menu->transform());
        auto* toggle = AddToggle(go, false);
        // The shared group makes the choice exclusive: turning toggle 5 on below must turn toggle
        // 2 off.
        toggle->group = group;
        auto* item = go->AddComponent<LanguageItemPresenter>();
        item->language = language;
        // Index 5 is German; its label must show the language's own name although the game is set
        // to English.
        item->stringId = i == 5 ? "Language_German" : "";
        item->text = engine::GameObject::Create("Label", go->transform())->AddComponent<engine::Text>();
        toggles.push_back(toggle);
    }
    menu->SetActive(true);
    Step();
    EXPECT_TRUE(toggles[2]->isOn()) << "English is shown as chosen";
    EXPECT_EQ(toggles[5]->GetComponent<LanguageItemPresenter>()->text->text, "Deutsch");
    // Kept so that the last check can tell a real change of text from a lookup that stays in
    // English.
    const std::string englishTitle = Localization::GetText("UI_Menu_Setting");

    toggles[5]->SetIsOn(true);
    EXPECT_EQ(Localization::gameLanguage().value(), ELanguage::German);
    EXPECT_EQ(engine::Prefs::GetInt("game_language"), 5);
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_EQ(Localization::GetText("UI_Menu_Setting"),
              Localization::GetText("UI_Menu_Setting", ELanguage::German));
    EXPECT_NE(Localization::GetText("UI_Menu_Setting"), englishTitle);
}

}  // namespace
}  // namespace stage_test
