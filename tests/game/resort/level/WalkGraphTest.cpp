/*
 * Tests WalkGraph, the grid of walk points that people move along. ReadText turns lines of
 * "directions TAB x TAB y" into points, each with the directions a walk may leave by. Prepare
 * works out a cost and a next hop for every pair of points. FindPath then turns a person's
 * position and a target into horizontal and vertical motions. Points and Steps flatten the graph
 * and the paths into plain values for comparison. The newest WalkGraph is also the one that
 * GetWalkGraph returns.
 */
#include "game/resort/level/WalkGraph.h"

#include "game/resort/people/Person.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A point as the tests write it: its coordinates and its directions as "^v<>" letters.
struct Point
{
    int x;
    int y;
    std::string directions;
    // A defaulted comparison lets whole point lists be compared with EXPECT_EQ.
    bool operator==(const Point&) const = default;
};

std::vector<Point> Points(const WalkGraph& graph)
{
    std::vector<Point> out;
    for (int i = 0; i < graph.NodeCount(); ++i)
    {
        const WalkGraph::Node& n = graph.NodeAt(i);
        // The letters always come out in the order ^v<>, whatever order the input gave them in.
        out.push_back({n.x, n.y,
                       std::string(n.up ? "^" : "") + (n.down ? "v" : "") + (n.left ? "<" : "") +
                           (n.right ? ">" : "")});
    }
    return out;
}

// The motions of a path as "H x" and "V y".
std::vector<std::string> Steps(const MotionList& path)
{
    std::vector<std::string> out;
    for (const auto& m : path)
        out.push_back((m->IsVertical() ? "V " : "H ") + std::to_string(static_cast<int>(m->Target())));
    return out;
}

TEST(WalkGraphReader, LinesBecomePoints)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<Point> points;
    };
    // The first 79 characters, 78 x's and then '+', hold no TAB and are ignored. The rest,
    // "\t5\t7", is read as a new line with an empty direction field, giving point (5, 7) with no
    // directions.
    const std::string longLine = std::string(78, 'x') + "+\t5\t7\n"; // 79 characters, then the rest
    // '+' allows all four directions, '|' allows up and down, '-' allows left and right, and the
    // letters ^v<> each allow one. A point that is listed again keeps only the directions both of
    // its lines allow.
    const std::vector<Case> cases = {
        {"dot repeats the field before", "+\t100\t200\n|\t.\t300\n", {{100, 200, "^v<>"}, {100, 300, "^v"}}},
        {"a point listed twice keeps what both allow", "-\t50\t60\n|\t50\t60\n", {{50, 60, ""}}},
        {"a line without TAB is ignored", "a heading\n\n+\t10\t20\n", {{10, 20, "^v<>"}}},
        {"one TAB gives x and y the same number", "+\t50\n", {{50, 50, "^v<>"}}},
        {"CRLF endings", "+\t10\t20\r\n-\t30\t20\r\n", {{10, 20, "^v<>"}, {30, 20, "<>"}}},
        {"a line past 79 characters goes on as a new line", longLine, {{5, 7, ""}}},
        {"a third TAB ends the y field", "^>\t10\t20\t99\n", {{10, 20, "^>"}}},
        {"numbers read as atoi reads them", "v<\t  12abc\t-7\n", {{12, -7, "v<"}}},
        {"a broken line makes what it can", "+\tjunk\n<\t\t\n", {{0, 0, "<"}}},
        {"the last line needs no line end", "+\t1\t2", {{1, 2, "^v<>"}}},
        {"coordinates are held within the limit",
         "+\t99999999999\t-5000000\n",
         {{WalkGraph::kMaxCoordinate, -WalkGraph::kMaxCoordinate, "^v<>"}}},
    };
    // A worked case, the broken line: "+\tjunk" has one TAB, so x and y both read atoi("junk"),
    // which is 0. The line "<\t\t" then repeats (0, 0), narrowing its directions to "<".
    for (const Case& c : cases)
    {
        WalkGraph graph;
        graph.ReadText(c.text);
        EXPECT_EQ(Points(graph), c.points) << c.name;
    }
}

TEST(WalkGraphReader, StopsTakingPointsWhenFull)
{
    std::string text;
    for (int i = 1; i <= WalkGraph::kMaxNodes + 5; ++i)
        text += "+\t" + std::to_string(i) + "\t10\n";
    // This line comes after the graph is full, yet it still narrows point 1 to "^v". Only the five
    // new points count as dropped.
    text += "|\t1\t10\n"; // a point already held still narrows its directions
    WalkGraph graph;
    graph.ReadText(text);
    EXPECT_EQ(graph.NodeCount(), WalkGraph::kMaxNodes);
    EXPECT_EQ(graph.DroppedLines(), 5);
    EXPECT_EQ(Points(graph).front(), (Point{1, 10, "^v"}));
}

// Each new graph becomes the current one. Deleting an older graph leaves the pointer alone, and
// only deleting the current graph sets it to null.
TEST(WalkGraphReader, OnlyTheCurrentGraphClearsThePointer)
{
    auto* older = new WalkGraph();
    auto* newer = new WalkGraph();
    EXPECT_EQ(GetWalkGraph(), newer);
    delete older; // a level freed late
    EXPECT_EQ(GetWalkGraph(), newer);
    delete newer;
    EXPECT_EQ(GetWalkGraph(), nullptr);
}

TEST(WalkGraphRoutes, CostsCountLengthPlusStops)
{
    WalkGraph graph;
    // A row of four; in the second graph the middle point lets walks pass only to the left.
    graph.ReadText("+\t10\t10\n+\t20\t10\n+\t30\t10\n+\t40\t10\n");
    graph.Prepare();
    EXPECT_EQ(graph.Cost(0, 3), 30); // a straight line is one hop, whatever it passes
    EXPECT_EQ(graph.NextHop(0, 3), 3);
    EXPECT_EQ(graph.NextHop(3, 3), -1);

    WalkGraph blocked;
    blocked.ReadText("+\t10\t10\n<\t20\t10\n+\t30\t10\n");
    blocked.Prepare();
    // Node 1 can be entered from the left, but it allows only '<', so no walk goes on to the right
    // from it to node 2.
    EXPECT_EQ(blocked.Cost(0, 1), 10);
    EXPECT_EQ(blocked.Cost(0, 2), WalkGraph::kNoRoute);
    EXPECT_EQ(blocked.Cost(2, 0), 20); // edges are directed: from the right it is open

    WalkGraph square;
    square.ReadText("+\t10\t10\n+\t50\t10\n+\t10\t50\n+\t50\t50\n");
    square.Prepare();
    EXPECT_EQ(square.Cost(0, 3), 81);   // 80 long, one turn
    EXPECT_EQ(square.NextHop(0, 3), 1); // equal costs: the first corner that reached it
}

// Paths need a person, and persons need the widget host.
using WalkGraphPathTest = sunny::test::ResortTest;

TEST_F(WalkGraphPathTest, PathsFollowTheTables)
{
    struct Case
    {
        const char* name;
        float x, y;
        bool lastWalkVertical;
        int tx, ty;
        std::vector<std::string> steps;
    };
    // A person standing between points is taken to be on a column when lastWalkVertical is true,
    // otherwise on a row. For example, from (10, 20) the column ends are 10 and 30 away, so the
    // path goes up to y = 10 first.
    const std::vector<Case> cases = {
        {"from a point", 10, 10, false, 50, 50, {"H 50", "V 50"}},
        {"a straight line is one motion", 10, 10, false, 50, 10, {"H 50"}},
        {"to itself", 50, 50, false, 50, 50, {}},
        {"half-way down a column: the cheaper end", 10, 20, true, 30, 10, {"V 10", "H 30"}},
        {"half-way down a column: a tie takes the lower end", 10, 30, true, 30, 30, {"V 50", "H 30", "V 30"}},
        {"half-way along a row", 40, 10, false, 50, 50, {"H 50", "V 50"}},
        {"below the last point of a column", 10, 70, true, 10, 10, {"V 50", "V 10"}},
        {"a target that is not a point", 10, 10, false, 11, 10, {}},
        {"an unreachable target", 10, 10, false, 90, 90, {}},
        {"standing right of every column", 95, 20, true, 10, 10, {}},
    };
    WalkGraph graph;
    // Points form a 3 by 2 grid at x 10/30/50 and y 10/50, plus (30, 30) in the middle column. The
    // point (90, 90) has only left and right, and no point shares its row, so nothing reaches it.
    graph.ReadText("+\t10\t10\n+\t30\t10\n+\t50\t10\n+\t10\t50\n+\t30\t50\n+\t50\t50\n+\t30\t30\n"
                   "-\t90\t90\n");
    PersonDef def;
    def.speed = 1;
    for (const Case& c : cases)
    {
        Person person(def);
        person.Move(c.x, c.y);
        person.lastWalkVertical = c.lastWalkVertical;
        EXPECT_EQ(Steps(graph.FindPath(person, c.tx, c.ty)), c.steps) << c.name;
    }
    // IndexOf only looks points up: the count stays at the eight points that were read.
    EXPECT_EQ(graph.IndexOf(11, 10), -1); // asking never adds a point
    EXPECT_EQ(graph.NodeCount(), 8);
}

TEST_F(WalkGraphPathTest, EverySummersWalkTargetIsReachedFromTheMerchantsStart)
{
    WalkGraph graph(L"summers");
    const ResortDef& summers = *FindResortDef(L"summers");
    Person person(summers.merchant);
    int targets = 0;
    for (const StationDef& station : summers.stations)
        for (const auto& [name, spot] : station.spots)
        {
            // A walk-to of (0, 0) marks a spot with no walk target, and such spots are skipped.
            if (spot.walkToX == 0 && spot.walkToY == 0)
                continue;
            ++targets;
            const MotionList path = graph.FindPath(person, spot.walkToX, spot.walkToY);
            ASSERT_FALSE(path.empty()) << station.name << " " << name;
            // The last motion must end on the target's coordinate along its own axis: y for a
            // vertical motion, x for a horizontal one.
            EXPECT_EQ(path.back()->Target(), path.back()->IsVertical() ? spot.walkToY : spot.walkToX);
        }
    // At least five targets must have been checked, so the loop cannot pass without testing
    // anything.
    EXPECT_GE(targets, 5);
}
} // namespace
