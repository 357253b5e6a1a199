// Keyed last-in-first-out pools and the factories that load projectiles and splash spheres from
// their templates: identity on reuse, order, keys kept apart, missing resources, double releases.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/combat/ObjectPool.h"
#include "battle/combat/PooledObjects.h"
#include "engine/EngineFixture.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace pooltest {
namespace {

using namespace BattleGame;
using enginetest::Journal;
using enginetest::Lines;
using enginetest::TakeJournal;

// A poolable that writes its pool calls to the journal as "<name>:<call>".
class FakeShot : public engine::Behaviour, public IPoolable<EThrowable> {
public:
    // Stays None until Load sets it. A test that skips the factory has to assign it by hand,
    // because Type() reports this field.
    EThrowable type = EThrowable::None;
    void Clear() override { Note("clear"); }
    void Load(EThrowable t) override {
        type = t;
        Note("load");
    }
    // The note comes first because it reads the name of the object that the next call destroys.
    void Destroy() override {
        Note("destroy");
        engine::Destroy(gameObject());
    }
    void OnPoolActivated() override { Note("on"); }
    void OnPoolDeactivated() override { Note("off"); }
    engine::GameObject* SceneObject() override { return gameObject(); }
    EThrowable Type() const override { return type; }

private:
    // The journal is shared by all shots, so one list shows the order of calls across objects. The
    // first object's load reads "Shot1:load".
    void Note(const char* what) { Journal().push_back(name() + ":" + what); }
};

// Makes "Shot<n>" objects; kinds in `noLoader` have no loader, kinds in `loaderGivesNone` have
// one that makes nothing.
class FakeFactory : public PooledObjectFactory<EThrowable, FakeShot> {
public:
    // Fill both sets before the first Create of a kind: a kind's loader is asked for once and then
    // kept, so later changes to this set go unseen.
    std::set<EThrowable> noLoader;
    std::set<EThrowable> loaderGivesNone;
    std::string subPath;
    // Counts every GetLoader call, including those that return an empty function, while `made`
    // counts only objects really built. Comparing the two tells a kept loader from a reused
    // object.
    int loadersAsked = 0;
    int made = 0;

    std::string GetSubPoolObjPath() override { return subPath; }
    // Offers two distinct failures: an empty function for a kind with no loader, and a callable
    // that returns null. A kind in both sets counts as having no loader, since that set is checked
    // first.
    LoadObjectFunc GetLoader(EThrowable kind) override {
        ++loadersAsked;
        if (noLoader.count(kind)) return {};
        if (loaderGivesNone.count(kind)) return [] { return static_cast<IPoolable<EThrowable>*>(nullptr); };
        // Captures the factory itself, so the loader must not be called after the factory is gone.
        // The counter goes up before the name is built, which makes the first object Shot1, not
        // Shot0.
        return [this]() -> IPoolable<EThrowable>* {
            return engine::GameObject::Create("Shot" + std::to_string(++made))->AddComponent<FakeShot>();
        };
    }
    // Moves the object to the scene root, the state that HandedOut checks for.
    void OnObjectCreated(IPoolable<EThrowable>* obj) override {
        obj->SceneObject()->transform()->SetParent(nullptr);
    }
};

// Fixture that points resource loading at the battle test data and tells parked objects from
// handed-out ones by two signs together: the active flag and the parent transform.
class PoolTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first; the resource root and the type registration must then be in
        // place before a test loads a template.
        EngineTest::SetUp();
        engine::Resources::SetRoot(std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "battle");
        RegisterBattleTypes();
    }

    // Looks the object up by name on each call instead of caching it, so the result is null while
    // no pool object exists.
    static engine::GameObject* PoolObject() { return engine::GameObject::Find(FakeFactory::ROOT_OBJECTPOOL); }
    // Needs an existing pool object: once the shot is inactive, the lookup result is dereferenced
    // without a null check.
    static bool Parked(FakeShot* shot) {
        engine::GameObject* go = shot->gameObject();
        return !go->activeSelf() && go->transform()->parent() == PoolObject()->transform();
    }
    static bool HandedOut(FakeShot* shot) {
        engine::GameObject* go = shot->gameObject();
        return go->activeSelf() && go->transform()->parent() == nullptr;
    }
};

TEST_F(PoolTest, ReuseHandsBackTheSameObjectWithoutASecondLoad) {
    FakeFactory factory;
    factory.Initialize();
    // Fatal on failure, because Parked below would dereference a null pool object.
    ASSERT_NE(PoolObject(), nullptr);

    FakeShot* first = factory.Create(EThrowable::Arrow);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(HandedOut(first));
    EXPECT_EQ(first->Type(), EThrowable::Arrow);
    factory.Release(first);
    EXPECT_TRUE(Parked(first));
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::Arrow), 1);

    FakeShot* again = factory.Create(EThrowable::Arrow);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(HandedOut(again));
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::Arrow), 0);
    EXPECT_EQ(factory.made, 1);
    EXPECT_EQ(factory.loadersAsked, 1);
    // Loaded once; activated and parked on every cycle.
    EXPECT_EQ(TakeJournal(), (Lines{"Shot1:load", "Shot1:on", "Shot1:off", "Shot1:on"}));
}

TEST_F(PoolTest, ParkedObjectsComeBackLastInFirstOutAndKeysStayApart) {
    FakeFactory factory;
    factory.Initialize();
    FakeShot* a = factory.Create(EThrowable::Arrow);
    FakeShot* b = factory.Create(EThrowable::Arrow);
    FakeShot* fire = factory.Create(EThrowable::FireBall);
    // The Arrow list now grows to a, then b, so the requests below get b first and a second. The
    // FireBall goes to a list of its own.
    factory.Release(a);
    factory.Release(b);
    factory.Release(fire);
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::Arrow), 2);
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::FireBall), 1);
    // A key that was never used counts as zero rather than as an error.
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::ArrowDark), 0);

    EXPECT_EQ(factory.Create(EThrowable::Arrow), b);
    EXPECT_EQ(factory.Create(EThrowable::Arrow), a);
    // Nothing of that key is parked any more: a parked FireBall is not handed out for an Arrow.
    FakeShot* fresh = factory.Create(EThrowable::Arrow);
    EXPECT_NE(fresh, fire);
    EXPECT_EQ(fresh->Type(), EThrowable::Arrow);
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::FireBall), 1);
    EXPECT_EQ(factory.Create(EThrowable::FireBall), fire);
    // Four objects were built: a, b, fire and fresh. Only two loaders were asked for, one per key,
    // although Arrow was loaded three times.
    EXPECT_EQ(factory.made, 4);
    EXPECT_EQ(factory.loadersAsked, 2);
}

TEST_F(PoolTest, ReleaseOfANeverCreatedKeyMakesItsListOnTheSpot) {
    // Drives the pool without a factory, so the key is passed explicitly and the parking parent is
    // whatever transform Initialize receives.
    ObjectPool<EThrowable> pool;
    engine::GameObject* parent = Make("Parking");
    pool.Initialize(parent->transform());
    auto* shot = Make("Stray")->AddComponent<FakeShot>();
    shot->type = EThrowable::GunBullet;
    EXPECT_EQ(pool.ObjectCount(EThrowable::GunBullet), 0);
    pool.ReleaseObject(EThrowable::GunBullet, shot);
    EXPECT_EQ(pool.ObjectCount(EThrowable::GunBullet), 1);
    EXPECT_EQ(shot->transform()->parent(), parent->transform());
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_EQ(pool.AllocObject(EThrowable::GunBullet), shot);
    // The pool itself loads nothing: it returns null both for a list that has run empty and, on
    // the next line, for a key that never had one.
    EXPECT_EQ(pool.AllocObject(EThrowable::GunBullet), nullptr);
    EXPECT_EQ(pool.AllocObject(EThrowable::Arrow), nullptr);
}

TEST_F(PoolTest, BadReleasesAreRefused) {
    FakeFactory factory;
    factory.Initialize();
    FakeShot* shot = factory.Create(EThrowable::Arrow);
    // Drops the load and activation entries, so the later comparison sees only what the releases
    // caused.
    TakeJournal();
    engine::LogCapture log;

    factory.Release(nullptr);
    EXPECT_EQ(log.Count("object to release can't be null!"), 1);

    factory.Release(shot);
    // A second parking would show up twice: as another "Shot1:off" in the journal and as a count
    // of 2.
    factory.Release(shot);
    EXPECT_EQ(log.Count("second release ignored"), 1);
    EXPECT_EQ(TakeJournal(), Lines{"Shot1:off"});
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::Arrow), 1);
    // Parked once, so handed out once: the next request loads a new object.
    EXPECT_EQ(factory.Create(EThrowable::Arrow), shot);
    EXPECT_NE(factory.Create(EThrowable::Arrow), shot);
}

TEST_F(PoolTest, KindsWithoutAnObjectGiveNone) {
    FakeFactory factory;
    factory.noLoader = {EThrowable::ElectronicBall};
    factory.loaderGivesNone = {EThrowable::GunBullet};
    factory.Initialize();
    engine::LogCapture log;
    EXPECT_EQ(factory.Create(EThrowable::ElectronicBall), nullptr);
    EXPECT_EQ(log.Count("Can't find object loader."), 1);
    // Asked twice on purpose. One request for ElectronicBall and one for GunBullet make two loader
    // lookups; a loader that was not kept after giving null would make it three.
    EXPECT_EQ(factory.Create(EThrowable::GunBullet), nullptr);
    EXPECT_EQ(factory.Create(EThrowable::GunBullet), nullptr);
    // A key's loader is asked for once and kept.
    EXPECT_EQ(factory.loadersAsked, 2);
    EXPECT_TRUE(TakeJournal().empty()) << "nothing was loaded or activated";
}

TEST_F(PoolTest, ObjectsGoneWithTheirSceneAreNotHandedOut) {
    FakeFactory factory;
    factory.Initialize();
    FakeShot* a = factory.Create(EThrowable::Arrow);
    FakeShot* b = factory.Create(EThrowable::Arrow);
    factory.Release(a);
    factory.Release(b);
    // Destroys b without telling the pool. As the last one released, b would be next to hand out,
    // so the pool has to skip it and reach a. The immediate form makes it gone before the count is
    // read.
    engine::DestroyImmediate(b->gameObject());
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::Arrow), 1);
    EXPECT_EQ(factory.Create(EThrowable::Arrow), a);

    // Destroy removes what is parked, through each object's own Destroy.
    factory.Release(a);
    TakeJournal();
    factory.Destroy();
    // Only a is left to destroy; b was already gone and gets no call.
    EXPECT_EQ(TakeJournal(), Lines{"Shot1:destroy"});
    EXPECT_EQ(factory.PooledObjectCount(EThrowable::Arrow), 0);
}

TEST_F(PoolTest, PoolObjectIsFoundByNameAndItsSubPathMadeOnce) {
    // Exists before any factory does, so GetPoolTrans has to adopt it instead of making a second
    // one. Initialize is not needed for this lookup.
    engine::GameObject* existing = Make(FakeFactory::ROOT_OBJECTPOOL);
    FakeFactory plain;
    EXPECT_EQ(plain.GetPoolTrans(), existing->transform());

    FakeFactory nested;
    nested.subPath = "Shots";
    engine::Transform* sub = nested.GetPoolTrans();
    EXPECT_EQ(sub->parent(), existing->transform());
    EXPECT_EQ(sub->gameObject()->name(), "Shots");
    EXPECT_EQ(nested.GetPoolTrans(), sub);
    // One child in total: the plain factory added none, and the second nested call found the
    // "Shots" made by the first.
    EXPECT_EQ(existing->transform()->childCount(), 1);
}

// ---- the two factories over their templates ----

TEST_F(PoolTest, ProjectileFactoryLoadsTheKindsTemplateAndSetsItUp) {
    ThrowbleObjectFactory factory;
    factory.Initialize();
    ThrowbleObject* arrow = factory.Create(EThrowable::Arrow);
    ASSERT_NE(arrow, nullptr);
    // The name is the template's own plus the suffix for an instantiated copy, which shows which
    // template was loaded.
    EXPECT_EQ(arrow->gameObject()->name(), "Arrow(Clone)");
    EXPECT_EQ(arrow->Type(), EThrowable::Arrow);
    EXPECT_TRUE(arrow->HasMessagePool()) << "the projectile's Init ran";
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    EXPECT_EQ(arrow->transform()->parent(), nullptr);

    factory.Release(arrow);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    EXPECT_EQ(arrow->transform()->parent(), PoolObject()->transform());
    EXPECT_EQ(factory.Create(EThrowable::Arrow), arrow);

    ThrowbleObject* fire = factory.Create(EThrowable::FireBall);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->gameObject()->name(), "FireBall(Clone)");
    EXPECT_EQ(fire->Type(), EThrowable::FireBall);
}

TEST_F(PoolTest, ProjectileKindsWithoutAUsableTemplateGiveNone) {
    ThrowbleObjectFactory factory;
    factory.Initialize();
    engine::LogCapture log;
    // No template at PoolableObjects/ThrowbleObjects/FireBallBlue.
    EXPECT_EQ(factory.Create(EThrowable::FireBallBlue), nullptr);
    // Null alone does not tell the two failures in this test apart, so the logged path and message
    // are checked as well.
    EXPECT_TRUE(log.Contains("PoolableObjects/ThrowbleObjects/FireBallBlue"));
    // A template without the projectile: no object stays behind.
    EXPECT_EQ(factory.Create(EThrowable::GunBullet), nullptr);
    EXPECT_TRUE(log.Contains(
        "PoolableObjects/ThrowbleObjects/GunBullet: the template has no BattleGame.ThrowbleObject"));
    // Searches by the name the copy would carry, to catch one that was instantiated and then left
    // in the scene.
    EXPECT_EQ(engine::GameObject::Find("GunBullet(Clone)"), nullptr);
}

TEST_F(PoolTest, SplashFactoryLoadsBasic) {
    CheckAttackRangeObjectFactory factory;
    factory.Initialize();
    CheckAttackRangeObject* splash = factory.Create(ECheckAttackRange::Basic);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->gameObject()->name(), "Basic(Clone)");
    EXPECT_EQ(splash->Type(), ECheckAttackRange::Basic);
    factory.Release(splash);
    EXPECT_EQ(factory.Create(ECheckAttackRange::Basic), splash);
    // Compares the characters, not the pointers. The text matches the template name seen above in
    // "Basic(Clone)".
    EXPECT_STREQ(EnumName(ECheckAttackRange::Basic), "Basic");
}

}  // namespace
}  // namespace pooltest
