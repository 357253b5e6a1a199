// Combat sensing through real trigger volumes (the attack-entrance and attack-release spheres,
// the fuselage links) and the stage trigger zones that hold units back until they go off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldFixture.h"
#include "battle/combat/Sensing.h"
#include "engine/Log.h"

namespace field_test {
namespace {

using SensingTest = FieldFixture;

// Row 1 at level 1: entrance range 1.5, release range 3.5. With the fuselage capsule (radius
// 0.4, 2 high, standing on the ground) a unit at ground distance d from a sphere's centre
// touches the entrance sphere for d < 1.86 and the release sphere for d < 3.88.
constexpr float kInside = 1.0f;
// The two radii add up to 1.9 for the entrance and 3.9 for the release, and the capsule's lowest
// axis point sits 0.4 above the sphere's centre: sqrt(1.9² - 0.4²) = 1.86 and sqrt(3.9² - 0.4²) =
// 3.88. So 2.8 is out of the one sphere and still in the other. New ranges in the unit table would
// require new constants here.
constexpr float kBetween = 2.8f;
constexpr float kOutside = 5.0f;

// Sets y to 0 as well, so a unit created in the air comes down to the ground. It only moves the
// transform; the tests call Steps() afterwards, before they look at what was sensed.
void Place(CharacterFSMController* unit, float x, float z = 0) {
    unit->transform()->SetPosition({x, 0, z});
}

// The two radii work as a hysteresis: the small sphere adds a candidate, the large one removes it,
// and the ring between them changes nothing in either direction.
TEST_F(SensingTest, EnemyBecomesACandidateInsideTheEntranceAndStaysUntilItLeavesTheRelease) {
    CharacterFSMController* guard = Soldier("Guard", ECampSort::Player);
    // 8 m is beyond the release reach of 3.88, so neither unit is sensed before the first move of
    // the table.
    CharacterFSMController* enemy = Soldier("Enemy", ECampSort::Enemy, {8, 0, 0});
    guard->Init();
    enemy->Init();
    ASSERT_TRUE(guard->InitSucceeded() && enemy->InitSucceeded());
    ASSERT_FLOAT_EQ(guard->_attackInTriggerCollider->radius(), 1.5f);
    ASSERT_FLOAT_EQ(guard->_attackOutTriggerCollider->radius(), 3.5f);
    EXPECT_EQ(guard->_attackInTriggerCollider->gameObject()->layer(), TagAndLayerInfo::AttackInTriggerLayer);
    EXPECT_EQ(guard->_attackOutTriggerCollider->gameObject()->layer(),
              TagAndLayerInfo::AttackOutTriggerLayer);
    Record(guard);
    Steps();
    // Throws away whatever the settling steps wrote, so that the first row is compared with its
    // own messages alone.
    TakeJournal();

    struct Move {
        float x;
        bool candidate;
        Lines messages;  // delivered to the guard's current state
    };
    // The rows depend on each other: each starts from the place and the candidate set the row
    // before it left. The same 2.8 m therefore expects a candidate after 1.0 and none after 5.0.
    const Move moves[] = {
        {kInside, true, {"Move:msg:1"}},
        {kBetween, true, {}},             // out of the entrance sphere only
        {kInside, true, {"Move:msg:1"}},  // in again: reported again, the set keeps one entry
        {kBetween, true, {}},
        {kOutside, false, {"Move:msg:2"}},  // out of the release sphere
        {kBetween, false, {}},              // into the release sphere only
        {kInside, true, {"Move:msg:1"}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE("enemy at " + std::to_string(m.x));
        Place(enemy, m.x);
        Steps();
        // An exact comparison, so the rows with an empty list also demand that crossing the ring
        // sends no message.
        EXPECT_EQ(TakeJournal(), m.messages);
        EXPECT_EQ(guard->ObjDataBaseProperty.TargetCandidateList.Contains(enemy), m.candidate);
        // The count shows what Contains cannot: entering the entrance sphere a second time must
        // not add the same enemy twice.
        EXPECT_EQ(guard->ObjDataBaseProperty.TargetCandidateList.CountAlive(), m.candidate ? 1u : 0u);
        // The enemy senses the guard the same way.
        EXPECT_EQ(enemy->ObjDataBaseProperty.TargetCandidateList.Contains(guard), m.candidate);
    }
}

TEST_F(SensingTest, UnitsOverlappingBeforeTheSetUpAreReportedAtTheFirstStep) {
    CharacterFSMController* guard = Soldier("Guard", ECampSort::Player);
    CharacterFSMController* near = Soldier("Near", ECampSort::Enemy, {kInside, 0, 0});
    // At 2.8 m this one overlaps the release sphere from the start but not the entrance sphere, so
    // it must cause neither a message nor a candidate.
    CharacterFSMController* between = Soldier("Between", ECampSort::Enemy, {0, 0, kBetween});
    for (CharacterFSMController* unit : {guard, near, between}) unit->Init();
    // Recording starts after Init and before the first step, because the overlap that already
    // exists is reported in that step.
    Record(guard);
    Steps();
    EXPECT_EQ(TakeJournal(), Lines{"Move:msg:1"});
    EXPECT_EQ(guard->ObjDataBaseProperty.TargetCandidateList.Alive(), std::vector<FSMController*>{near});
}

// The bodies wait 5 m away on four different sides and then move in together, so a single Steps()
// has to sort the one valid enemy from a friend, a dead enemy and a body without a unit.
TEST_F(SensingTest, OnlyLivingEnemyFuselagesAreReported) {
    CharacterFSMController* guard = Soldier("Guard", ECampSort::Player);
    CharacterFSMController* friendUnit = Soldier("Friend", ECampSort::Player, {kOutside, 0, 0});
    CharacterFSMController* dead = Soldier("Dead", ECampSort::Enemy, {0, 0, kOutside});
    CharacterFSMController* dying = Soldier("Dying", ECampSort::Enemy, {0, 0, -kOutside});
    for (CharacterFSMController* unit : {guard, friendUnit, dead, dying}) unit->Init();
    // A body on a fuselage layer without the link to its unit.
    engine::GameObject* decoy = engine::GameObject::Create("Decoy");
    decoy->SetLayer(TagAndLayerInfo::EnemyFuselageLayer);
    decoy->transform()->SetPosition({-kOutside, 0, 0});
    // Kinematic, so that the decoy stays where the test puts it instead of being moved by forces.
    decoy->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    decoy->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);
    Record(guard);
    Steps();
    TakeJournal();

    // Set before the move, so the unit is already dead when its fuselage first touches the sphere.
    dead->ObjDataBaseProperty.DeadFlag = true;
    Place(friendUnit, kInside);
    Place(dead, 0, kInside);
    decoy->transform()->SetPosition({-kInside, 0, 0});
    // sqrt(0.7² + 0.7²) is about 0.99, well within 1.86. This enemy is still alive here; its flag
    // is set only after it has become a candidate.
    Place(dying, 0.7f, -0.7f);
    Steps();
    // Four bodies entered and one message came, so the filter works before the message is sent and
    // not only when the candidate is stored.
    EXPECT_EQ(TakeJournal(), Lines{"Move:msg:1"});
    EXPECT_EQ(guard->ObjDataBaseProperty.TargetCandidateList.Alive(), std::vector<FSMController*>{dying});

    // A candidate that dies stays one: its leaving is not reported.
    dying->ObjDataBaseProperty.DeadFlag = true;
    // 10 m away leaves both spheres. For a living enemy this would bring "Move:msg:2" and remove
    // it from the list.
    Place(dying, 0, -kOutside * 2);
    Steps();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_TRUE(guard->ObjDataBaseProperty.TargetCandidateList.Contains(dying));

    // A sphere that is no trigger reports nothing.
    guard->_attackInTriggerCollider->SetTrigger(false);
    // Created 8 m up, out of reach of the spheres, so that placing it on the ground later is a
    // fresh entry.
    CharacterFSMController* late = Soldier("Late", ECampSort::Enemy, {0, 8, 0});
    late->Init();
    Steps();
    // sqrt(0.5² + 0.9²) is about 1.03: inside the entrance range, so distance cannot be the reason
    // for the silence that follows.
    Place(late, -0.5f, 0.9f);
    Steps();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_FALSE(guard->ObjDataBaseProperty.TargetCandidateList.Contains(late));
}

TEST_F(SensingTest, FuselagesKeepTheirTouchingColleagues) {
    CharacterFSMController* a = Soldier("A", ECampSort::Player);
    CharacterFSMController* b = Soldier("B", ECampSort::Player, {kOutside, 0, 0});
    CharacterFSMController* enemy = Soldier("Enemy", ECampSort::Enemy, {0, 0, kOutside});
    for (CharacterFSMController* unit : {a, b, enemy}) unit->Init();
    Steps();
    // A reference to the live set, not a copy, so the later checks see what the steps in between
    // have changed.
    const auto& touching = a->ObjModelBaseProperty._fuselageCollisionTargetList;

    // Two fuselages of radius 0.4 touch below 0.8 m. B stands 0.5 from A, the enemy 0.5 from A and
    // about 0.71 from B, so the three touch one another and only the camp can keep the enemy out
    // of the lists.
    Place(b, 0.5f);
    Place(enemy, 0, 0.5f);
    Steps();
    EXPECT_EQ(touching.Alive(), std::vector<CharacterFSMController*>{b});
    EXPECT_EQ(b->ObjModelBaseProperty._fuselageCollisionTargetList.Alive(),
              std::vector<CharacterFSMController*>{a});
    EXPECT_TRUE(enemy->ObjModelBaseProperty._fuselageCollisionTargetList.Empty());

    Place(b, kOutside);
    Steps();
    EXPECT_TRUE(touching.Empty());

    // A colleague that dies touching stays in the set.
    Place(b, 0.5f);
    Steps();
    b->ObjDataBaseProperty.DeadFlag = true;
    Place(b, kOutside);
    Steps();
    // B carries the DeadFlag and is still returned, so Alive() on this set does not filter by that
    // flag.
    EXPECT_EQ(touching.Alive(), std::vector<CharacterFSMController*>{b});
}

// ---- stage trigger zones ----

TEST_F(SensingTest, ZoneGoesOffForTheCampsItReceives) {
    struct Case {
        ETriggerReciveEventSort receive;
        ECampSort entering;
        bool wakes;
    };
    const Case cases[] = {
        {ETriggerReciveEventSort::PlayerUnit, ECampSort::Player, true},
        {ETriggerReciveEventSort::PlayerUnit, ECampSort::Enemy, false},
        {ETriggerReciveEventSort::EnemyUnit, ECampSort::Player, false},
        {ETriggerReciveEventSort::EnemyUnit, ECampSort::Enemy, true},
        {ETriggerReciveEventSort::AllUnit, ECampSort::Player, true},
        {ETriggerReciveEventSort::AllUnit, ECampSort::Enemy, true},
    };
    CharacterFSMController* held = Soldier("Held", ECampSort::Enemy, {9, 0, 0});
    CharacterFSMController* player = Soldier("Player", ECampSort::Player, {-9, 0, 0});
    CharacterFSMController* enemy = Soldier("Enemy", ECampSort::Enemy, {9, 0, 5});
    TriggerController* zone = Zone({0, 0, 0}, ETriggerReciveEventSort::PlayerUnit,
                                   ETriggerSendEventSort::AwakeSelectedUnit, {held});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entering == ECampSort::Player ? "player" : "enemy") +
                     " entering, receive " + std::to_string(static_cast<int>(c.receive)));
        zone->TriggerReceiveEventSort = c.receive;
        // Starting again for each row puts the held unit back to standing and arms the zone, so a
        // row that woke it does not affect the next.
        StartBattle();
        ASSERT_EQ(held->EnumOFCurrentState, EState::TriggeredIdleState);
        ASSERT_FALSE(zone->Expired()) << "every start arms the zone again";
        engine::LogCapture log;
        CharacterFSMController* walker = c.entering == ECampSort::Player ? player : enemy;
        // Calls the handler directly with the fuselage collider. No physics step is involved, so
        // the outcome does not depend on where the units stand.
        zone->OnTriggerEnter(walker->CapsuleTargetFuseleageCollider.get());
        // Logged once in the rows that wake nobody too: the line tells that a unit entered, not
        // that the zone accepted its camp.
        EXPECT_EQ(log.Count("트리거가 발동!!!"), 1);
        // An entry from the wrong camp must not use the zone up, otherwise the right camp could no
        // longer set it off.
        EXPECT_EQ(zone->Expired(), c.wakes);
        EXPECT_EQ(held->EnumOFCurrentState, c.wakes ? EState::MoveToEnemy : EState::TriggeredIdleState);
    }

    // Bodies that name no unit do nothing: an attack sphere, a fuselage-layer body without link.
    StartBattle();
    // With both camps accepted, a body can be turned away here only because it names no unit by
    // its fuselage.
    zone->TriggerReceiveEventSort = ETriggerReciveEventSort::AllUnit;
    engine::GameObject* stray = engine::GameObject::Create("Stray");
    stray->SetLayer(TagAndLayerInfo::PlayerFuselageLayer);
    zone->OnTriggerEnter(stray->AddComponent<engine::CapsuleCollider>());
    // This collider belongs to a real player unit, but it is an attack sphere. Accepting it would
    // set the zone off before the unit itself arrives.
    zone->OnTriggerEnter(player->_attackInTriggerCollider.get());
    zone->OnTriggerEnter(nullptr);
    EXPECT_FALSE(zone->Expired());
    EXPECT_EQ(held->EnumOFCurrentState, EState::TriggeredIdleState);
}

TEST_F(SensingTest, ExpiredZoneIgnoresEntriesButAnAttackedUnitStillWakesTheStanding) {
    CharacterFSMController* first = Soldier("First", ECampSort::Enemy, {9, 0, 0});
    CharacterFSMController* second = Soldier("Second", ECampSort::Enemy, {9, 0, 3});
    CharacterFSMController* player = Soldier("Player", ECampSort::Player, {-9, 0, 0});
    TriggerController* zone = Zone({0, 0, 0}, ETriggerReciveEventSort::PlayerUnit,
                                   ETriggerSendEventSort::AwakeSelectedUnit, {first, second});
    StartBattle();
    zone->OnTriggerEnter(player->CapsuleTargetFuseleageCollider.get());
    ASSERT_TRUE(zone->Expired());
    ASSERT_EQ(second->EnumOFCurrentState, EState::MoveToEnemy);

    // A listed unit standing again: a second entry wakes nobody.
    auto standAgain = [](CharacterFSMController* unit) {
        // The enum and the state object are set separately, and both are needed to make the unit
        // stand as it did at the start.
        unit->EnumOFCurrentState = EState::TriggeredIdleState;
        unit->ChangeState(unit->GetState(EState::TriggeredIdleState));
    };
    standAgain(second);
    engine::LogCapture log;
    zone->OnTriggerEnter(player->CapsuleTargetFuseleageCollider.get());
    // The entry is logged although the zone has expired, so the log line alone does not prove that
    // anybody was woken.
    EXPECT_EQ(log.Count("트리거가 발동!!!"), 1);
    EXPECT_EQ(second->EnumOFCurrentState, EState::TriggeredIdleState);
    // What a listed unit does when it is attacked while it stands: the wake itself does not look
    // at the expiry.
    zone->SendMessageToTriggerTarget();
    EXPECT_EQ(second->EnumOFCurrentState, EState::MoveToEnemy);
    // The first unit was never put back to standing; the second wake leaves it moving as before.
    EXPECT_EQ(first->EnumOFCurrentState, EState::MoveToEnemy);
}

TEST_F(SensingTest, SendSortChoosesWhoWakes) {
    struct Case {
        ETriggerSendEventSort send;
        std::vector<std::string> woken;
    };
    const Case cases[] = {
        {ETriggerSendEventSort::AwakeSelectedUnit, {"E1"}},
        {ETriggerSendEventSort::AwakeAllEnemy, {"E1", "E2"}},
        {ETriggerSendEventSort::AwakeAllColleage, {"P1"}},
    };
    // E1 held by the zone under test, E2 and P1 by another zone; E3 is not standing.
    CharacterFSMController* e1 = Soldier("E1", ECampSort::Enemy, {9, 0, 0});
    CharacterFSMController* e2 = Soldier("E2", ECampSort::Enemy, {9, 0, 3});
    CharacterFSMController* e3 = Soldier("E3", ECampSort::Enemy, {9, 0, 6});
    CharacterFSMController* p1 = Soldier("P1", ECampSort::Player, {-9, 0, 0});
    // No zone lists P2, so its moving would not show that it was woken. The collection below
    // leaves it out by name.
    Soldier("P2", ECampSort::Player, {-9, 0, 3});
    TriggerController* zone =
        Zone({0, 0, 0}, ETriggerReciveEventSort::AllUnit, ETriggerSendEventSort::AwakeSelectedUnit, {e1});
    // The second zone is there to make E2 and P1 stand. The first zone can then be seen waking
    // units it does not list itself.
    Zone({0, 0, 8}, ETriggerReciveEventSort::AllUnit, ETriggerSendEventSort::AwakeSelectedUnit, {e2, p1});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.send));
        zone->TriggerSendEventSort = c.send;
        FieldInfoForTest* field = StartBattle();
        // E3 is put into Idle by hand after each start, so that a wake which ignored the current
        // state would show as a change to MoveToEnemy.
        e3->EnumOFCurrentState = EState::Idle;
        e3->ChangeState(e3->GetState(EState::Idle));
        zone->SendMessageToTriggerTarget();
        // Sending expires the zone by itself, without any entry through OnTriggerEnter.
        EXPECT_TRUE(zone->Expired());
        std::vector<std::string> woken;
        for (const auto& ref : field->AllUnitCamp) {
            FSMController* unit = ref.get();
            if (unit->EnumOFCurrentState == EState::MoveToEnemy && unit->name() != "P2")
                woken.push_back(unit->name());
        }
        // Compares the order too: the names are collected in the order of AllUnitCamp, hence E1
        // before E2.
        EXPECT_EQ(woken, c.woken);
        EXPECT_EQ(e3->EnumOFCurrentState, EState::Idle) << "only standing units are woken";
    }
}

TEST_F(SensingTest, UnitWalkingIntoTheZoneWakesItsUnitsOncePerBattle) {
    CharacterFSMController* held = Soldier("Held", ECampSort::Enemy, {9, 0, 0});
    CharacterFSMController* walker = Soldier("Walker", ECampSort::Player, {-9, 0, 0});
    // A zone may list a unit that is gone by the start.
    CharacterFSMController* removed = Soldier("Removed", ECampSort::Enemy, {9, 0, 3});
    // The removed unit is listed before the held one, so the zone has to get past the missing
    // entry to wake anybody.
    TriggerController* zone = Zone({0, 1, 0}, ETriggerReciveEventSort::PlayerUnit,
                                   ETriggerSendEventSort::AwakeSelectedUnit, {removed, held}, {2, 2, 6});
    // Destroyed at once rather than at the end of a frame, so the reference is already dead when
    // the battle starts.
    engine::DestroyImmediate(removed->gameObject());
    StartBattle();
    Steps();
    ASSERT_EQ(held->EnumOFCurrentState, EState::TriggeredIdleState);

    engine::LogCapture log;
    Place(walker, 0);
    Steps();
    EXPECT_EQ(log.Count("트리거가 발동!!!"), 1);
    EXPECT_TRUE(zone->Expired());
    EXPECT_EQ(held->EnumOFCurrentState, EState::MoveToEnemy);

    // The next battle arms the zone again.
    Place(walker, -9);
    // The physics has to see the walker leave, or its return would be no new entry and the zone
    // would not be called.
    Steps();
    StartBattle();
    EXPECT_FALSE(zone->Expired());
    EXPECT_EQ(held->EnumOFCurrentState, EState::TriggeredIdleState);
    Place(walker, 0);
    Steps();
    EXPECT_EQ(held->EnumOFCurrentState, EState::MoveToEnemy);
}

}  // namespace
}  // namespace field_test
