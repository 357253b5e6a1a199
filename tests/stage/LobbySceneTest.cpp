// The packaged lobby scene "Main", loaded by the real engine over a code-built root object: it
// loads cleanly, holds the objects the lobby's menus and walk rely on with their components, the
// menu buttons switch panels, the stage map shows two chapters at once, and every picture and
// text id the lobby names exists.
#include <functional>
#include <string>
#include <vector>

#include "app/LanguageItemPresenter.h"
#include "app/LocalizedText.h"
#include "app/SoundController.h"
#include "app/TweenGroup.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/GameText.h"
#include "app/AppDefine.h"
#include "app/GameServices.h"
#include "app/PublicMethod.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/anim/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "stage/StageSessionFixture.h"
#include "stage/camera/CameraFollow.h"
#include "stage/lobby/ButtonStageDifficulty.h"
#include "stage/lobby/StageGroupItemPresenter.h"
#include "stage/lobby/StageInfoPresenter.h"
#include "stage/lobby/StageItemPresenter.h"
#include "stage/lobby/StageScrollViewPresenter.h"
#include "stage/lobby/StatueBinders.h"
#include "stage/lobby/StatueInfoPresenter.h"
#include "stage/lobby/StatueItemPresenter.h"
#include "stage/lobby/StatueScrollViewPresenter.h"
#include "stage/lobby/TitlePresenters.h"
#include "stage/lobby/Tutorial.h"
#include "stage/lobby/UnitStatsPresenter.h"
#include "stage/play/UnitPickScrollViewPresenter.h"
#include "stage/widgets/ActiveWidgets.h"
#include "stage/widgets/ButtonWidgets.h"
#include "stage/widgets/TransformAnimation.h"

namespace stage_test {
namespace {

using engine::GameObject;

// Panel names looked up directly under /Canvas. ActiveMenus reports in this order, and a panel
// that is not listed here would stay open unnoticed by the switching tests.
const char* const kMenus[] = {"TitleMenu", "StageMenu", "StatueMenu", "UnitMenu", "SettingMenu"};
// Suffixes of the scene's Language_ objects, used to build their paths. The order carries no
// meaning: the text test further down goes by ELanguage number instead, so a new language has to
// be added in both places.
const char* const kLanguages[] = {"Korean",  "Japanese",          "English",            "French",
                                  "Italian", "German",            "Spanish",            "ChineseSimplified",
                                  "ChineseTraditional", "Indonesian", "Portuguese",      "Russian",
                                  "Thai",    "Turkish",           "Arabic"};

// Holds what the tests share: SetUp prepares services and root object, OpenLobby loads the scene,
// and Get, Click and ActiveMenus then look at it by path. A test calls OpenLobby itself, because
// some need the tutorial unread or log capture running before the load.
class LobbySceneTest : public StageSessionFixture {
protected:
    // Services and root object are in place before any test loads "Main", so the scene's objects
    // can reach them from their first step on.
    void SetUp() override {
        StageSessionFixture::SetUp();
        InstallGameServices();
        BuildRootObject();
        // The root object outlives the lobby's single load, as the game's own does.
        engine::DontDestroyOnLoad(GameObject::Find("AppMain"));
        // The record object is looked up and kept by a call of its own; keeping AppMain is not
        // relied on to cover it.
        engine::DontDestroyOnLoad(GameObject::Find("AppMainRecord"));
        // A fixed display language keeps the tests independent of whatever language was chosen
        // before.
        Localization::gameLanguage().Set(ELanguage::English);
    }
    // The popup and text services are global, so they are taken back before the base fixture tears
    // down; otherwise they could still be reached while or after their objects go away.
    void TearDown() override {
        SetPopupService(nullptr);
        SetTextService(nullptr);
        StageSessionFixture::TearDown();
    }

    // Opens "Main" and lets its objects start; the tutorial is marked read unless asked.
    void OpenLobby(bool tutorialRead = true) {
        // Written before the load, so the value is already there when the scene's objects start: 1
        // means read, 0 means a first start.
        engine::Prefs::SetInt("tutorial_isread_main", tutorialRead ? 1 : 0);
        LoadScene("Main");
        // The load and the first start of the objects need steps to run; nothing in the scene is
        // looked at before these two.
        Step(2);
    }
    // A missing object is recorded as a failure with its path, but null still comes back: a fatal
    // ASSERT cannot be used in a function that returns a value. A caller that cannot go on without
    // the object has to assert on the result itself.
    static GameObject* Get(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // Invokes the button's handlers directly, without a pointer event, so it does not tell whether
    // the button can be reached on screen. A failed ASSERT here leaves only this helper, and the
    // calling test runs on.
    void Click(const std::string& path) {
        GameObject* go = Get(path);
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->GetComponent<engine::Button>(), nullptr) << path;
        go->GetComponent<engine::Button>()->onClick.Invoke();
        StepSeconds(0.5f);  // past the menus' tweens
    }
    // Goes by each panel's own active flag, whatever its parents' state. A panel that cannot be
    // found is left out just like a closed one, so a test for an open panel has to name it in the
    // expected list.
    static std::vector<std::string> ActiveMenus() {
        std::vector<std::string> out;
        for (const char* menu : kMenus)
            if (GameObject* go = GameObject::Find(std::string("/Canvas/") + menu); go && go->activeSelf())
                out.push_back(menu);
        return out;
    }
    // Every object of the loaded scene, inactive ones included.
    static void ForEachObject(const std::function<void(GameObject*)>& visit) {
        // The walk calls itself, which a lambda can only do through a named std::function captured
        // by reference. Parents are visited before their children.
        std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
            visit(t->gameObject());
            for (engine::Transform* child : t->children()) walk(child);
        };
        // Only these two roots are walked, so objects beside them, such as /MainCamera, are not
        // visited. A missing root is skipped silently, and a caller has to check for itself that
        // something was visited.
        for (const char* root : {"/Canvas", "/TutorialCanvas"})
            if (GameObject* go = GameObject::Find(root)) walk(go->transform());
    }
};

// Accepts null, since Get may return it, and so turns a missing object into an ordinary failed
// check. Each instantiation serves as a plain function pointer in the table of cases below.
template <class T>
bool Has(GameObject* go) {
    return go && go->GetComponent<T>() != nullptr;
}

TEST_F(LobbySceneTest, LoadsCleanlyWithItsNamedObjects) {
    // Capture starts before the load, so errors logged while loading and during the first two
    // steps both count. Lower levels do not fail the test.
    engine::LogCapture log;
    OpenLobby();
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;

    using Check = bool (*)(GameObject*);
    // The path is an owned string because many rows below are put together from parts; a pointer
    // into such a temporary would dangle.
    struct Case {
        std::string path;
        Check check;
    };
    // One row checks one component, so an object that needs two, such as UnitStats or MainCamera,
    // has two rows.
    std::vector<Case> cases = {
        {"/Canvas/Top/Gem", Has<GemPresenter>},
        {"/Canvas/TitleMenu", Has<MainTitlePresenter>},
        {"/Canvas/TitleMenu/Title", Has<engine::Text>},
        {"/Canvas/TitleMenu/Button_Achievement", Has<ButtonSocialAchievement>},
        {"/Canvas/TitleMenu/Button_Tutorial", Has<MainTutorialPresenter>},
        {"/Canvas/StageMenu/StageScrollView", Has<StageScrollViewPresenter>},
        {"/Canvas/StageMenu/StageInfo", Has<StageInfoPresenter>},
        {"/Canvas/StageMenu/StageInfo/StageName", Has<engine::Text>},
        {"/Canvas/StageMenu/StageInfo/BeginBattle", Has<engine::Button>},
        {"/Canvas/StageMenu/StageInfo/Lock", Has<engine::RectTransform>},
        {"/Canvas/StageMenu/StageInfo/Preview", Has<engine::RawImage>},
        {"/Canvas/StatueMenu/StatueScrollView", Has<StatueScrollViewPresenter>},
        {"/Canvas/StatueMenu/StatueInfo", Has<StatueInfoPresenter>},
        {"/Canvas/UnitMenu/UnitStats", Has<UnitStatsPresenter>},
        {"/Canvas/UnitMenu/UnitStats", Has<TweenGroup>},
        {"/Canvas/UnitMenu/UnitStats/LevelUp", Has<engine::Button>},
        {"/Canvas/UnitMenu/Roster/UnitScrollView", Has<UnitPickScrollViewPresenter>},
        {"/Canvas/SettingMenu", Has<GameSettingPresenter>},
        {"/Canvas/SettingMenu/Title", Has<LocalizedText>},
        {"/Canvas/SettingMenu/Login", Has<SocialLoginPresenter>},
        {"/Canvas/SettingMenu/Login/Label", Has<engine::Text>},
        {"/TutorialCanvas/Tutorial", Has<Tutorial>},
        {"/MainCamera", Has<CameraFollow>},
        {"/MainCamera", Has<engine::Camera>},
        {"/UnitSpawnPoint", Has<engine::Transform>},
        {"/UnitCameraPosition1", Has<TransformAnimation>},
        {"/UnitCameraPosition2", Has<TransformAnimation>},
        {"/StagePreviewRoot_Pivot", Has<engine::Transform>},
        {"/StagePreviewRoot_Default", Has<engine::Transform>},
    };
    // Three tabs with three rows each add nine cases: the button itself and its Selected and Lock
    // marks.
    for (const char* tab : {"Tab_Normal", "Tab_Hard", "Tab_Hell"}) {
        const std::string p = std::string("/Canvas/StageMenu/Tabs/") + tab;
        cases.push_back({p, Has<ButtonStageDifficulty>});
        cases.push_back({p + "/Selected", Has<engine::RectTransform>});
        cases.push_back({p + "/Lock", Has<engine::RectTransform>});
    }
    for (const char* stat : {"Count", "Defence", "Damage", "AttackSpeed", "MoveSpeed"})
        cases.push_back({std::string("/Canvas/StatueMenu/StatueInfo/") + stat, Has<engine::Text>});
    // Each switch has separate On and Off objects, so the two names add six cases.
    for (const char* name : {"BGM", "SoundEffect"}) {
        const std::string p = std::string("/Canvas/SettingMenu/") + name;
        cases.push_back({p, Has<ToggleOnOff>});
        cases.push_back({p + "/On", Has<engine::RectTransform>});
        cases.push_back({p + "/Off", Has<engine::RectTransform>});
    }
    for (const char* language : kLanguages)
        cases.push_back({std::string("/Canvas/SettingMenu/Languages/Language_") + language,
                         Has<LanguageItemPresenter>});
    for (const char* step : {"Step1", "Step2", "Step3"})
        cases.push_back({std::string("/TutorialCanvas/Tutorial/Overlay/") + step, Has<engine::Button>});
    // EXPECT rather than ASSERT, so one run lists every row that fails. A missing object is
    // reported twice, by Get and again here.
    for (const Case& c : cases) EXPECT_TRUE(c.check(Get(c.path))) << c.path;

    // Compares pointers: the presenter has to write to the Text on its own object, not to just any
    // text.
    EXPECT_EQ(Get("/Canvas/Top/Gem")->GetComponent<GemPresenter>()->gemText.get(),
              Get("/Canvas/Top/Gem")->GetComponent<engine::Text>());
    EXPECT_EQ(Get("/Canvas/SettingMenu/Title")->GetComponent<LocalizedText>()->stringId, "UI_Menu_Setting");
    auto* tutorial = Get("/TutorialCanvas/Tutorial")->GetComponent<Tutorial>();
    EXPECT_EQ(tutorial->tutorialId, "main");
    // The tutorial's root is a child, not the object carrying the component, so the overlay can be
    // hidden while the Tutorial object itself stays active.
    EXPECT_EQ(tutorial->root.get(), Get("/TutorialCanvas/Tutorial/Overlay"));
    ASSERT_EQ(tutorial->steps.size(), 3u);
    EXPECT_GT(Get("/TutorialCanvas")->GetComponent<engine::Canvas>()->sortingOrder,
              Get("/Canvas")->GetComponent<engine::Canvas>()->sortingOrder)
        << "the tutorial is drawn over the menus";

    // The lobby's music is playing.
    EXPECT_EQ(engine::FindObjectsOfType<BGMPlayer>().size(), 1u);
    // The fifteen languages are one group.
    engine::ToggleGroup* group = Get("/Canvas/SettingMenu/Languages")->GetComponent<engine::ToggleGroup>();
    // Has to be fatal: with a null group, toggles that belong to no group would compare equal
    // below and pass.
    ASSERT_NE(group, nullptr);
    for (const char* language : kLanguages)
        EXPECT_EQ(Get(std::string("/Canvas/SettingMenu/Languages/Language_") + language)
                      ->GetComponent<engine::Toggle>()
                      ->group.get(),
                  group)
            << language;
    // The unit detail drives the preview camera and both preset moves.
    auto* stats = Get("/Canvas/UnitMenu/UnitStats")->GetComponent<UnitStatsPresenter>();
    EXPECT_EQ(stats->cameraFollow.get(), Get("/MainCamera")->GetComponent<CameraFollow>());
    EXPECT_EQ(stats->unitSpawnPointGO.get(), Get("/UnitSpawnPoint"));
    // Both camera presets need a target and two tweens. The tweens are asserted because they are
    // dereferenced next; the target is only compared.
    for (auto* move : {stats->unitCameraPosition1.get(), stats->unitCameraPosition2.get()}) {
        ASSERT_NE(move, nullptr);
        EXPECT_NE(move->targetTrans.get(), nullptr);
        ASSERT_NE(move->moveTweenAnimation.get(), nullptr);
        ASSERT_NE(move->rotateTweenAnimation.get(), nullptr);
        // Two non-null references would also pass if move and rotate were swapped, so the kind of
        // each tween is checked too.
        EXPECT_EQ(move->moveTweenAnimation->animationType, engine::TweenAnimationType::Move);
        EXPECT_EQ(move->rotateTweenAnimation->animationType, engine::TweenAnimationType::Rotate);
    }
    // The link is held here as a plain Component, so it is compared by owning object: it has to
    // sit on the same UnitStats object as the presenter found above.
    engine::Component* detail =
        Get("/Canvas/UnitMenu/Roster/UnitScrollView")->GetComponent<UnitPickScrollViewPresenter>()->unitStatsPresenter.get();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->gameObject(), stats->gameObject());
}

// Each menu button shows its own panel and hides every other one, the title included.
TEST_F(LobbySceneTest, MenuButtonsSwitchPanels) {
    OpenLobby();
    // The lobby starts on the title, so the first press below also shows that the title gets
    // hidden although it has no button in this list.
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"TitleMenu"});
    // The stage menu comes first and last, so the final press opens a panel that was already
    // opened and closed once.
    const std::pair<const char*, const char*> cases[] = {
        {"Button_BeginBattle", "StageMenu"}, {"Button_Unit", "UnitMenu"},
        {"Button_Statue", "StatueMenu"},     {"Button_Setting", "SettingMenu"},
        {"Button_BeginBattle", "StageMenu"},
    };
    for (const auto& [buttonName, menu] : cases) {
        SCOPED_TRACE(buttonName);
        Click(std::string("/Canvas/BottomBar/") + buttonName);
        // Comparing with a list of exactly one name checks both halves: the wanted panel is open
        // and no other listed panel is.
        EXPECT_EQ(ActiveMenus(), std::vector<std::string>{menu});
    }
}

// The menus open while the game's time scale is 0 (their tweens run unscaled).
TEST_F(LobbySceneTest, MenusOpenAtTimeScaleZero) {
    OpenLobby();
    // Set after the lobby has opened, so only the menu change runs under the stopped clock. A
    // tween on scaled time would get no progress from Click's half second.
    engine::Time::SetTimeScale(0.0f);
    Click("/Canvas/BottomBar/Button_Statue");
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"StatueMenu"});
    // An active panel could still be transparent, so the alpha is checked as well; the small
    // tolerance allows for float interpolation.
    auto* group = Get("/Canvas/StatueMenu")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-3f) << "the fade ran to its end";
}

// At 1280 x 720 the map shows at least two whole chapter rows, each with its art, four slots and
// its reward statue (a cell without a toggle).
TEST_F(LobbySceneTest, StageMapShowsTwoChaptersAtOnce) {
    // How many rows fit depends on the screen size, so a different size stops the test here
    // instead of giving a misleading row count.
    ASSERT_EQ(engine::Screen::width(), 1280);
    ASSERT_EQ(engine::Screen::height(), 720);
    OpenLobby();
    Click("/Canvas/BottomBar/Button_BeginBattle");
    // Gives the list further steps to place its rows once the panel is open.
    Step(2);
    GameObject* view = Get("/Canvas/StageMenu/StageScrollView");
    ASSERT_NE(view, nullptr);
    const engine::Rect viewport = view->GetComponent<engine::RectTransform>()->canvasRect();
    int whole = 0;
    for (engine::Transform* t : Get("/Canvas/StageMenu/StageScrollView/Content")->transform()->children()) {
        GameObject* row = t->gameObject();
        // Inactive children and children that are not chapter rows are passed over, as they are
        // not part of the map on show.
        if (!row->activeInHierarchy() || !row->GetComponent<StageGroupItemPresenter>()) continue;
        const engine::Rect r = row->GetComponent<engine::RectTransform>()->canvasRect();
        // Half a unit of slack absorbs layout rounding: a row reaching 0.4 past the edge still
        // counts as whole, one reaching 0.6 past does not. Rows cut off at an edge are not
        // counted, but their parts are still checked below.
        if (r.yMin() >= viewport.yMin() - 0.5f && r.yMax() <= viewport.yMax() + 0.5f) ++whole;
        GameObject* illust = PublicMethod::FindObject(row, "Illust");
        ASSERT_NE(illust, nullptr);
        EXPECT_NE(illust->GetComponent<engine::Image>()->sprite, nullptr) << "chapter art";
        for (const char* part : {"Name", "Lock"}) EXPECT_NE(PublicMethod::FindObject(row, part), nullptr) << part;
        GameObject* statue = PublicMethod::FindObject(row, "Statue");
        ASSERT_NE(statue, nullptr);
        EXPECT_NE(statue->GetComponent<StatueItemPresenter>(), nullptr);
        EXPECT_EQ(statue->GetComponent<engine::Toggle>(), nullptr) << "the reward statue is not a switch";
        for (int i = 0; i < 4; ++i) {
            GameObject* slot = PublicMethod::FindObject(row, "Slot" + std::to_string(i));
            ASSERT_NE(slot, nullptr) << i;
            EXPECT_NE(slot->GetComponent<engine::Button>(), nullptr);
            EXPECT_NE(slot->GetComponent<StageItemPresenter>(), nullptr);
            for (const char* part : {"Title", "Cleared", "Selected"})
                EXPECT_NE(PublicMethod::FindObject(slot, part), nullptr) << part;
        }
    }
    // Also guards the loop: with no active rows the checks inside would never run, and only this
    // count would fail.
    EXPECT_GE(whole, 2);
}

// The statue grid's cells are switches, three a row, each with its picture and grade frame.
TEST_F(LobbySceneTest, StatueGridCellsAreSwitches) {
    OpenLobby();
    Click("/Canvas/BottomBar/Button_Statue");
    Step(2);
    int cells = 0;
    for (engine::Transform* t : Get("/Canvas/StatueMenu/StatueScrollView/Content")->transform()->children()) {
        GameObject* row = t->gameObject();
        if (!row->activeInHierarchy()) continue;
        // Holds for each active row, so a row with fewer than three cells fails, including the
        // last one.
        EXPECT_EQ(row->GetComponentsInChildren<StatueItemPresenter>().size(), 3u);
        for (StatueItemPresenter* cell : row->GetComponentsInChildren<StatueItemPresenter>()) {
            ++cells;
            // The switch has to be the Toggle on the cell's own object, which is what a click on
            // that cell reaches.
            EXPECT_EQ(cell->selectedToggle.get(), cell->GetComponent<engine::Toggle>());
            EXPECT_NE(cell->statueImage->sprite, nullptr) << cell->statueTID;
            EXPECT_NE(cell->gradeImage->sprite, nullptr) << cell->statueTID;
        }
    }
    // Six cells are two full rows of three; the count also fails if the grid came up empty.
    EXPECT_GE(cells, 6);
}

// Every text and sound id the scene names is in its table, and every picture the lobby shows is packaged.
TEST_F(LobbySceneTest, NamedTextsAndPicturesExist) {
    OpenLobby();
    // Counts the localized texts met, so that a walk that found nothing cannot pass as a success.
    int ids = 0;
    ForEachObject([&](GameObject* go) {
        // An object may carry several components of one type, so all of them are taken and not
        // just the first.
        for (LocalizedText* text : go->GetComponents<LocalizedText>()) {
            ++ids;
            EXPECT_NE(GameText::Get(text->stringId), nullptr) << text->stringId << " on " << go->name();
        }
        for (LanguageItemPresenter* item : go->GetComponents<LanguageItemPresenter>())
            EXPECT_NE(GameText::Get(item->stringId), nullptr) << item->stringId;
        for (ButtonPlaySound* sound : go->GetComponents<ButtonPlaySound>())
            EXPECT_NE(SoundTable::Get(sound->id), nullptr) << sound->id;
        for (TogglePlaySound* sound : go->GetComponents<TogglePlaySound>())
            EXPECT_NE(SoundTable::Get(sound->id), nullptr) << sound->id;
    });
    EXPECT_GT(ids, 0);
    // These ids are looked up by name and in each language, whereas the walk above only asks
    // whether a row exists.
    for (const char* id : {"Tutorial_Main_Step1", "Tutorial_Main_Step2", "Tutorial_Main_Step3"}) {
        const GameText* row = GameText::Get(id);
        ASSERT_NE(row, nullptr) << id;
        // Runs over the ELanguage values 0 to 14, so the bound has to grow along with the enum. A
        // failure gives the number, not the name.
        for (int language = 0; language < 15; ++language)
            EXPECT_FALSE(Localization::GetLanguageText(static_cast<ELanguage>(language), id).empty())
                << id << " in language " << language;
    }

    // The paths are gathered first and loaded in one loop at the end. Statues with the same buff
    // add the same icon path again, which only repeats a check.
    std::vector<std::string> sprites;
    // The art's name is built from the row's id: a group with TID 3 needs Bg_Stage_Illust3.
    for (const StageGroupTable& group : StageGroupTable::dicTable)
        sprites.push_back("Graphics/UI/Main/Bg_Stage_Illust" + std::to_string(group.TID));
    // A statue's Template is used as a complete path, while the unit and skill icons below are
    // bare names that need their folder in front.
    for (const StatueTable& statue : StatueTable::dicTable) {
        sprites.push_back(statue.Template);
        sprites.push_back(PublicMethod::StatueBuffIconPath(statue.BuffStat));
    }
    for (const char* grade : {"UI_Statue_Bg_01", "UI_Statue_Bg_02", "UI_Statue_Bg_03"})
        sprites.push_back(std::string("Graphics/Icon/Statue/") + grade);
    for (const UI_UnitTable& unit : UI_UnitTable::dicTable) {
        sprites.push_back("Graphics/UnitIcon/" + unit.UnitIcon);
        // An empty column means that the unit has no skill in that place, so it is skipped and not
        // looked up as a bare prefix.
        for (const std::string* skill : {&unit.SkillIcon_1, &unit.SkillIcon_2, &unit.SkillIcon_3,
                                         &unit.SkillIcon_4, &unit.SkillIcon_5})
            if (!skill->empty()) sprites.push_back(std::string(AppDefine::SKILL_ICON_PATH_PREFIX) + *skill);
    }
    for (const std::string& path : sprites) EXPECT_NE(engine::Resources::LoadSprite(path), nullptr) << path;
}

// On a first start the tutorial opens over the lobby at its first step once the start-up, which
// plays it through its seam, is complete (not before: it would cover the terms panel).
TEST_F(LobbySceneTest, FirstStartOpensTheTutorial) {
    OpenLobby(false);
    Step(2);
    // Checked after further steps, so a tutorial that opened by itself a little late would be
    // caught too.
    EXPECT_FALSE(Get("/TutorialCanvas/Tutorial/Overlay")->activeInHierarchy()) << "played before the start-up";
    // The loaded scene has to have filled the seam by now; it is asserted because the next line
    // calls through it.
    ASSERT_NE(GetStartupServices().tutorial, nullptr);
    GetStartupServices().tutorial->Play(false);
    Step(2);
    EXPECT_TRUE(Get("/TutorialCanvas/Tutorial/Overlay")->activeInHierarchy());
    // The steps are told apart by their own flags; the overlay's visibility was settled on the
    // line above.
    EXPECT_TRUE(Get("/TutorialCanvas/Tutorial/Overlay/Step1")->activeSelf());
    EXPECT_FALSE(Get("/TutorialCanvas/Tutorial/Overlay/Step2")->activeSelf());
}

}  // namespace
}  // namespace stage_test
