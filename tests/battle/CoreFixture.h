#pragma once
// The state-machine core under test: a headless engine, an empty save record and empty tables per
// test (the real tables on request), an actor whose states write their calls to the journal and
// which records the messages it receives.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/FSMController.h"
#include "battle/fsm/StateBase.h"
#include "engine/EngineFixture.h"

namespace coretest {

using namespace BattleGame;
using enginetest::Journal;
using enginetest::Lines;
using enginetest::TakeJournal;

// A state that notes "<label>:<call>" in the journal. Its message handler notes the type and then
// does what the base does (hands the message to the owner's sub-state).
class RecordingState : public StateBase {
public:
    RecordingState(FSMController* owner, std::string label) : StateBase(owner), label(std::move(label)) {}
    std::string label;

    int OnStateEnter() override { return Note("enter"); }
    int OnStateExit() override { return Note("exit"); }
    int OnStateUpdate() override { return Note("update"); }
    int OnStateLateUpdate() override { return Note("late"); }
    void ReceiveMessageFromFSMController(Message& message) override {
        Note("message " + std::to_string(static_cast<int>(message.MessageType)));
        StateBase::ReceiveMessageFromFSMController(message);
    }

    // The protected bindings, opened for the tests.
    Message* Pooled(EMessageType type) { return _messageGetter(type); }
    IMessageReciveFunct* Receiver() const { return _fsmControllerMessageReciveInterface; }
    FSMController* Owner() const { return _fsmController; }
    ObjDataBase* Data() const { return _objDataBase; }
    ObjModelBase* Model() const { return _objModelBase; }
    std::vector<std::function<void()>>& UpdateActions() { return _actionListInUpdate; }
    std::vector<std::function<void()>>& LateActions() { return _actionListInLastUpdate; }

private:
    int Note(const std::string& what) {
        Journal().push_back(label + ":" + what);
        return -1;
    }
};

// Short text of a delivered message: its type and the fields the status effects fill.
inline std::string Describe(const Message& m) {
    auto nameOf = [](FSMController* unit) { return unit ? unit->name() : std::string("null"); };
    switch (m.MessageType) {
        case EMessageType::TargetChangeMessage: {
            const auto& t = static_cast<const TargetChangeMessage&>(m);
            return "TargetChange " + nameOf(t.NewTarget.get()) +
                   (t.MessageFromCommanderFlag ? " commander" : "");
        }
        case EMessageType::GoToMoveToEnemyMessage:
            return "GoToMoveToEnemy " +
                   nameOf(static_cast<const GoToMoveToEnemyMessage&>(m).BaseTargetController.get());
        case EMessageType::GoToStunMessage:
            return "GoToStun";
        case EMessageType::GoToDeadMessage:
            return "GoToDead";
        default:
            return "type " + std::to_string(static_cast<int>(m.MessageType));
    }
}

// An actor with recording states for `stateIds` (built in that order, each while
// EnumOFCurrentState names it) and a message entry that records and then calls `onMessage`.
class CoreActor : public FSMController {
public:
    std::vector<EState> stateIds{EState::MoveToEnemy, EState::Attack};
    EState startState = EState::MoveToEnemy;
    std::vector<std::string> received;
    std::function<void(Message&)> onMessage;

    void InitCharacterData() override {
        Journal().push_back(name() + ":InitCharacterData");
        FSMController::InitCharacterData();
    }
    void InitState() override {
        Journal().push_back(name() + ":InitState");
        _stateInstanceList.clear();
        for (EState id : stateIds) {
            EnumOFCurrentState = id;
            _stateInstanceList[id] = std::make_unique<RecordingState>(this, StateName(id));
        }
        EnumOFCurrentState = startState;
        _currentState = GetState(startState);
    }
    void InitTargetCollider() override { Journal().push_back(name() + ":InitTargetCollider"); }
    void ReceiveMessage(Message& message) override {
        received.push_back(Describe(message));
        if (onMessage) onMessage(message);
    }

    RecordingState* State(EState id) const { return static_cast<RecordingState*>(GetState(id)); }
    std::vector<std::string> TakeReceived() { return std::exchange(received, {}); }
};

class CoreTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameDataGenerator().Unload();
        ResetRecord();
    }
    void TearDown() override {
        GameDataGenerator().Unload();
        ResetRecord();
        EngineTest::TearDown();
    }
    static void ResetRecord() {
        ASSERT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson()));
    }

    // The game's own tables from resources/Table.
    static void LoadGameTables() {
        auto loader = [](std::string_view path) -> std::optional<engine::TextAsset> {
            std::ifstream in(std::string(BATTLEGAME_RESOURCES_DIR) + "/" + std::string(path) + ".csv",
                             std::ios::binary);
            if (!in) return std::nullopt;
            std::ostringstream text;
            text << in.rdbuf();
            return engine::TextAsset{std::string(path), text.str()};
        };
        ASSERT_TRUE(GameDataGenerator().Initialize(loader));
    }
    template <class Row>
    static const Row& AddRow(Row row) {
        EXPECT_TRUE(Row::dicTable.Add(row.TID, row));
        return *Row::Get(row.TID);
    }

    // An actor on a new object; not initialised.
    static CoreActor* MakeActor(const std::string& name, ECampSort camp = ECampSort::Player) {
        auto* actor = Make(name)->AddComponent<CoreActor>();
        actor->ObjDataBaseProperty.CampSort = camp;
        return actor;
    }
    // An actor after the base Init: pool, registry, recording states, start state entered.
    static CoreActor* MakeReadyActor(const std::string& name, ECampSort camp = ECampSort::Player) {
        CoreActor* actor = MakeActor(name, camp);
        actor->Init();
        TakeJournal();
        return actor;
    }
};

}  // namespace coretest
