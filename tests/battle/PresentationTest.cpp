// A unit's presentation: animation requests, team colour and the hit flash, the hit, fire and
// death effects, the head-up display, and the animator behaviours of the game's controllers.
// Effect and display templates come from a resource root of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "UnitFixture.h"
#include "app/AppDefine.h"
#include "battle/BattleTypes.h"
#include "battle/fsm/Messages.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace unit_test {
namespace {

using engine::Color;
using engine::GameObject;

// The set-and-check loops run over this table, so a trigger missing here would be neither set
// beforehand nor checked afterwards. The names must match the trigger parameters of the
// controllers in use.
const char* const kTriggers[] = {"Idle", "Move", "Attack", "Hit", "Dead"};

// A one-shot particle effect that plays for about 0.1 s.
std::string ParticleComponent() {
    // With playOnAwake off, an effect that is playing was started by the unit's own code and not
    // by loading it. With looping off it ends by itself, which the tests that wait for an effect
    // to be hidden again depend on.
    return R"({"type": "engine.ParticleSystem", "fields": {"duration": 0.05, "startLifetime": 0.05,
               "looping": false, "playOnAwake": false}})";
}
// The name goes into the JSON text unescaped, so it must hold no quotes or backslashes.
std::string EffectPrefab(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [)" + ParticleComponent() + "]}";
}
// The particle effect on a child, as some effect objects are laid out.
std::string EffectOnChildPrefab(const std::string& name) {
    return R"({"name": ")" + name + R"(", "children": [{"name": "Spark", "components": [)" +
           ParticleComponent() + "]}]}";
}
// Gives a template that loads and makes an object but has no component on it. That is a different
// case from a template file that does not exist, and the two are reported with different messages
// for hit effects.
std::string EmptyPrefab(const std::string& name) {
    return R"({"name": ")" + name + R"("})";
}

void ExpectColor(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}
// For values that must be copied or left untouched, where even a rounding error would mean that
// the colour was computed instead of restored.
void ExpectExactColor(const Color& actual, const Color& expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}
// The factor is not clamped, so values above 1 run past the target. From red 0.2 toward 1 with f =
// 1.2 the result is 0.2 + 0.8 * 1.2 = 1.16, and the flash tests need exactly this overshoot. Alpha
// is blended like the other channels.
Color Toward(const Color& from, const Color& to, float f) {
    return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
            from.a + (to.a - from.a) * f};
}

// Only the listed properties exist on the material. Which of "_Color" and "_SubColor" it has
// decides how MakeMaterialInfo records it, so leaving one out is part of a test's set-up.
std::shared_ptr<engine::Material> MakeMaterial(const std::string& name,
                                               const std::vector<std::pair<const char*, Color>>& colors) {
    auto m = std::make_shared<engine::Material>(name);
    for (const auto& [property, value] : colors) m->SetColor(property, value);
    return m;
}

// A file that cannot be opened gives an empty string and no error here, so the caller has to
// notice it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the lines that contain the text anywhere, in their order: "msg:15" picks "Move:msg:15"
// although the line starts with the state's name.
std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& needle) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
}

// Gives each test a fresh resource root with small effect templates, and helpers to build units
// that use them. SetUp writes the templates before any unit exists; a test then replaces or
// removes single files, builds its units, adds children to them and calls Init last, since Init is
// what searches the children and loads the effects.
class PresentationTest : public UnitFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because root_ is built from its dataDir_.
        UnitFixture::SetUp();
        RegisterBattleTypes();
        root_ = dataDir_ / "resources";
        // These writes also create the directory root_, which the copy of ProjectSettings.json
        // below needs, as copy_file makes no directories.
        Write("Graphics/Effect/Prefabs/FX_GunFie", EffectPrefab("FX_GunFie"));
        Write("Graphics/Effect/ChargeEnd_1shot", EffectPrefab("ChargeEnd_1shot"));
        Write("Graphics/Effect/Prefabs/FX_death", EffectPrefab("FX_death"));
        // The hit objects differ on purpose: NormalHit has its particle effect on a child,
        // FireBallHit on the object itself, FireBallDarkHit has none, and FireBallBlueHit gets no
        // file at all. The test of the hit kinds relies on each of these.
        Write("NonPoolableObjects/HitObject/NormalHit", EffectOnChildPrefab("NormalHit"));
        Write("NonPoolableObjects/HitObject/FireBallHit", EffectPrefab("FireBallHit"));
        Write("NonPoolableObjects/HitObject/FireBallDarkHit", EmptyPrefab("FireBallDarkHit"));
        // The layer collision settings of the game.
        std::filesystem::copy_file(std::filesystem::path(BATTLEGAME_RESOURCES_DIR) / "ProjectSettings.json",
                                   root_ / "ProjectSettings.json");
        // The root is set before the cache is cleared, so that the next load reads this test's
        // files and not templates kept from an earlier root.
        engine::Resources::SetRoot(root_);
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Resources::ClearCache();
        UnitFixture::TearDown();
    }

    // The path is relative to the root and has no extension. An existing file is overwritten, and
    // the temporary stream closes at the end of its statement, so the text is on disk when the
    // call returns. The cache is not cleared here: whoever replaces a template that may already be
    // loaded must call ClearCache as well.
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = root_ / (path + ".prefab");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Unlike Write, this clears the cache too; otherwise a template loaded earlier could still be
    // handed out after its file is gone.
    void Remove(const std::string& path) {
        std::filesystem::remove(root_ / (path + ".prefab"));
        engine::Resources::ClearCache();
    }

    // Returns the new child, so nested calls build deeper levels: Child(Child(unit, "LeftArm"),
    // "ShotPosition") puts the marker two levels down.
    static GameObject* Child(GameObject* parent, const std::string& name) {
        return GameObject::Create(name, parent->transform());
    }
    // A unit with the marker children of a template and the game's five-trigger controller.
    static CharacterFSMController* MakeMarkedUnit(UnitSpec spec = {}, bool shotTarget = true) {
        // Init is left to the caller, so a test can still add muzzles and renderers or swap the
        // controller before the unit looks for them.
        CharacterFSMController* unit = MakeUnit(spec);
        if (shotTarget) Child(unit->gameObject(), "ShotTargetPosition");
        unit->gameObject()->AddComponent<engine::Animator>()->SetController(GameController("UnitQuick"));
        return unit;
    }
    // Reads from the game's own resources and not from the test's root, so the tests run against
    // the real controllers. A failed parse marks the test as failed but does not stop it, and null
    // is returned.
    static std::shared_ptr<const engine::AnimatorControllerData> GameController(const std::string& name) {
        const auto file =
            std::filesystem::path(BATTLEGAME_RESOURCES_DIR) / "Animators" / (name + ".controller");
        auto data = engine::AnimatorControllerData::Parse(name, ReadFile(file));
        EXPECT_NE(data, nullptr) << file;
        return data;
    }
    static GameObject* ShotTarget(CharacterFSMController* unit) {
        return unit->ObjModelBaseProperty.ShotTargetPosition.get();
    }
    // A hit from another unit, as the attack state sends it.
    static void Strike(CharacterFSMController* target, CharacterFSMController* attacker, float damage) {
        // The message is the attacker's own object, filled in place through the reference and
        // delivered within the same call. What the hit sets off, such as the first step of the
        // flash, can therefore be checked right after Strike without a frame in between.
        auto& hit = attacker->GetMessage<HitMessage>();
        hit.LaterInit(damage, nullptr, attacker);
        target->ReceiveMessage(hit);
    }

    std::filesystem::path root_;
};

// ---- animation requests ----

TEST_F(PresentationTest, EachRequestSetsItsTriggerAndResetsTheOthersItNames) {
    // The resets are the triggers the request must clear. A trigger that is neither the request's
    // own nor in this set has to stay as it was.
    struct Case {
        EAnimState state;
        const char* trigger;
        std::set<std::string> resets;
        bool moveFlag, attackFlag, agentEnabled;
    };
    const Case cases[] = {
        {EAnimState::Attack, "Attack", {}, false, true, true},
        {EAnimState::Move, "Move", {"Hit", "Attack", "Idle"}, true, false, true},
        {EAnimState::Idle, "Idle", {"Move", "Hit", "Attack"}, false, false, true},
        {EAnimState::Hit, "Hit", {}, false, false, true},
        {EAnimState::Dead, "Dead", {"Hit", "Attack", "Move", "Idle"}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // Each case needs a new unit, because Dead is final and flags left by one request would
        // blur the next one.
        CharacterFSMController* unit = MakeMarkedUnit();
        unit->Init();
        ASSERT_TRUE(unit->InitSucceeded());
        ObjModelBase& body = unit->ObjModelBaseProperty;
        auto* animator = unit->GetComponent<engine::Animator>();
        // Every other trigger already set, so both the set and the resets show.
        for (const char* t : kTriggers)
            if (std::string(t) != c.trigger) animator->SetTrigger(t);
        // Cleared by hand so that a true value after the request can only come from the request
        // itself.
        body.GetMovaeAnimState = false;

        body.PlayAanimation(c.state);
        EXPECT_EQ(body.CurrentAnimState, c.state);
        for (const char* t : kTriggers) {
            // Move as an example: Idle, Attack, Hit and Dead are set beforehand. Afterwards Move
            // is set by the request, Dead is still set because Move does not name it, and the
            // other three are clear.
            const bool expected = std::string(t) == c.trigger || !c.resets.count(t);
            EXPECT_EQ(animator->IsTriggerSet(t), expected) << t;
        }
        EXPECT_EQ(body.GetMovaeAnimState, c.moveFlag);
        EXPECT_EQ(body.GetAttackAnimState, c.attackFlag);
        // Dead is the one request that switches the navigation agent off; the others leave it
        // enabled.
        EXPECT_EQ(unit->GetComponent<engine::NavAgent>()->enabled(), c.agentEnabled);
        engine::Destroy(unit->gameObject());
        Frames(1);
    }
}

TEST_F(PresentationTest, ARequestDuringAnAttackReportsItsEndFirstAndADeadUnitIgnoresAll) {
    struct Case {
        EAnimState next;
        bool attackFlagAfter;
    };
    // The report clears the flag: a new attack sets it again only when the report came first.
    const Case cases[] = {{EAnimState::Attack, true}, {EAnimState::Idle, false}, {EAnimState::Hit, false}};
    CharacterFSMController* unit = MakeMarkedUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    // Recording starts after Init, so the journal holds nothing of the set-up.
    Record(unit);
    ObjModelBase& body = unit->ObjModelBaseProperty;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.next));
        // One unit serves all cases, so every round first brings it back into an attack. After the
        // Attack, Attack round the flag is still set, and this request then sends a report of its
        // own. Taking the journal afterwards throws that away, so the check below sees only what
        // the second request sent.
        body.PlayAanimation(EAnimState::Attack);
        TakeJournal();
        body.PlayAanimation(c.next);
        EXPECT_EQ(TakeJournal(), Lines{"Move:msg:15"});
        EXPECT_EQ(body.GetAttackAnimState, c.attackFlagAfter);
    }

    // Dead is final: not even the state or a pending attack report changes.
    body.PlayAanimation(EAnimState::Dead);
    // The flag is set by hand to make a report due. A request that got past the Dead check would
    // send it and show up in the journal.
    body.GetAttackAnimState = true;
    auto* animator = unit->GetComponent<engine::Animator>();
    // All triggers are cleared, Dead included, so any trigger found set at the end was set by one
    // of the ignored requests.
    for (const char* t : kTriggers) animator->ResetTrigger(t);
    TakeJournal();
    for (EAnimState s : {EAnimState::Idle, EAnimState::Move, EAnimState::Attack, EAnimState::Hit}) {
        body.PlayAanimation(s);
        EXPECT_EQ(body.CurrentAnimState, EAnimState::Dead);
    }
    for (const char* t : kTriggers) EXPECT_FALSE(animator->IsTriggerSet(t)) << t;
    EXPECT_EQ(TakeJournal(), Lines{});
}

// ---- team colour and hit flash ----

TEST_F(PresentationTest, TeamColourGoesIntoTheUnitsOwnMaterialsByCamp) {
    struct Case {
        ECampSort camp;
        Color team;
    };
    const Case cases[] = {{ECampSort::Player, AppDefine::blueTeamColor},
                          {ECampSort::Enemy, AppDefine::redTeamColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.camp));
        engine::LogCapture log;
        GameObject* model = GameObject::Create("Model");
        const Color origin{0.2f, 0.4f, 0.6f, 1};
        // Three mixes of properties: both colours, only "_Color", only "_SubColor". The lists
        // checked below depend on which of them a material has.
        auto both = MakeMaterial("Both", {{"_Color", origin}, {"_SubColor", Color::white}});
        auto colourOnly = MakeMaterial("ColourOnly", {{"_Color", Color::gray}});
        auto teamOnly = MakeMaterial("TeamOnly", {{"_SubColor", Color::white}});
        auto* skinned = Child(model, "Body")->AddComponent<engine::SkinnedMeshRenderer>();
        skinned->SetSharedMaterials({both, colourOnly});
        Child(Child(model, "Arm"), "Hand")
            ->AddComponent<engine::SkinnedMeshRenderer>()
            ->SetSharedMaterials({teamOnly});
        // Not recorded: a plain mesh renderer, a renderer on a hidden object, one without materials.
        auto plainShared = MakeMaterial("Plain", {{"_Color", Color::green}, {"_SubColor", Color::white}});
        auto* plain = Child(model, "Prop")->AddComponent<engine::MeshRenderer>();
        plain->SetSharedMaterials({plainShared});
        GameObject* hidden = Child(model, "Hidden");
        hidden->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterials(
            {MakeMaterial("H", {{"_Color", Color::blue}})});
        hidden->SetActive(false);
        Child(model, "Bare")->AddComponent<engine::SkinnedMeshRenderer>();

        // A bare ObjModelBase is enough here, since MakeMaterialInfo takes the model and the camp
        // as arguments and needs no unit or Init.
        ObjModelBase body;
        body.MakeMaterialInfo(model, c.camp);
        // These are the renderer's own copies, no longer the materials passed to
        // SetSharedMaterials. The team colour is written here, so units sharing an asset do not
        // recolour each other.
        const auto& own = skinned->materials();
        ASSERT_EQ(own.size(), 2u);
        ExpectColor(own[0]->GetColor("_SubColor"), c.team);
        // The asset's materials are left alone.
        ExpectExactColor(both->GetColor("_SubColor"), Color::white);
        ExpectExactColor(plainShared->GetColor("_SubColor"), Color::white);
        EXPECT_FALSE(own[1]->HasProperty("_SubColor"));

        // The material list and the origin colours go together by index and hold only materials
        // with "_Color", so TeamOnly is not in them.
        ASSERT_EQ(body._materialList.size(), 2u);
        EXPECT_EQ(body._materialList[0], own[0]);
        EXPECT_EQ(body._materialList[1], own[1]);
        ASSERT_EQ(body._originColorList.size(), 2u);
        ExpectExactColor(body._originColorList[0], origin);
        ExpectExactColor(body._originColorList[1], Color::gray);
        // The team colours have their own order, with an entry for each material that has
        // "_SubColor": here Both and TeamOnly. Index 1 is thus ColourOnly in the material list but
        // TeamOnly in this one, and the two lists must not be read with the same index in general.
        ASSERT_EQ(body._teamColorList.size(), 2u);
        for (const Color& team : body._teamColorList) ExpectColor(team, c.team);
        // The text reports an input object without a material. Bare is the only active skinned
        // renderer that has none, so it appears once.
        EXPECT_EQ(log.Count("입력된 인풋 오브젝트에 머터릴얼 컴포넌트가 존재하지 않습니다."), 1);
        engine::Destroy(model);
        Frames(1);
    }
}

TEST_F(PresentationTest, HitFlashStepsToRedAndBackThenRestoresExactly) {
    CharacterFSMController* unit = MakeMarkedUnit({.camp = ECampSort::Player});
    auto* renderer = Child(unit->gameObject(), "Body")->AddComponent<engine::SkinnedMeshRenderer>();
    // The alpha is below 1 so that a flash that forgot to blend or restore the alpha of "_Color"
    // would be noticed.
    const Color origin{0.2f, 0.4f, 0.6f, 0.9f};
    const Color darker{0.1f, 0.1f, 0.1f, 1};
    renderer->SetSharedMaterials({MakeMaterial("Skin", {{"_Color", origin}, {"_SubColor", Color::white}}),
                                  MakeMaterial("Cloth", {{"_Color", darker}}),
                                  MakeMaterial("Trim", {{"_SubColor", Color::white}})});
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.MakeMaterialInfo(unit->gameObject(), ECampSort::Player);
    // Taken after MakeMaterialInfo, and by reference, so the checks read the very materials the
    // flash changes.
    const auto& m = renderer->materials();
    const Color team = AppDefine::blueTeamColor;
    const float a0 = team.a;
    // The peak is three steps of 0.4, which goes past red: the skin's red channel reaches 0.2 +
    // 0.8 * 1.2 = 1.16. The way back starts from this peak and not from pure red.
    const Color peakSkin = Toward(origin, Color::red, 1.2f);
    const Color peakCloth = Toward(darker, Color::red, 1.2f);

    struct Step {
        const char* name;
        float skinTowardRed;  // of the way from the origin to red (first half) ...
        float skinBack;       // ... then of the way from the peak back to the origin
        float alpha;          // of a0
    };
    // Each half takes three steps of 0.4, and the team colour's alpha falls by 0.4 a step, starts
    // again at 0 and rises. On the way back the skin's red channel goes from 1.16 to 1.16 - 0.96 *
    // 0.8 = 0.392 at "back 2" and to 0.008 at "back 3", which is past the origin of 0.2. The last
    // step therefore does not end on the origin, and a separate restore has to follow.
    const Step flash[] = {
        {"red 1", 0.4f, 0, 1},     {"red 2", 0.8f, 0, 0.6f},     {"red 3", 1.2f, 0, 0.2f},
        {"back 1", 1.2f, 0.4f, 0}, {"back 2", 1.2f, 0.8f, 0.4f}, {"back 3", 1.2f, 1.2f, 0.8f},
    };
    auto expectStep = [&](const Step& s) {
        SCOPED_TRACE(s.name);
        // The way back always has a factor above 0, so this alone tells the halves apart.
        const bool back = s.skinBack > 0;
        ExpectColor(m[0]->GetColor("_Color"),
                    back ? Toward(peakSkin, origin, s.skinBack) : Toward(origin, Color::red, s.skinTowardRed),
                    1e-4f);
        ExpectColor(
            m[1]->GetColor("_Color"),
            back ? Toward(peakCloth, darker, s.skinBack) : Toward(darker, Color::red, s.skinTowardRed),
            1e-4f);
        Color sub = team;
        sub.a = a0 * s.alpha;
        ExpectColor(m[0]->GetColor("_SubColor"), sub, 1e-4f);
        // Recorded only for its team colour: the flash does not reach it.
        ExpectExactColor(m[2]->GetColor("_SubColor"), body._teamColorList[1]);
        EXPECT_FALSE(m[1]->HasProperty("_SubColor"));
    };
    // Compares exactly with the recorded colours, since the restore must write them back and not
    // compute them; otherwise errors would add up over many hits.
    auto expectRestored = [&] {
        ExpectExactColor(m[0]->GetColor("_Color"), origin);
        ExpectExactColor(m[1]->GetColor("_Color"), darker);
        ExpectExactColor(m[0]->GetColor("_SubColor"), body._teamColorList[0]);
        ExpectColor(m[0]->GetColor("_SubColor"), team);
    };

    // Through the unit controller, as the hit state starts it; one step per frame.
    unit->MakeHitMaterialEffect();
    for (const Step& s : flash) {
        expectStep(s);
        Frames(1);
    }
    expectRestored();
    EXPECT_FALSE(unit->_materialHitEffectRoutine.running());

    // A second flash midway stops the first and starts over from the origin colours.
    unit->MakeHitMaterialEffect();
    Frames(2);
    // The handle is copied because the next call replaces the member; the copy is the only way to
    // ask whether the first run has stopped.
    const engine::RoutineHandle first = unit->_materialHitEffectRoutine;
    unit->MakeHitMaterialEffect();
    EXPECT_FALSE(first.running());
    for (const Step& s : flash) {
        expectStep(s);
        Frames(1);
    }
    expectRestored();
    // More frames after the end show that nothing left of the stopped run still changes the
    // colours.
    Frames(3);
    expectRestored();
}

TEST_F(PresentationTest, EveryHitRestartsTheFlashThroughTheUnitController) {
    CharacterFSMController* unit = MakeMarkedUnit();
    CharacterFSMController* attacker =
        MakeMarkedUnit({.name = "Attacker", .camp = ECampSort::Player, .at = {3, 0, 0}});
    auto* renderer = Child(unit->gameObject(), "Body")->AddComponent<engine::SkinnedMeshRenderer>();
    const Color origin{0.5f, 0.5f, 0.5f, 1};
    renderer->SetSharedMaterials({MakeMaterial("Skin", {{"_Color", origin}, {"_SubColor", Color::white}})});
    unit->ObjModelBaseProperty.MakeMaterialInfo(unit->gameObject(), ECampSort::Enemy);
    unit->Init();
    attacker->Init();
    ASSERT_TRUE(unit->InitSucceeded() && attacker->InitSucceeded());
    const auto& m = renderer->materials();

    Strike(unit, attacker, 1);
    Frames(2);
    // The hit itself applied 0.4 and two frames brought it to 1.2, so red stands at 0.5 + 0.5 *
    // 1.2 = 1.1. The second hit must go back to 0.5 + 0.5 * 0.4 = 0.7 at once, computed from the
    // origin and not from the colour now shown.
    ExpectColor(m[0]->GetColor("_Color"), Toward(origin, Color::red, 1.2f), 1e-4f);
    const engine::RoutineHandle first = unit->_materialHitEffectRoutine;
    ASSERT_TRUE(first.running());
    Strike(unit, attacker, 1);
    EXPECT_FALSE(first.running());
    ExpectColor(m[0]->GetColor("_Color"), Toward(origin, Color::red, 0.4f), 1e-4f);
    Frames(6);
    ExpectExactColor(m[0]->GetColor("_Color"), origin);
    ExpectColor(m[0]->GetColor("_SubColor"), AppDefine::redTeamColor);
    // Both hits of 1 count: restarting the flash does not swallow the damage.
    EXPECT_EQ(unit->ObjDataBaseProperty.CurrentHP, 98);
}

TEST_F(PresentationTest, FlashWithoutTeamColoursOnlyTouchesColour) {
    CharacterFSMController* unit = MakeMarkedUnit();
    auto* renderer = Child(unit->gameObject(), "Body")->AddComponent<engine::SkinnedMeshRenderer>();
    const Color origin{0, 0.5f, 1, 1};
    renderer->SetSharedMaterials({MakeMaterial("Skin", {{"_Color", origin}})});
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.MakeMaterialInfo(unit->gameObject(), ECampSort::Enemy);
    ASSERT_TRUE(body._teamColorList.empty());
    // A sub-colour the record knows nothing of stays as it is.
    const Color sub{0.3f, 0.3f, 0.3f, 0.7f};
    // Added only after the materials were recorded, so the material has the property while the
    // list of team colours is empty. The flash must go by its record here, as there is no team
    // colour to fade or to restore.
    renderer->materials()[0]->SetColor("_SubColor", sub);

    unit->MakeHitMaterialEffect();
    const engine::Material& skin = *renderer->materials()[0];
    ExpectColor(skin.GetColor("_Color"), Toward(origin, Color::red, 0.4f), 1e-4f);
    Frames(2);
    ExpectColor(skin.GetColor("_Color"), Toward(origin, Color::red, 1.2f), 1e-4f);
    ExpectExactColor(skin.GetColor("_SubColor"), sub);
    // Together with the two frames above this makes six, the full length of a flash.
    Frames(4);
    EXPECT_FALSE(unit->_materialHitEffectRoutine.running());
    ExpectExactColor(skin.GetColor("_Color"), origin);
    ExpectExactColor(skin.GetColor("_SubColor"), sub);
}

// ---- effects ----

TEST_F(PresentationTest, HitKindsShareTheirObjectAndSlotAndAMissingObjectShowsNothing) {
    CharacterFSMController* unit = MakeMarkedUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    ObjModelBase& body = unit->ObjModelBaseProperty;
    GameObject* target = ShotTarget(unit);

    struct Case {
        EHitEffect kind;
        EHitEffect slot;  // the key it is stored and run under; None when nothing is shown
        const char* object;
        const char* error;
    };
    // The first four kinds share one slot, so from the second case on each hit meets a routine
    // stored by the one before it. The last two fail in different ways: the blue one has no
    // template, the dark one has a template without a particle effect.
    const Case cases[] = {
        {EHitEffect::ArrowHit, EHitEffect::NormalHit, "NormalHit(Clone)", nullptr},
        {EHitEffect::ElectronicFieldHit, EHitEffect::NormalHit, "NormalHit(Clone)", nullptr},
        {EHitEffect::FXHit, EHitEffect::NormalHit, "NormalHit(Clone)", nullptr},
        {EHitEffect::NormalHit, EHitEffect::NormalHit, "NormalHit(Clone)", nullptr},
        {EHitEffect::FireBallHit, EHitEffect::FireBallHit, "FireBallHit(Clone)", nullptr},
        {EHitEffect::FireBallBlueHit, EHitEffect::None, nullptr,
         "생성경로가 올바르지 않습니다. hit effect가 생성되지 않았습니다."},
        {EHitEffect::FireBallDarkHit, EHitEffect::None, nullptr, "피격 이펙트가 제대로 생성되지 않았습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.kind));
        engine::LogCapture log;
        // Saved before the call, which replaces the stored handle. The count is asked first
        // because the index operator would add an entry for a slot not used yet.
        const engine::RoutineHandle before =
            unit->_lastRoutineDic.count(c.slot) ? unit->_lastRoutineDic[c.slot] : engine::RoutineHandle{};
        body.ShowHitEffect(c.kind);
        // A failed kind must leave no entry behind, neither an effect nor a routine, or a later
        // hit could take it for a usable one.
        if (c.error) {
            EXPECT_EQ(log.Count(c.error), 1);
            EXPECT_EQ(body._hitDic.count(c.kind), 0u);
            EXPECT_EQ(unit->_lastRoutineDic.count(c.kind), 0u);
            continue;
        }
        engine::ParticleSystem* effect = body._hitDic[c.slot].get();
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->isPlaying());
        EXPECT_TRUE(effect->gameObject()->activeInHierarchy());
        // The object, not the effect's own child, hangs at the hit point.
        GameObject* object = nullptr;
        // Climbs from the effect to the ancestor directly below the hit point. For NormalHit that
        // takes one step up, from Spark to NormalHit(Clone); for FireBallHit the effect's own
        // object already matches.
        for (engine::Transform* t = effect->transform(); t; t = t->parent())
            if (t->parent() == target->transform()) object = t->gameObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->name(), c.object);
        EXPECT_EQ(object->transform()->localPosition(), Vector3::zero);
        EXPECT_EQ(object->transform()->localScale(), Vector3::one);
        // A second hit of the slot stops the running effect's routine and starts it again.
        if (before.valid()) {
            EXPECT_FALSE(before.running());
        }
        EXPECT_TRUE(unit->_lastRoutineDic[c.slot].running());
        EXPECT_EQ(log.Count("Fail"), 0);
        Frames(1);
    }
    // Five successful hits leave two effects, each with one object under the hit point: a slot's
    // object is made once and then used again.
    EXPECT_EQ(body._hitDic.size(), 2u);
    int normal = 0, fireBall = 0;
    for (engine::Transform* child : target->transform()->children()) {
        normal += child->gameObject()->name() == "NormalHit(Clone)";
        fireBall += child->gameObject()->name() == "FireBallHit(Clone)";
    }
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(fireBall, 1);
    // The object without a particle effect does not linger in the scene.
    Frames(1);
    EXPECT_EQ(GameObject::Find("FireBallDarkHit(Clone)"), nullptr);

    // Once an effect has played out its object is hidden again.
    Frames(30);
    engine::ParticleSystem* normalHit = body._hitDic[EHitEffect::NormalHit].get();
    EXPECT_FALSE(normalHit->isPlaying());
    // The object checked is the one that carries the particle effect, which for NormalHit is the
    // Spark child.
    EXPECT_FALSE(normalHit->gameObject()->activeSelf());
    EXPECT_FALSE(unit->_lastRoutineDic[EHitEffect::NormalHit].running());
}

TEST_F(PresentationTest, TwoShotPositionsGiveTwoFireEffectsAndTheLastOneShoots) {
    // This unit type attacks from range, which the check of RangeAttackFlag below confirms; fire
    // effects are made for such units.
    CharacterFSMController* unit = MakeMarkedUnit({.name = "Archer", .tid = 2});
    GameObject* firstMuzzle = Child(Child(unit->gameObject(), "LeftArm"), "ShotPosition");
    // The two muzzles lie at different depths, so the search has to go through the whole
    // hierarchy. Both must exist before Init, which does the searching.
    GameObject* lastMuzzle = Child(Child(Child(unit->gameObject(), "RightArm"), "Hand"), "ShotPosition");
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    ObjModelBase& body = unit->ObjModelBaseProperty;
    ASSERT_TRUE(unit->ObjDataBaseProperty.RangeAttackFlag);
    EXPECT_EQ(body.ShotPosition.get(), lastMuzzle);

    auto fireEffectUnder = [](GameObject* muzzle) -> engine::ParticleSystem* {
        engine::Transform* fx = muzzle->transform()->Find("FX_GunFie(Clone)");
        return fx ? fx->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    };
    engine::ParticleSystem* first = fireEffectUnder(firstMuzzle);
    engine::ParticleSystem* last = fireEffectUnder(lastMuzzle);
    ASSERT_TRUE(first && last);
    // Every muzzle gets an effect of its own, but only the last one found is kept in the unit, so
    // the first one stays hidden when the unit shoots.
    EXPECT_EQ(body._fireFX.get(), last);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(last->gameObject()->activeSelf());
    EXPECT_EQ(last->transform()->localPosition(), Vector3::zero);

    body.ShowFireFX();
    EXPECT_TRUE(last->gameObject()->activeSelf());
    EXPECT_TRUE(last->isPlaying());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    Frames(30);
    EXPECT_FALSE(last->gameObject()->activeSelf());
}

TEST_F(PresentationTest, SetUpMakesTheHiddenEffectObjects) {
    CharacterFSMController* unit = MakeMarkedUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    ObjModelBase& body = unit->ObjModelBaseProperty;
    struct Case {
        const char* name;
        engine::ParticleSystem* effect;
        GameObject* parent;
    };
    // The hit effect hangs at the shot target and the death effect at the unit itself; both are
    // made once by Init and wait hidden.
    const Case cases[] = {
        {"ChargeEnd_1shot", body._hitFX.get(), ShotTarget(unit)},
        {"FX_death", body._deathFX.get(), unit->gameObject()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.effect, nullptr);
        EXPECT_EQ(c.effect->transform()->parent(), c.parent->transform());
        EXPECT_EQ(c.effect->transform()->localPosition(), Vector3::zero);
        EXPECT_EQ(c.effect->transform()->localScale(), Vector3::one);
        EXPECT_FALSE(c.effect->gameObject()->activeSelf());
        EXPECT_FALSE(c.effect->isPlaying());
    }
    // A melee unit has no muzzle and no fire effect; showing it does nothing.
    EXPECT_EQ(body._fireFX.get(), nullptr);
    body.ShowFireFX();
    // The handle was never assigned, so no routine was started for the missing effect.
    EXPECT_FALSE(unit->_lastAttackFXRoutine.valid());
}

TEST_F(PresentationTest, MissingEffectResourcesAreLoggedAndTheUnitGoesOn) {
    struct Case {
        const char* path;
        const char* error;
    };
    // The first two share one message text, so the case is known by the file removed and not by
    // the log.
    const Case cases[] = {
        {"Graphics/Effect/Prefabs/FX_GunFie", "피격 이펙트가 제대로 생성되지 않았습니다."},
        {"Graphics/Effect/ChargeEnd_1shot", "피격 이펙트가 제대로 생성되지 않았습니다."},
        {"Graphics/Effect/Prefabs/FX_death", "사망 이펙트가 제대로 생성되지 않았습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Remove(c.path);
        engine::LogCapture log;
        // A ranged unit with a muzzle wants all three effects, so removing one template leaves
        // exactly two to be made.
        CharacterFSMController* unit = MakeMarkedUnit({.name = "Archer", .tid = 2});
        GameObject* muzzle = Child(unit->gameObject(), "ShotPosition");
        unit->Init();
        ASSERT_TRUE(unit->InitSucceeded());
        EXPECT_EQ(log.Count(c.error), 1);
        ObjModelBase& body = unit->ObjModelBaseProperty;
        // The searches still find their points.
        EXPECT_EQ(body.ShotPosition.get(), muzzle);
        EXPECT_NE(ShotTarget(unit), unit->gameObject());
        const int made = (body._fireFX ? 1 : 0) + (body._hitFX ? 1 : 0) + (body._deathFX ? 1 : 0);
        EXPECT_EQ(made, 2);
        body.ShowFireFX();
        // Showing the fire effect starts a routine only if the effect exists: in the first case
        // the handle stays invalid, in the other two it becomes valid.
        EXPECT_EQ(unit->_lastAttackFXRoutine.valid(), static_cast<bool>(body._fireFX));
        // Puts the template back so that the next case lacks only its own. It is found by its
        // path, so the different name inside does no harm.
        Write(c.path, EffectPrefab("Restored"));
        engine::Resources::ClearCache();
        engine::Destroy(unit->gameObject());
        Frames(1);
    }
}

TEST_F(PresentationTest, WithoutShotTargetPositionTheModelStandsIn) {
    engine::LogCapture log;
    CharacterFSMController* unit = MakeMarkedUnit({.name = "Plain"}, /*shotTarget=*/false);
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    ObjModelBase& body = unit->ObjModelBaseProperty;
    // The message starts with the unit's name, so the expected text follows from the name given
    // above.
    EXPECT_EQ(log.Count("Plain에 ShotTargetPosition이 존재하지 않습니다."), 1);
    EXPECT_EQ(ShotTarget(unit), unit->gameObject());
    body.ShowHitEffect(EHitEffect::NormalHit);
    engine::ParticleSystem* effect = body._hitDic[EHitEffect::NormalHit].get();
    ASSERT_NE(effect, nullptr);
    // Two steps up: the effect sits on Spark, Spark under NormalHit(Clone), and that directly
    // under the unit.
    EXPECT_EQ(effect->transform()->parent()->parent(), unit->transform());
}

// ---- head-up display ----

TEST_F(PresentationTest, SetUpShowsTheDisplayOnTheBattleCanvasOrGoesOnWithout) {
    // The common set-up does not write this template, so units in the other tests have no display.
    Write("Prefab/CharUIObj", R"({"name": "CharUIObj", "components": [
        {"type": "engine.RectTransform"}, {"type": "BattleGame.InGameCharUI"}]})");
    GameObject* canvasObject = GameObject::Create("inGameUICanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // Set before Init, which reads the canvas to know where the display goes.
    FieldInfoForTest::Instance()->InGameUICanvas = canvas;

    CharacterFSMController* unit = MakeMarkedUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    InGameCharUI* display = unit->ObjModelBaseProperty.inGameStatusControllUI.get();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->transform()->parent(), canvasObject->transform());
    EXPECT_TRUE(display->gameObject()->activeInHierarchy());

    // Without a display component (or the template) the unit fights on without a display; a hit
    // skips it.
    Write("Prefab/CharUIObj", EmptyPrefab("CharUIObj"));
    engine::Resources::ClearCache();
    engine::LogCapture log;
    CharacterFSMController* bare = MakeMarkedUnit({.name = "Bare"});
    CharacterFSMController* attacker = MakeMarkedUnit({.name = "Attacker", .camp = ECampSort::Player});
    bare->Init();
    attacker->Init();
    ASSERT_TRUE(bare->InitSucceeded());
    EXPECT_EQ(bare->ObjModelBaseProperty.inGameStatusControllUI.get(), nullptr);
    // The attacker has no display either; the unit's name in the text keeps the count to this one
    // unit.
    EXPECT_EQ(log.Count("Bare: \"Prefab/CharUIObj\" gave no InGameCharUI"), 1);
    Strike(bare, attacker, 10);
    Frames(1);
    EXPECT_EQ(bare->ObjDataBaseProperty.CurrentHP, 90);
}

// ---- animator behaviours ----

TEST_F(PresentationTest, TheGameControllersReportLeavingTheAttackAndHitStates) {
    const auto folder = std::filesystem::path(BATTLEGAME_RESOURCES_DIR) / "Animators";
    std::vector<std::string> names;
    // Picks up every controller in the folder, so one added later is covered without a change
    // here. The order of the directory does not matter, as each gets its own unit.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".controller") names.push_back(entry.path().stem().string());
    // Without this an empty folder would let the test pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CharacterFSMController* unit = MakeMarkedUnit();
        // Replaces the default controller before Init, so the unit is set up with the one under
        // test.
        unit->GetComponent<engine::Animator>()->SetController(GameController(name));
        unit->Init();
        ASSERT_TRUE(unit->InitSucceeded());
        Record(unit);
        ObjModelBase& body = unit->ObjModelBaseProperty;
        // Two frames let the unit settle, and what it reports meanwhile is dropped.
        Frames(2);
        TakeJournal();

        body.PlayAanimation(EAnimState::Attack);
        Frames(90);  // the slowest attack clip lasts 0.9 s
        // Other messages may arrive during so many frames, so only this one is compared. It must
        // come exactly once: none would leave the unit stuck in its attack, and a second would end
        // an attack twice.
        EXPECT_EQ(WithPrefix(TakeJournal(), "msg:15"), Lines{"Move:msg:15"});
        EXPECT_FALSE(body.GetAttackAnimState);

        body.PlayAanimation(EAnimState::Hit);
        Frames(60);
        // Leaving the hit state is reported by a message of its own, again exactly once.
        EXPECT_EQ(WithPrefix(TakeJournal(), "msg:16"), Lines{"Move:msg:16"});
        engine::Destroy(unit->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace unit_test
