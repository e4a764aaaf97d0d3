// Any bytes as a walk-graph file: the points it makes, their routes, and a path from a point
// between two of them to every point, never a crash, a hang or unbounded memory.
#include "game/data/DataServices.h"
#include "game/resort/level/WalkGraph.h"
#include "game/resort/people/Person.h"
#include "ui/widgets/WidgetHost.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
// Frees removed widgets after each input, as the application's deferred delete does.
class FuzzHost : public WidgetHost
{
  public:
    void SafeDeleteWidget(Widget* widget) override { pending.push_back(widget); }
    void DeleteWidgets()
    {
        while (!pending.empty())
        {
            Widget* widget = pending.back();
            pending.pop_back();
            delete widget;
        }
    }
    std::vector<Widget*> pending;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzHost host;
    static const bool ready = []
    {
        SetWidgetHost(&host);
        GetDataServices().WriteLog = [](const std::wstring&) {};
        return true;
    }();
    (void)ready;
    WalkGraph graph;
    graph.ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
    graph.Prepare();
    if (graph.NodeCount() > 0)
    {
        PersonDef def;
        def.speed = 1;
        {
            Person person(def);
            const WalkGraph::Node& first = graph.NodeAt(0);
            person.Move(static_cast<float>(first.x) + 0.5f, static_cast<float>(first.y) + 0.5f);
            person.lastWalkVertical = (size & 1) != 0;
            for (int i = 0; i < graph.NodeCount(); ++i)
                graph.FindPath(person, graph.NodeAt(i).x, graph.NodeAt(i).y);
        }
        host.DeleteWidgets();
    }
    return 0;
}
