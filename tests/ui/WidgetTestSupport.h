#pragma once
// A small application stand-in for the widget tests: a deferred-delete list, the cursor, the pause
// counter and the log; and a probe widget that records what reaches it.
#include "ui/script/NamedTables.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TestHost : public WidgetHost
{
  public:
    ~TestHost() override { DeleteWidgets(); }

    void SafeDeleteWidget(Widget* widget) override
    {
        if (std::find(pending.begin(), pending.end(), widget) == pending.end())
            pending.push_back(widget);
    }
    // The application's deferred delete; deleting a widget may queue its children.
    void DeleteWidgets()
    {
        while (!pending.empty())
        {
            Widget* widget = pending.front();
            pending.erase(pending.begin());
            delete widget;
        }
    }
    bool IsPending(const Widget* widget) const
    {
        return std::find(pending.begin(), pending.end(), widget) != pending.end();
    }

    void SetCursor(int kind) override { cursor = kind; }
    int GetCursor() override { return cursor; }
    int GetPauseCount() override { return pauseCount; }
    int GetWidth() override { return 1024; }
    int GetHeight() override { return 768; }
    void WriteLogLine(const std::wstring& text) override { log.push_back(text); }

    std::vector<Widget*> pending;
    int cursor = CURSOR_POINTER;
    int pauseCount = 0;
    std::vector<std::wstring> log;
};

// Names of the probes alive, to tell when a widget has really been freed.
inline std::set<std::string>& AliveProbes()
{
    static std::set<std::string> alive;
    return alive;
}

class Probe : public Widget
{
  public:
    Probe(std::string probeName, std::vector<std::string>* eventLog)
        : name(std::move(probeName)), log(eventLog)
    {
        AliveProbes().insert(name);
    }
    ~Probe() override { AliveProbes().erase(name); }

    void Record(const std::string& text)
    {
        if (log != nullptr)
            log->push_back(name + " " + text);
    }
    static std::string Xy(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

    void Update() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    void Draw(Graphics*) override
    {
        Record("draw");
        if (onDraw)
            onDraw();
    }
    void DrawOverlay(Graphics*, int priority) override { Record("overlay " + std::to_string(priority)); }
    void MouseEnter() override { Record("enter"); }
    void MouseLeave() override { Record("leave"); }
    void MouseMove(int mx, int my) override { Record("move " + Xy(mx, my)); }
    void MouseDown(int mx, int my, int button, int clicks) override
    {
        Record("down " + Xy(mx, my) + " b" + std::to_string(button) + " c" + std::to_string(clicks));
    }
    void MouseUp(int mx, int my, int button, int clicks) override
    {
        Record("up " + Xy(mx, my) + " b" + std::to_string(button) + " c" + std::to_string(clicks) +
               (isOver ? " over" : ""));
    }
    void MouseDrag(int mx, int my) override { Record("drag " + Xy(mx, my)); }
    void MouseWheel(int delta) override { Record("wheel " + std::to_string(delta)); }
    void KeyDown(int key) override
    {
        Record("keydown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Record("keyup " + std::to_string(key)); }
    void KeyChar(int ch) override { Record("char " + std::to_string(ch)); }
    void GotFocus() override
    {
        Widget::GotFocus();
        Record("gotfocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Record("lostfocus");
    }
    void AddedToManager(WidgetManager* m) override
    {
        Widget::AddedToManager(m);
        if (onAdded)
            onAdded();
    }

    std::string name;
    std::vector<std::string>* log;
    int updates = 0;
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    std::function<void()> onAdded;
};

// A widget manager over a 1024x768 game space with `Host` installed as the widget host; widgets
// left in the tree are freed at the end.
template <class Host> class ManagedWidgetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetWidgetHost(&host);
        manager = std::make_unique<WidgetManager>(&host);
        manager->SetMouseRects(Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 768});
    }
    void TearDown() override
    {
        manager.reset();
        host.DeleteWidgets();
        SetWidgetHost(nullptr);
    }

    Host host;
    std::unique_ptr<WidgetManager> manager;
};

class WidgetTreeTest : public ManagedWidgetTest<TestHost>
{
  protected:
    Probe* Add(WidgetContainer* parent, const std::string& name, float px, float py, int w, int h, int z = 0)
    {
        Probe* probe = new Probe(name, &events);
        probe->zOrder = z;
        probe->Resize(px, py, w, h);
        parent->AddWidget(probe);
        return probe;
    }
    // The names of a container's children, bottom first.
    static std::string Order(const WidgetContainer& c)
    {
        std::string out;
        for (const Widget* w : c.children)
            out += static_cast<const Probe*>(w)->name;
        return out;
    }
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::vector<std::string> events;
};

// The constant "opacity_threshold" for one test: the hit tests read it afresh, and once the test
// ends the constant and the value read from it are gone.
class ScopedOpacityThreshold
{
  public:
    explicit ScopedOpacityThreshold(int threshold)
    {
        IntegerConstants().Set(L"opacity_threshold", threshold);
        ForgetOpacityThreshold();
    }
    ~ScopedOpacityThreshold()
    {
        IntegerConstants().Erase(L"opacity_threshold");
        ForgetOpacityThreshold();
    }
    ScopedOpacityThreshold(const ScopedOpacityThreshold&) = delete;
    ScopedOpacityThreshold& operator=(const ScopedOpacityThreshold&) = delete;
};
