// Data files: field kinds, references, event bindings, error reports, templates and cloning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Reactive.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Lines;
using enginetest::TakeJournal;

// Checks how scene and template data become live objects by loading real data, then comparing the
// resulting components with expected values. The receiver appends a line per call to its own list,
// so a test can prove which object an event reached, with which argument and in what order. The
// fixture registers the component types by string name before a test body runs, and data can refer
// to them only through those names. From there a test loads a scene and steps a frame, or
// instantiates a template or an existing object. Error tests start capturing the log before the
// load, because the messages are written while it runs.
class Receiver : public Behaviour {
public:
    Lines calls;
    void Ping() { calls.push_back("Ping"); }
    void Take(int v) { calls.push_back("Take " + std::to_string(v)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
};

// The numeric values 0, 1 and 2 are repeated by hand in the registration in SetUp, so reordering
// or inserting an enumerator means changing that table too.
enum class Kind { Light, Heavy, Huge };
struct Stats {
    int hp = 0;
    std::string name;
};

// Target of the field tests, with a member per supported kind. The initial values matter: they are
// what remains when the data omits a member or gives it a bad value, and the expected loaded
// values differ from them so that a skipped field shows up.
class Fields : public Behaviour {
public:
    int count = 0;
    float ratio = 0;
    bool flag = false;
    std::string title;
    // Two members of the same type cover the two spellings of an enumeration in data, the
    // registered name and the number.
    Kind kindByName = Kind::Light;
    Kind kindByNumber = Kind::Light;
    Vector3 offset;
    Color tint;
    Color hexTint;
    std::vector<int> numbers;
    Stats stats;
    std::vector<Stats> statsList;
    Ref<GameObject> target;
    Ref<Receiver> receiver;
    Ref<GameObject> outside;
    Event<> onClick;
    Event<int> onValue;
    Event<std::string> onText;
    // Starts at 1 so that reading 3 after the load proves the value came from the data.
    Reactive<int> level{1};
};

class DataFileTest : public EngineTest {
protected:
    // The base set-up goes first because it initialises the engine and empties the journal; the
    // types below are then registered on the running engine, before any scene or template mentions
    // them.
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Component<Receiver>("CoreTest.Receiver")
            .Method("Ping", &Receiver::Ping)
            .Method("Take", &Receiver::Take)
            .Method("Say", &Receiver::Say);
        // The names are matched against text in the data: "Heavy" gives Kind::Heavy, while
        // "Gigantic" is absent here and is reported as a bad enumeration value.
        TypeRegistry::Enum<Kind>({{"Light", 0}, {"Heavy", 1}, {"Huge", 2}});
        TypeRegistry::Record<Stats>("CoreTest.Stats").Field("hp", &Stats::hp).Field("name", &Stats::name);
        TypeRegistry::Component<Fields>("CoreTest.Fields")
            .Field("count", &Fields::count)
            .Field("ratio", &Fields::ratio)
            .Field("flag", &Fields::flag)
            .Field("title", &Fields::title)
            .Field("kindByName", &Fields::kindByName)
            .Field("kindByNumber", &Fields::kindByNumber)
            .Field("offset", &Fields::offset)
            .Field("tint", &Fields::tint)
            .Field("hexTint", &Fields::hexTint)
            .Field("numbers", &Fields::numbers)
            .Field("stats", &Fields::stats)
            .Field("statsList", &Fields::statsList)
            .Field("target", &Fields::target)
            .Field("receiver", &Fields::receiver)
            .Field("outside", &Fields::outside)
            .Field("onClick", &Fields::onClick)
            .Field("onValue", &Fields::onValue)
            .Field("onText", &Fields::onText)
            .Field("level", &Fields::level);
    }
    // Loads the scene and advances one frame of 1/60 second, the fixture's default, before the
    // caller looks up any object.
    static void LoadFieldsScene() {
        SceneManager::LoadScene("Fields");
        Step();
    }
};

TEST_F(DataFileTest, SceneSetsEveryFieldKind) {
    LoadFieldsScene();
    GameObject* holder = GameObject::Find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* f = holder->GetComponent<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 7);
    EXPECT_FLOAT_EQ(f->ratio, 0.25f);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->title, "Hi");
    EXPECT_EQ(f->kindByName, Kind::Heavy);
    EXPECT_EQ(f->kindByNumber, Kind::Huge);
    EXPECT_EQ(f->offset, Vector3(1, 2, 3));
    EXPECT_EQ(f->tint, (Color{1, 0.5f, 0, 1}));
    // The last channel is a byte scaled to the 0 to 1 range: 128 / 255 is about 0.502, not exactly
    // one half.
    EXPECT_EQ(f->hexTint, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(f->numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(f->stats.hp, 10);
    EXPECT_EQ(f->stats.name, "inner");
    // Stops the test on a wrong size, since the next lines index element 1.
    ASSERT_EQ(f->statsList.size(), 2u);
    EXPECT_EQ(f->statsList[1].hp, 2);
    EXPECT_EQ(f->statsList[1].name, "two");
    EXPECT_EQ(f->level.value(), 3);  // a reactive field starts at the data's value

    // Object and component references by path, inactive targets included.
    GameObject* other = GameObject::Find("Other");
    EXPECT_EQ(f->target.get(), holder->transform()->Find("Child")->gameObject());
    EXPECT_EQ(f->receiver.get(), other->GetComponent<Receiver>());

    // Bindings: no argument, the event's argument, a fixed argument.
    Receiver* r = other->GetComponent<Receiver>();
    // The order of these calls fixes the expected list. The single onValue call adds two lines,
    // because one binding passes on the event's 5 and the other always passes its stored 9. The
    // text given to onText is dropped in favour of the stored "fixed".
    f->onClick.Invoke();
    f->onValue.Invoke(5);
    f->onText.Invoke("ignored");
    EXPECT_EQ(r->calls, (Lines{"Ping", "Take 5", "Take 9", "Say fixed"}));
    EXPECT_EQ(f->onValue.persistentCallCount(), 2u);

    // The object's own settings.
    EXPECT_EQ(holder->tag(), "Player");
    EXPECT_EQ(holder->layer(), 5);
    EXPECT_TRUE(holder->isStatic);
    EXPECT_EQ(holder->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(holder->transform()->localScale(), Vector3(2, 2, 2));
    // Compared by distance with a small tolerance, as angles may pick up rounding when a rotation
    // is stored and read back.
    EXPECT_TRUE(Vector3::Distance(holder->transform()->localEulerAngles(), Vector3(0, 90, 0)) < 1e-3f);
    EXPECT_FALSE(holder->transform()->Find("Child")->gameObject()->activeSelf());
    EXPECT_FALSE(holder->GetComponent<enginetest::QuietProbe>()->enabled());
}

TEST_F(DataFileTest, ErrorsNameTheFileAndObjectAndLoadingGoesOn) {
    LogCapture capture;
    LoadFieldsScene();
    const std::string file = "Scenes/Fields.scene";
    struct Expect {
        const char* where;
        const char* what;
    };
    // Joined to the file name, an entry gives the full message start, for example:
    // Scenes/Fields.scene: /Other: CoreTest.Fields.count: expected a number. The object path comes
    // first, then the component and field where the error lies inside one.
    const std::vector<Expect> expected = {
        {": /Holder: ", "unknown component type \"CoreTest.Nope\""},
        {": /Holder: ", "CoreTest.Fields has no field \"bogus\""},
        {": /Other: CoreTest.Fields.count: ", "expected a number"},
        {": /Other: CoreTest.Fields.kindByName: ", "bad enumeration value \"Gigantic\""},
        {": /Other: CoreTest.Fields.target: ", "no object at reference path \"/Missing\""},
        {": /Other: CoreTest.Fields.onClick: ", "no bindable method \"Nothing\""},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.what);
        bool found = false;
        // Searches the whole capture for a substring at error level, so neither the order of the
        // messages nor extra text around them matters.
        for (auto& [level, text] : capture.lines())
            if (level == LogLevel::Error && text.find(file + e.where + e.what) != std::string::npos) found = true;
        EXPECT_TRUE(found);
    }
    // Everything else of both objects loaded.
    GameObject* other = GameObject::Find("Other");
    ASSERT_NE(other, nullptr);
    auto* f = other->GetComponent<Fields>();
    ASSERT_NE(f, nullptr);
    // The rejected number leaves count at its initial 0, while ratio from the same component still
    // loads as 1.5.
    EXPECT_EQ(f->count, 0);
    EXPECT_FLOAT_EQ(f->ratio, 1.5f);
    EXPECT_FALSE(f->target);
    // A binding whose method cannot be found is not added at all, rather than kept as an empty
    // entry.
    EXPECT_EQ(f->onClick.persistentCallCount(), 0u);
    EXPECT_NE(GameObject::Find("Holder")->GetComponent<enginetest::QuietProbe>(), nullptr);
}

// An entry member of the wrong kind takes its default with an error naming it, instead of
// stopping the load with an exception; the rest of the entry still loads.
TEST_F(DataFileTest, MistypedEntryMembersTakeTheirDefaults) {
    struct Case {
        const char* member;
        const char* error;
    };
    // Each member text becomes the body of a one-entry template. The layer rows cover a value far
    // beyond integer range, a fraction, and 4294967296, which is 2 to the power 32: cut down to 32
    // bits it would become 0, the default layer, so only the error message tells rejection from
    // silent truncation.
    const Case cases[] = {
        {R"("name":["Panel"])", "\"name\" must be a string, not array"},
        {R"("active":"yes")", "\"active\" must be true or false, not string"},
        {R"("tag":7)", "\"tag\" must be a string, not number"},
        {R"("layer":1e300)", "\"layer\" must be a whole number, not number"},
        {R"("layer":2.5)", "\"layer\" must be a whole number, not number"},
        {R"("layer":4294967296)", "\"layer\" must be a whole number, not number"},
        {R"("static":1)", "\"static\" must be true or false, not number"},
        {R"("components":[{"type":"CoreTest.Receiver"},{"type":"CoreTest.Fields","enabled":0}])",
         "\"enabled\" must be true or false, not number"},
        {R"("components":[{"type":["CoreTest.Fields"]},{"type":"CoreTest.Receiver"}])",
         "\"type\" must be a string, not array"},
        {R"("components":[{"type":"CoreTest.Receiver"},{"type":"CoreTest.Fields","fields":)"
         R"({"onClick":[{"target":"/GameObject","method":"Ping","type":5}]}}])",
         "a binding's \"type\" must be a type name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Created anew per case, so a message from an earlier case cannot satisfy the check.
        LogCapture capture;
        Template tpl;
        // Wraps the member in braces, so the row for the tag parses as {"tag":7}.
        tpl.data = DataFile::Parse("Mistyped.prefab", std::string("{") + c.member + "}", true);
        ASSERT_NE(tpl.data, nullptr);
        GameObject* go = Instantiate(tpl);
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(capture.Contains(c.error));
        // No case supplies a usable name, so the default "GameObject" gets the clone suffix.
        EXPECT_EQ(go->name(), "GameObject(Clone)");
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->tag(), "Untagged");
        EXPECT_EQ(go->layer(), 0);
        EXPECT_FALSE(go->isStatic);
        // Most cases list no such component, and where its type is given as an array it is not
        // created, so its absence is accepted here. Where it exists, a mistyped enabled flag must
        // leave it enabled and a mistyped binding must not be added.
        if (auto* f = go->GetComponent<Fields>()) {
            EXPECT_TRUE(f->enabled());
            EXPECT_EQ(f->onClick.persistentCallCount(), 0u);
        }
        DestroyImmediate(go);
    }
}

TEST_F(DataFileTest, TemplateInstancesAreCachedRenamedAndSelfReferencing) {
    auto tpl = Resources::LoadTemplate("Prefab/Panel");
    ASSERT_NE(tpl, nullptr);
    // A second load must return the same pointer, not an equal copy.
    EXPECT_EQ(Resources::LoadTemplate("Prefab/Panel"), tpl);

    GameObject* a = Instantiate(*tpl);
    ASSERT_NE(a, nullptr);
    // The parent is created and activated before its child, and the name already carries the
    // suffix when the first callback runs. No start lines appear because no frame has been
    // stepped.
    EXPECT_EQ(TakeJournal(), (Lines{"Panel(Clone):created", "Panel(Clone):activated", "Body:created", "Body:activated"}));
    GameObject* b = Instantiate(*tpl);
    EXPECT_EQ(a->name(), "Panel(Clone)");
    for (GameObject* go : {a, b}) {
        auto* f = go->GetComponent<Fields>();
        GameObject* body = go->transform()->Find("Body")->gameObject();
        EXPECT_EQ(f->target.get(), body);
        EXPECT_EQ(f->receiver.get(), body->GetComponent<Receiver>());
        // Each body must hold exactly one call. If the second instance's binding still led to the
        // first one's body, its own list would be empty here.
        f->onClick.Invoke();
        EXPECT_EQ(body->GetComponent<Receiver>()->calls, Lines{"Ping"});
    }

    // Under an inactive parent nothing is created yet.
    GameObject* shelf = Make("Shelf", nullptr, false);
    // Discards the lines left by the second instance, which would otherwise be taken for callbacks
    // of the one created next.
    TakeJournal();
    GameObject* c = Instantiate(*tpl, shelf->transform());
    EXPECT_EQ(c->transform()->parent(), shelf->transform());
    EXPECT_EQ(TakeJournal(), Lines{});
}

TEST_F(DataFileTest, MissingTemplateReportsItsPath) {
    LogCapture capture;
    EXPECT_EQ(Resources::LoadTemplate("Prefab/Nowhere"), nullptr);
    EXPECT_NE(Resources::lastError().find("Prefab/Nowhere"), std::string::npos);
    // The cast selects the overload that clones an existing object; a null source logs an error
    // and returns null.
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(capture.Contains("Instantiate: the object to clone is missing"));
}

TEST_F(DataFileTest, CloningRemapsReferencesInsideTheClone) {
    auto tpl = Resources::LoadTemplate("Prefab/Panel");
    ASSERT_NE(tpl, nullptr);
    GameObject* source = Instantiate(*tpl);
    GameObject* outside = Make("Outside");
    auto* sf = source->GetComponent<Fields>();
    // These edits are made on the live instance after it was built from the template, so finding
    // them in the clone proves that current state is copied, not the template's data.
    sf->outside = Ref<GameObject>(outside);
    sf->numbers = {1, 2};
    sf->SetEnabled(false);
    GameObject* extraChild = Make("Extra", source, false);

    GameObject* clone = Instantiate(source);
    ASSERT_NE(clone, nullptr);
    // The suffix is added to the source's current name, so it accumulates; only the root is
    // renamed, and the child stays "Body".
    EXPECT_EQ(clone->name(), "Panel(Clone)(Clone)");
    auto* cf = clone->GetComponent<Fields>();
    ASSERT_NE(cf, nullptr);
    ASSERT_NE(cf, sf);
    GameObject* cloneBody = clone->transform()->Find("Body")->gameObject();
    EXPECT_EQ(cloneBody->name(), "Body");
    EXPECT_EQ(cf->target.get(), cloneBody);
    EXPECT_EQ(cf->receiver.get(), cloneBody->GetComponent<Receiver>());
    EXPECT_EQ(cf->outside.get(), outside) << "references out of the clone stay";
    EXPECT_EQ(cf->title, "panel");
    EXPECT_EQ(cf->stats.hp, 3);
    EXPECT_EQ(cf->numbers, (std::vector<int>{1, 2}));
    EXPECT_FALSE(cf->enabled());
    EXPECT_FALSE(clone->transform()->Find("Extra")->gameObject()->activeSelf());
    (void)extraChild;

    cf->onClick.Invoke();
    EXPECT_EQ(cloneBody->GetComponent<Receiver>()->calls, Lines{"Ping"});
    EXPECT_TRUE(source->transform()->Find("Body")->gameObject()->GetComponent<Receiver>()->calls.empty());

    // The clone's bindings die with their own targets, not with the source's.
    DestroyImmediate(source);
    cf->onClick.Invoke();
    EXPECT_EQ(cloneBody->GetComponent<Receiver>()->calls, (Lines{"Ping", "Ping"}));
}

}  // namespace
