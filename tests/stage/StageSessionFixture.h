/*
 * Gives the stage tests a session they can drive and then inspect. SetUp selects the stage and
 * puts a recorder in place of the scene loader. A test may then edit the save record before
 * BuildSession assembles the objects and steps one frame. EndBattle raises the battle's end, and
 * the outcome is read from the recorded requests, the collected results and ReadFile. The save
 * record, language, time scale and loader service are shared by the whole process, so TearDown
 * must run its resets for the next test to start clean.
 */
#pragma once
// A stage session built in code: a small field with one unit per camp, the root object's popups
// (confirm and yes/no) under "/AppMain", a canvas with the four panels and their presenters,
// buttons and texts, and the controller. Scene loads are recorded instead of run.
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/GamePopup.h"
#include "app/TweenGroup.h"
#include "app/data/RuleServices.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "stage/StageFixture.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainPresenters.h"

namespace stage_test {

// Keeps a copy of each request and does nothing else: no scene changes and onComplete is not
// called, so a session stays alive after a button that leaves it and the same panel can be tapped
// again.
class RecordingSceneLoader : public ISceneLoaderService {
public:
    void LoadScene(const SceneLoadRequest& request) override { requests.push_back(request); }
    // Names come in call order with repeats kept, so a button that asked twice gives {"Main",
    // "Main"} and fails a comparison with {"Main"}.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& r : requests) out.push_back(r.sceneName);
        return out;
    }
    // Grows until a test clears it; the navigation tests do so after each check, so the next tap
    // is compared on its own.
    std::vector<SceneLoadRequest> requests;
};

// Plain pointers into scene objects, which do not keep them alive: they are null until
// BuildRootObject runs and dangle once "/AppMain" is destroyed.
struct PopupParts {
    GamePopup* popup = nullptr;
    engine::Text* text = nullptr;
    engine::Button* ok = nullptr;
    engine::Button* cancel = nullptr;
};

class StageSessionFixture : public StageFixture {
protected:
    static constexpr int kStage = 2;  // chapter 1: 35 gems a win, 11 a loss, x1.5 on Hard, x2 on Hell

    void SetUp() override {
        StageFixture::SetUp();
        // The service is handed the address of a member, so it must be cleared before the fixture
        // goes away.
        SetSceneLoaderService(&loader_);
        auto& data = GameSaveData::Data();
        data.currentStageTID = kStage;
        data.currentDifficulty = 1;
        // The language is pinned because some tests compare popup text with a Korean literal.
        Localization::gameLanguage().Set(ELanguage::Korean);
    }
    void TearDown() override {
        // The event is static and its handler captures this fixture; left subscribed, a later
        // test's result would call into a destroyed object.
        resultSub_.Dispose();
        SetSceneLoaderService(nullptr);
        // A test can end with the game paused or sped up, and the next one would then start at
        // that scale.
        engine::Time::SetTimeScale(1.0f);
        Localization::gameLanguage().Set(ELanguage::None);
        StageFixture::TearDown();
    }

    // ---- building ----

    // A UI element under a parent, at a point of the canvas (each button gets its own spot).
    static engine::GameObject* Ui(const std::string& name, engine::GameObject* parent,
                                  engine::Vector2 position = {}, engine::Vector2 size = {100, 40}) {
        // A null parent makes a root object.
        engine::GameObject* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return go;
    }
    static engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vector2 position) {
        engine::GameObject* go = Ui(name, parent, position);
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }
    static engine::Text* MakeText(const std::string& name, engine::GameObject* parent, engine::Vector2 position) {
        return Ui(name, parent, position)->AddComponent<engine::Text>();
    }
    static engine::GameObject* MakeCanvas(const std::string& name, engine::Transform* parent, int sortOrder) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->AddComponent<engine::RectTransform>()->sizeDelta = {1280, 720};
        // The popup canvas uses 10 and the stage canvas 0, which puts an open popup above the
        // panels.
        go->AddComponent<engine::Canvas>()->sortingOrder = sortOrder;
        return go;
    }
    // A panel object, inactive until shown, so its presenter starts when the panel first shows.
    static engine::GameObject* MakePanel(const std::string& name, engine::GameObject* canvas, bool tweenGroup) {
        engine::GameObject* go = Ui(name, canvas, {}, {1280, 720});
        // Switched off before any component is added, so nothing on the panel starts while its
        // fields are still unset.
        go->SetActive(false);
        if (tweenGroup) go->AddComponent<TweenGroup>();
        return go;
    }

    // The root object's popups. The root component sits on a separate, inactive object so its
    // start-up never runs; the game finds it all the same.
    void BuildRootObject() {
        engine::GameObject* holder = engine::GameObject::Create("AppMainRecord");
        holder->SetActive(false);
        // Kept so tests can read linkMenuName. Since it lives outside "/AppMain", a test can
        // destroy the popups and still use this pointer.
        appMain_ = holder->AddComponent<AppMain>();
        engine::GameObject* root = engine::GameObject::Create("AppMain");
        engine::GameObject* canvas = MakeCanvas("PopupCanvas", root->transform(), 10);
        engine::GameObject* group = Ui("GamePopup", canvas, {}, {1280, 720});
        confirm_ = MakePopup("GamePopupPanel_Confirm", group, {-500, -300});
        yesNo_ = MakePopup("GamePopupPanel_YesNo", group, {-300, -300});
    }
    static PopupParts MakePopup(const std::string& name, engine::GameObject* parent, engine::Vector2 at) {
        PopupParts p;
        engine::GameObject* panel = Ui(name, parent, {}, {1280, 720});
        panel->SetActive(false);
        p.text = MakeText("Text", panel, {0, 300});
        p.ok = MakeButton("Ok", panel, at);
        // Buttons are 40 high, so 60 up leaves a gap of 20 between OK and Cancel.
        p.cancel = MakeButton("Cancel", panel, at + engine::Vector2{0, 60});
        p.popup = panel->AddComponent<GamePopup>();
        p.popup->text = p.text;
        p.popup->okButton = p.ok;
        p.popup->calcelButton = p.cancel;
        return p;
    }

    // The field, one unit a camp, the popups and the session's canvas with the controller, then
    // one frame so everything has started.
    void BuildSession(bool withPresenters = true) {
        BuildField();
        AddUnit(1, ECampSort::Player, {-4, 0, 0});
        AddUnit(101, ECampSort::Enemy, {4, 0, 0});
        BuildRootObject();
        engine::GameObject* canvas = MakeCanvas("StageCanvas", nullptr, 0);

        unitSettingPanel_ = MakePanel("UnitSettingPanel", canvas, false);
        // The one panel that is on from the start; the other three wait to be shown.
        unitSettingPanel_->SetActive(true);
        ingamePanel_ = MakePanel("IngamePanel", canvas, true);
        successPanel_ = MakePanel("GameResultSuccessPanel", canvas, true);
        failPanel_ = MakePanel("GameResultFailPanel", canvas, false);

        ingame_ = ingamePanel_->AddComponent<StageMainIngamePresenter>();
        ingame_->backButton = MakeButton("BackButton", ingamePanel_, {500, 300});
        clock_ = ingamePanel_->AddComponent<StagePlayTimePresenter>();
        clock_->timeText = MakeText("TimeText", ingamePanel_, {0, 300});
        // No slider is built for it; the clock test calls its bound method by name instead.
        speed_ = ingamePanel_->AddComponent<GameSpeedPresenter>();

        // Without presenters the two result panels still exist, but success_ and fail_ stay null
        // and the controller receives those nulls.
        if (withPresenters) {
            success_ = successPanel_->AddComponent<StageMainGameResultSuccessPresenter>();
            success_->rewardText = MakeText("RewardText", successPanel_, {0, 200});
            // Buttons in this row are 100 wide and 150 apart, leaving gaps of 50. The failure
            // panel's row sits 100 higher, so the two sets do not overlap.
            success_->okButton = MakeButton("OkButton", successPanel_, {-400, 0});
            success_->unitMenuButton = MakeButton("UnitMenuButton", successPanel_, {-250, 0});
            success_->nextStageButton = MakeButton("NextStageButton", successPanel_, {-100, 0});
            success_->retryButton = MakeButton("RetryButton", successPanel_, {50, 0});
            success_->adsRewardBasedVideoButton = MakeButton("AdsButton", successPanel_, {200, 0});
            fail_ = failPanel_->AddComponent<StageMainGameResultFailPresenter>();
            fail_->rewardText = MakeText("RewardText", failPanel_, {0, 200});
            fail_->okButton = MakeButton("OkButton", failPanel_, {-400, 100});
            fail_->unitMenuButton = MakeButton("UnitMenuButton", failPanel_, {-250, 100});
        }

        engine::GameObject* go = engine::GameObject::Create("StageMainController");
        controller_ = go->AddComponent<StageMainController>();
        controller_->unitSettingPanel = unitSettingPanel_;
        controller_->ingamePanel = ingamePanel_;
        controller_->gameResultSuccessPanel = successPanel_;
        controller_->gameResultFailPanel = failPanel_;
        controller_->successPresenter = success_;
        controller_->failPresenter = fail_;
        // The frame must come after the controller's references are assigned, because it starts
        // the session with them.
        Step();

        // Subscribed after the first frame, so only results raised from here on are collected.
        resultSub_ = StageMainController::onStageResultEvent.Subscribe(
            [this](bool isSuccess, int stageTID, int difficulty) { results_.push_back({isSuccess, stageTID, difficulty}); });
    }

    // The battle-field manager's end event, as the manager raises it, and a frame for the panels.
    void EndBattle(bool playerWon) {
        FieldInfoForTest::Instance()->EndEventFunction.Invoke(playerWon);
        Step();
    }

    // ---- the save file ----

    struct FileRecord {
        // When false, no file was found and the other fields are just their zero defaults.
        bool exists = false;
        int gems = 0;
        int cleared = 0;
        int stageTID = 0;
        int difficulty = 0;
    };
    // The record as "game.dat" holds it: read into a reset record; the live record is put back.
    FileRecord ReadFile(int stageTID) {
        FileRecord out;
        const auto path = engine::Application::PersistentDataPath() / GameSaveData::FILENAME;
        out.exists = std::filesystem::exists(path);
        // Returns before the live record is touched, so there is nothing to restore on this path.
        if (!out.exists) return out;
        // Load fills the same global record the session is using, so its state is saved as JSON
        // first.
        const std::string live = GameSaveData::Data().ToJson();
        // Without the reset, a value absent from the file could show up as the live one and pass
        // for saved.
        ResetRecord();
        GameSaveData::Load();
        out.gems = GameSaveData::Data().gemCount;
        out.stageTID = GameSaveData::Data().currentStageTID;
        out.difficulty = GameSaveData::Data().currentDifficulty;
        // A stage with no row in the file leaves cleared at 0.
        for (const StageSaveData& row : GameSaveData::Data().stageList)
            if (row.stageTID == stageTID) out.cleared = row.clearedDifficulty;
        EXPECT_TRUE(GameSaveData::Data().OverwriteFromJson(live));
        return out;
    }

    struct Result {
        bool isSuccess;
        int stageTID;
        int difficulty;
        // Compares all three fields, so a whole list of results can be checked in one expectation.
        bool operator==(const Result&) const = default;
    };

    RecordingSceneLoader loader_;
    AppMain* appMain_ = nullptr;
    PopupParts confirm_;
    PopupParts yesNo_;
    engine::GameObject* unitSettingPanel_ = nullptr;
    engine::GameObject* ingamePanel_ = nullptr;
    engine::GameObject* successPanel_ = nullptr;
    engine::GameObject* failPanel_ = nullptr;
    StageMainController* controller_ = nullptr;
    StageMainGameResultSuccessPresenter* success_ = nullptr;
    StageMainGameResultFailPresenter* fail_ = nullptr;
    StageMainIngamePresenter* ingame_ = nullptr;
    StagePlayTimePresenter* clock_ = nullptr;
    GameSpeedPresenter* speed_ = nullptr;
    // In the order raised, and not cleared between battles of one test.
    std::vector<Result> results_;
    engine::Subscription resultSub_;
};

}  // namespace stage_test
