#include "game/resort/level/WalkGraph.h"

#include "framework/core/PakInterface.h"
#include "framework/core/StringHelpers.h"
#include "game/data/DataServices.h"
#include "game/resort/people/Person.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{
WalkGraph* gWalkGraph = nullptr;

// A C reader's buffer of 80 characters takes at most 79 of a line at a time.
constexpr std::size_t kLineChunk = 79;

// The number at the start of a field, read as atoi reads it: leading blanks skipped, an optional
// sign, digits up to the first other character, 0 when there are none. Saturates instead of
// overflowing.
int ReadNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (field[i] - '0'), 0x7FFFFFFF);
    return static_cast<int>(negative ? -value : value);
}
} // namespace

WalkGraph* GetWalkGraph()
{
    return gWalkGraph;
}

WalkGraph::WalkGraph()
{
    gWalkGraph = this;
}

WalkGraph::WalkGraph(const std::wstring& resortName) : WalkGraph()
{
    const std::string path = "properties\\" + WStringToString(resortName) + ".txt";
    PakFile* file = PakOpen(path.c_str(), "rb");
    if (file == nullptr)
    {
        DataLog(L"No walk graph " + StringToWString(path));
        return;
    }
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = PakRead(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    PakClose(file);
    ReadText(bytes);
}

WalkGraph::~WalkGraph()
{
    if (gWalkGraph == this)
        gWalkGraph = nullptr;
}

void WalkGraph::ReadText(std::string_view text)
{
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // text mode reads "\r\n" as "\n"
        if (c == '\n')
        {
            ReadLine(line);
            line.clear();
            continue;
        }
        line += c;
        if (line.size() == kLineChunk)
        {
            ReadLine(line);
            line.clear();
        }
    }
    if (!line.empty())
        ReadLine(line);
}

void WalkGraph::ReadLine(std::string_view line)
{
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return; // blank lines, comments and headings
    const std::string_view directions = line.substr(0, tab);
    std::string_view xField = line.substr(tab + 1);
    std::string_view yField = xField;
    if (const std::size_t second = xField.find('\t'); second != std::string_view::npos)
    {
        yField = xField.substr(second + 1);
        xField = xField.substr(0, second);
        if (const std::size_t third = yField.find('\t'); third != std::string_view::npos)
            yField = yField.substr(0, third);
    }
    // "." repeats the field of the line before (0 before the first line).
    const int x = std::clamp(!xField.empty() && xField[0] == '.' ? lastX : ReadNumber(xField),
                             -kMaxCoordinate, kMaxCoordinate);
    const int y = std::clamp(!yField.empty() && yField[0] == '.' ? lastY : ReadNumber(yField),
                             -kMaxCoordinate, kMaxCoordinate);
    lastX = x;
    lastY = y;
    if (IndexOf(x, y) < 0 && NodeCount() >= kMaxNodes)
    {
        if (droppedLines++ == 0)
            DataLog(L"Walk graph holds too many points; the rest is ignored");
        return;
    }
    AddNode(x, y, directions);
}

bool WalkGraph::AddNode(int x, int y, std::string_view directions)
{
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    Node allowed{x, y, false, false, false, false};
    for (const char c : directions)
    {
        switch (c)
        {
        case '<':
            allowed.left = true;
            break;
        case '>':
            allowed.right = true;
            break;
        case '^':
            allowed.up = true;
            break;
        case 'v':
            allowed.down = true;
            break;
        case '-':
            allowed.left = allowed.right = true;
            break;
        case '|':
            allowed.up = allowed.down = true;
            break;
        case '+':
            allowed.up = allowed.down = allowed.left = allowed.right = true;
            break;
        default:
            break;
        }
    }
    const auto [found, created] = indexOf.try_emplace({x, y}, NodeCount());
    if (created)
    {
        nodes.push_back(Node{x, y});
        columns[x][y] = found->second;
        rows[y][x] = found->second;
        prepared = false;
    }
    // A point listed on several lines keeps the directions that every line allows.
    Node& node = nodes[found->second];
    node.up = node.up && allowed.up;
    node.down = node.down && allowed.down;
    node.left = node.left && allowed.left;
    node.right = node.right && allowed.right;
    return created;
}

int WalkGraph::IndexOf(int x, int y) const
{
    const auto found = indexOf.find({x, y});
    return found == indexOf.end() ? -1 : found->second;
}

void WalkGraph::AddNeighbours(int from)
{
    const Node& node = nodes[from];
    const auto reach = [&](int to)
    {
        const Node& other = nodes[to];
        // Points on the zero lines cannot be walked to.
        if (other.x == 0 || other.y == 0)
            return;
        dist[Cell(from, to)] = std::abs(node.x - other.x) + std::abs(node.y - other.y);
        next[Cell(from, to)] = to;
    };
    // Walks along one line away from the point: every point met is a neighbour, and the walk
    // goes on past a point only while that point also allows the direction.
    const auto walk = [&](auto begin, auto end, bool Node::*flag)
    {
        for (auto it = begin; it != end; ++it)
        {
            reach(it->second);
            if (!(nodes[it->second].*flag))
                break;
        }
    };
    const std::map<int, int>& column = columns.at(node.x);
    const std::map<int, int>& row = rows.at(node.y);
    if (node.down)
        walk(std::next(column.find(node.y)), column.end(), &Node::down);
    if (node.up)
        walk(std::make_reverse_iterator(column.find(node.y)), column.rend(), &Node::up);
    if (node.right)
        walk(std::next(row.find(node.x)), row.end(), &Node::right);
    if (node.left)
        walk(std::make_reverse_iterator(row.find(node.x)), row.rend(), &Node::left);
}

void WalkGraph::Prepare()
{
    const int n = NodeCount();
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    dist.assign(cells, kNoRoute);
    next.assign(cells, 0);
    for (int i = 0; i < n; ++i)
    {
        dist[Cell(i, i)] = 0;
        next[Cell(i, i)] = -1;
        AddNeighbours(i);
    }
    // Every stop on the way costs 1 more, so routes with fewer stops win ties; among equal costs
    // the first intermediate point that reached the cost keeps it. Pass k never changes the
    // entries it reads (a detour through k back to k costs more), so one table is enough.
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
        {
            const int toK = dist[Cell(i, k)];
            if (toK >= kNoRoute)
                continue;
            for (int j = 0; j < n; ++j)
            {
                const int cost = toK + dist[Cell(k, j)] + 1;
                if (cost < dist[Cell(i, j)])
                {
                    dist[Cell(i, j)] = cost;
                    next[Cell(i, j)] = next[Cell(i, k)];
                }
            }
        }
    prepared = true;
}

int WalkGraph::EntryNode(const Person& person, int target, bool& vertical) const
{
    vertical = person.lastWalkVertical;
    // The line the person stands on: its column after a vertical walk, else its row.
    const auto& lines = vertical ? columns : rows;
    const float across = vertical ? person.x : person.y;
    const float along = vertical ? person.y : person.x;
    const auto line =
        std::find_if(lines.begin(), lines.end(),
                     [&](const auto& entry) { return static_cast<float>(entry.first) >= across; });
    if (line == lines.end())
        return -1;
    const std::map<int, int>& points = line->second;
    const auto after =
        std::find_if(points.begin(), points.end(),
                     [&](const auto& entry) { return static_cast<float>(entry.first) >= along; });
    if (after == points.end())
        return points.rbegin()->second;
    if (after == points.begin())
        return after->second;
    const int before = std::prev(after)->second;
    return dist[Cell(before, target)] < dist[Cell(after->second, target)] ? before : after->second;
}

MotionList WalkGraph::FindPath(Person& person, int x, int y)
{
    MotionList path;
    const int target = IndexOf(x, y);
    if (target < 0)
        return path;
    if (!prepared)
        Prepare();
    const int sx = static_cast<int>(person.x);
    const int sy = static_cast<int>(person.y);
    int current = IndexOf(sx, sy);
    if (current < 0)
    {
        bool vertical = false;
        current = EntryNode(person, target, vertical);
        if (current < 0)
            return path;
        if (vertical)
            path.push_back(std::make_unique<Vert>(person, static_cast<float>(nodes[current].y)));
        else
            path.push_back(std::make_unique<Horiz>(person, static_cast<float>(nodes[current].x)));
    }
    if (dist[Cell(current, target)] >= kNoRoute)
        return MotionList();
    // Every hop is its own motion; a route never has more hops than there are points.
    for (int hops = 0; current != target; ++hops)
    {
        const int hop = next[Cell(current, target)];
        if (hop < 0 || hops >= NodeCount())
            return MotionList();
        const Node& from = nodes[current];
        const Node& to = nodes[hop];
        if (to.x == from.x && to.y != from.y)
            path.push_back(std::make_unique<Vert>(person, static_cast<float>(to.y)));
        else if (to.y == from.y && to.x != from.x)
            path.push_back(std::make_unique<Horiz>(person, static_cast<float>(to.x)));
        current = hop;
    }
    return path;
}
