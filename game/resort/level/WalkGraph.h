#pragma once
// The grid of straight horizontal and vertical lines that the merchant walks on. A resort's walk
// graph is read from "properties\<resort>.txt": one point a line, "directions TAB x TAB y", where
// the directions say in which ways one may walk away from the point. All shortest routes are
// computed once (Prepare); FindPath then follows them from a person's position to a point as a
// list of straight motions. A route costs its length plus 1 for every point it passes, so of two
// routes of equal length the one with fewer stops wins.
#include "game/resort/people/Motion.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Person;

using MotionList = std::deque<std::unique_ptr<Motion>>;

class WalkGraph
{
  public:
    struct Node
    {
        int x = 0;
        int y = 0;
        bool up = true;
        bool down = true;
        bool left = true;
        bool right = true;
    };

    // The cost of a pair of points with no route between them.
    static constexpr int kNoRoute = 0x3FFFFFFF;
    // A graph holds at most this many points: the route tables grow with the square of the count
    // and their computation with its cube. Lines past the limit are ignored and reported once.
    static constexpr int kMaxNodes = 256;
    // Coordinates are held within +-kMaxCoordinate, so no route cost (at most kMaxNodes straight
    // lines) can reach kNoRoute or overflow.
    static constexpr int kMaxCoordinate = 100000;

    // An empty graph; it becomes the current walk graph.
    WalkGraph();
    // Reads "properties\<resortName>.txt" through the archive; a missing file leaves the graph
    // empty (and says so in the log). The graph becomes the current walk graph.
    explicit WalkGraph(const std::wstring& resortName);
    // Clears the current walk graph only when it is this one.
    ~WalkGraph();
    WalkGraph(const WalkGraph&) = delete;
    WalkGraph& operator=(const WalkGraph&) = delete;

    // Reads the lines of a walk-graph file. Lines are taken as a C reader with an 80-character
    // buffer takes them in text mode: at most 79 characters at a time (a longer line goes on as a
    // further line), "\r\n" read as "\n".
    void ReadText(std::string_view text);
    // Adds one point (its coordinates held within the limit), or narrows the directions of a
    // point listed before to those both lines allow. True when the point is new.
    bool AddNode(int x, int y, std::string_view directions);
    // Computes the route tables; done by the level at its start, and by FindPath when points
    // were added since.
    void Prepare();
    // The route from the person's position to the point (x, y) as motions in walking order.
    // Empty when (x, y) is not a point of the graph, cannot be reached, or when the person stands
    // where no line of the graph passes.
    MotionList FindPath(Person& person, int x, int y);

    int NodeCount() const { return static_cast<int>(nodes.size()); }
    const Node& NodeAt(int index) const { return nodes[index]; }
    // The index of the point (x, y), or -1. Never adds the point.
    int IndexOf(int x, int y) const;
    // The route table entries of two points (by index); Prepare must have run.
    int Cost(int from, int to) const { return dist[Cell(from, to)]; }
    int NextHop(int from, int to) const { return next[Cell(from, to)]; }
    // Lines ignored because the graph was full.
    int DroppedLines() const { return droppedLines; }

  private:
    std::size_t Cell(int from, int to) const { return static_cast<std::size_t>(from) * nodes.size() + to; }
    void ReadLine(std::string_view line);
    void AddNeighbours(int from);
    // The point where a person standing between points first walks to, or -1; sets `vertical`
    // to the direction of that first motion.
    int EntryNode(const Person& person, int target, bool& vertical) const;

    std::vector<Node> nodes;                    // by index, in the order the file lists them
    std::map<std::pair<int, int>, int> indexOf; // (x, y) -> index
    std::map<int, std::map<int, int>> columns;  // x -> (y -> index)
    std::map<int, std::map<int, int>> rows;     // y -> (x -> index)
    std::vector<int> dist;
    std::vector<int> next;
    bool prepared = false;
    int droppedLines = 0;
    // The fields of the line before, which "." repeats.
    int lastX = 0;
    int lastY = 0;
};

// The walk graph of the level being played, or null.
WalkGraph* GetWalkGraph();
