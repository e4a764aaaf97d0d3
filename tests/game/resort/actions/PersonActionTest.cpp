/*
 * Tests how a Person walks to and runs queued actions on a four-point walk graph. Each test adds a
 * lone person widget, and Frame advances its walking and execution. RecordingAction logs the
 * position at which it executes. CountingPerson counts each time the queue empties. Badge reads
 * the queue-number badge a spot shows. The cases cover exact arrival at any speed, interrupting
 * and clearing the queue, badge numbering, the queue limit of 6, and refusing work after the level
 * ends.
 */
#include "game/resort/actions/Action.h"
#include "game/resort/people/Person.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An action that records the frames in which it executes; finished after `frames` of them.
class RecordingAction : public Action
{
  public:
    // log is borrowed, not owned: it points at the fixture's events, which outlives every action.
    RecordingAction(Person& person, StationSpot* spot, int x, int y, std::vector<std::string>* log,
                    int frames = 1)
        : Action(person, spot, x, y), log(log), frames(frames)
    {
    }
    // Each call logs the person's position truncated to whole numbers and counts frames down; with
    // the default of 1, the first call returns true and the action finishes.
    bool Execute(float) override
    {
        log->push_back("execute at " + std::to_string(static_cast<int>(person.x)) + "," +
                       std::to_string(static_cast<int>(person.y)));
        return --frames <= 0;
    }
    std::vector<std::string>* log;
    int frames;
};

class CountingPerson : public Person
{
  public:
    using Person::Person;
    // Counted per call, so tests can check that the queue empties once even when several actions
    // end in the same frame.
    void OnQueueEmpty() override { ++queueEmptied; }
    int queueEmptied = 0;
};

class PersonActionTest : public sunny::test::ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        def.name = L"walker";
        def.speed = 1;
        // Six matches AFullQueueDropsTheClickSilently, where the seventh queued click is dropped.
        def.queueLimit = 6;
        // The start point (10, 10) is the graph's first point.
        def.x = 10;
        def.y = 10;
        // Two stations' worth of spots: "a" and "b".
        stationDef.name = L"stand";
        stationDef.type = L"stand";
        // One upgrade naming both spots; the tests take spots[0] as "a" and spots[1] as "b".
        stationDef.upgrades.resize(1);
        stationDef.upgrades[0].upgradeSpots = {L"a", L"b"};
        stationDef.spots[L"a"].name = L"a";
        stationDef.spots[L"b"].name = L"b";
        station = new Station(stationDef);
        manager->AddWidget(station);
        // Four points: a row from (10, 10) to (13, 10), then a column down x = 13 through y = 17
        // to y = 40.
        graph.ReadText("+\t10\t10\n+\t13\t10\n+\t13\t17\n+\t13\t40\n");
    }
    CountingPerson* AddPerson()
    {
        auto* person = new CountingPerson(def);
        manager->AddWidget(person);
        return person;
    }
    // Gives (0, 0) when the spot shows no badge; otherwise the badge's "queue-number" and
    // "queue-actions" variables as ints.
    static std::pair<int, int> Badge(StationSpot* spot)
    {
        AnimationWidget* badge = spot->GetQueueNumber();
        if (badge == nullptr)
            return {0, 0};
        return {std::stoi(*badge->FindVariable(L"queue-number")),
                std::stoi(*badge->FindVariable(L"queue-actions"))};
    }

    PersonDef def;
    StationDef stationDef;
    Station* station = nullptr;
    WalkGraph graph;
    std::vector<std::string> events;
};

// At speed 1000, the walk from (10, 10) over (13, 10) to (13, 17) covers both segments in one
// frame and lands on the end point; execution waits for the next frame.
TEST_F(PersonActionTest, SegmentsFinishedInOneFrameLandExactlyAndExecuteNextFrame)
{
    def.speed = 1000;
    CountingPerson* person = AddPerson();
    person->QueueAction(std::make_unique<RecordingAction>(*person, nullptr, 13, 17, &events), false);
    Frame(); // the path is made
    EXPECT_EQ(person->GetCurrentAction()->GetState(), Action::kWalking);
    Frame(); // both segments are walked
    EXPECT_EQ(person->x, 13.0f);
    EXPECT_EQ(person->y, 17.0f);
    EXPECT_EQ(person->GetCurrentAction()->GetState(), Action::kExecuting);
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"execute at 13,17"});
    // The queue is empty after the single execution, and OnQueueEmpty ran once.
    EXPECT_EQ(person->ActionCount(), 0u);
    EXPECT_EQ(person->queueEmptied, 1);
}

// Fractional, zero and negative speeds must all end exactly on (13, 17), facing idle; 2000 frames
// bound each run.
TEST_F(PersonActionTest, SlowOrStoppedWalkersArriveExactly)
{
    for (const float speed : {0.7f, 0.3f, 0.0f, -2.0f})
    {
        def.speed = speed;
        CountingPerson* person = AddPerson();
        person->QueueAction(std::make_unique<Walk>(*person, nullptr, 13, 17), false);
        // A speed of 0 or below walks at the slowest speed instead of never arriving.
        for (int frame = 0; frame < 2000 && person->ActionCount() > 0; ++frame)
            Frame();
        EXPECT_EQ(person->ActionCount(), 0u) << speed;
        EXPECT_EQ(person->x, 13.0f) << speed;
        EXPECT_EQ(person->y, 17.0f) << speed;
        EXPECT_EQ(person->facing, Person::kIdle) << speed;
        // Removed so that each speed starts with a fresh person at (10, 10).
        person->RemoveSelf();
    }
}

TEST_F(PersonActionTest, InterruptStopsTheWalkWhereItIs)
{
    CountingPerson* person = AddPerson();
    // Standing on the column puts the whole walk to (13, 40) downward.
    person->Move(13, 10);
    person->QueueAction(std::make_unique<Walk>(*person, nullptr, 13, 40), false);
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(person->facing, Person::kDown);
    // Interrupted after six frames, the first of which only made the path.
    person->GetCurrentAction()->Interrupt();
    Frame();
    EXPECT_EQ(person->ActionCount(), 0u);
    EXPECT_EQ(person->y, 15.0f); // five frames of walking at speed 1
    EXPECT_TRUE(person->lastWalkVertical);
    EXPECT_EQ(person->facing, Person::kIdle);

    // The next walk starts on the column it stopped in: down to the nearer end first.
    person->QueueAction(std::make_unique<Walk>(*person, nullptr, 13, 40), false);
    for (int i = 0; i < 40 && person->ActionCount() > 0; ++i)
        Frame();
    // From y 15, the 25 units left fit within the 40-frame bound.
    EXPECT_EQ(person->y, 40.0f);
}

TEST_F(PersonActionTest, ClearActionsEmptiesTheQueueAndStopsAtOnce)
{
    CountingPerson* person = AddPerson();
    StationSpot* a = station->spots[0];
    person->QueueAction(std::make_unique<Walk>(*person, a, 13, 40), false);
    person->QueueAction(std::make_unique<Walk>(*person, a, 10, 10), false);
    for (int i = 0; i < 3; ++i)
        Frame();
    // After three frames the person is still on the row between x 10 and 13, so only x moves.
    const float stoppedX = person->x;
    person->ClearActions();
    EXPECT_EQ(person->ActionCount(), 0u);
    // Clearing also takes away the spot's badge and reports the empty queue at once, before any
    // frame.
    EXPECT_EQ(Badge(a), (std::pair{0, 0}));
    EXPECT_EQ(person->queueEmptied, 1);
    Frame();
    EXPECT_EQ(person->x, stoppedX);
    EXPECT_FALSE(person->lastWalkVertical); // stopped on the row
}

TEST_F(PersonActionTest, BadgesNumberSpotsByFirstAppearance)
{
    CountingPerson* person = AddPerson();
    StationSpot* a = station->spots[0];
    StationSpot* b = station->spots[1];
    // Queued in the order a, a, a, b, a: "a" appears first, so it is number 1 with 4 actions; "b"
    // is number 2 with 1.
    for (StationSpot* spot : {a, a, a, b, a})
        person->QueueAction(std::make_unique<Walk>(*person, spot, 13, 40), true);
    EXPECT_EQ(Badge(a), (std::pair{1, 4}));
    EXPECT_EQ(Badge(b), (std::pair{2, 1}));
}

TEST_F(PersonActionTest, AFullQueueDropsTheClickSilently)
{
    CountingPerson* person = AddPerson();
    StationSpot* a = station->spots[0];
    StationSpot* b = station->spots[1];
    // Each accepted click plays the checkmark sound, so six sounds show all six were queued.
    for (int i = 0; i < 6; ++i)
        person->QueueAction(std::make_unique<Walk>(*person, a, 13, 40), true);
    ASSERT_EQ(audio.played, std::vector<int>(6, kCheckmarkSound));
    person->QueueAction(std::make_unique<Walk>(*person, b, 13, 40), true); // the seventh click
    EXPECT_EQ(audio.played.size(), 6u);
    EXPECT_EQ(person->ActionCount(), 6u);
    // The dropped click leaves "b" with no badge.
    EXPECT_EQ(Badge(a), (std::pair{1, 6}));
    EXPECT_EQ(Badge(b), (std::pair{0, 0}));
}

TEST_F(PersonActionTest, ActionsFinishingInOneFrameLeaveTogether)
{
    CountingPerson* person = AddPerson();
    // A target of (-1, -1) starts the action executing without a walk.
    person->QueueAction(std::make_unique<RecordingAction>(*person, nullptr, -1, -1, &events), false);
    person->QueueAction(std::make_unique<RecordingAction>(*person, nullptr, -1, -1, &events), false);
    EXPECT_EQ(person->GetCurrentAction()->GetState(), Action::kExecuting); // never walks
    Frame();
    // Both one-frame actions run in the same frame, and the queue-empty callback fires once for
    // them.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(person->ActionCount(), 0u);
    EXPECT_EQ(person->queueEmptied, 1);
}

TEST_F(PersonActionTest, AfterTheLevelEndsNoActionIsTaken)
{
    CountingPerson* person = AddPerson();
    person->QueueAction(std::make_unique<Walk>(*person, nullptr, 13, 40), false);
    person->QueueAction(std::make_unique<Walk>(*person, nullptr, 10, 10), false);
    Frame();
    // Ending the level keeps the front action, which is already running, and its figure is
    // recorded for the last check.
    person->PlayLevelEnd(true);
    AnimationWidget* endFigure = person->figure;
    EXPECT_EQ(person->ActionCount(), 1u); // the interrupted front action finishes on its own
    // A click queued after the end is refused: the count stays 1 and no checkmark sound plays.
    person->QueueAction(std::make_unique<Walk>(*person, nullptr, 10, 10), true);
    EXPECT_EQ(person->ActionCount(), 1u);
    EXPECT_TRUE(audio.played.empty());
    Frame();
    EXPECT_EQ(person->ActionCount(), 0u);
    // Finishing the last action leaves the level-end figure in place.
    EXPECT_EQ(person->figure, endFigure);
}
} // namespace
