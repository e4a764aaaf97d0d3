#pragma once
// The minigame tests' stage: the demo content's scripts, constants and minigame definitions, a
// widget manager with the test host, the seeded generator, a player who has seen every tutorial,
// and a host screen that stands where the game's minigame screen will: it keeps the goal row,
// publishes the clock for "get-timer" and records how the game ended.
#include "framework/app/Constants.h"
#include "framework/core/AnimationStats.h"
#include "framework/core/Random.h"
#include "game/data/MinigameData.h"
#include "game/data/MinigameStats.h"
#include "game/data/Profile.h"
#include "game/screens/Minigame.h"
#include "game/screens/MinigameFactory.h"
#include "game/screens/MinigameOwner.h"
#include "tests/support/TestPaths.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/script/AnimationWidget.h"

#include <filesystem>
#include <string>
#include <vector>

class MinigameHost : public AnimationWidget, public MinigameOwner
{
  public:
    MinigameHost() : AnimationWidget(L"", 0, 0, false) {}
    void Finish(bool won) override { ends.push_back(won ? "won" : "lost"); }
    void Replay() override { ends.push_back("replay"); }
    Outcome HandleCustomCommand(const ConditionalElement& command) override
    {
        if (command.word == L"get-timer")
        {
            SetVariable(FindAttribute(L"name"), minigame ? minigame->PublishTimer() : std::wstring());
            return Outcome::Next;
        }
        if (command.word == L"add-goals")
        {
            PlaceGoals(GetAttributeInt(L"center-x"), GetAttributeInt(L"dx"), GetAttributeInt(L"y"),
                       GetAttributeInt(L"count-x"), GetAttributeInt(L"count-y"));
            return Outcome::Next;
        }
        return Outcome::Unhandled;
    }
    std::vector<std::string> ends;

  protected:
    WidgetContainer& GoalRow() override { return *this; }
};

// Reads the demo content's data files from the build's loose tree.
inline void LoadDemoMinigameData()
{
    std::filesystem::current_path(sunny::test::BinaryDir() / "demo");
    AnimationStats animations(false);
    Constants constants;
    MinigameStats minigames;
}

// One element of a test definition.
struct Element
{
    std::wstring word;
    std::map<std::wstring, std::wstring> attributes;
    std::vector<Element> children = {};
};

inline ConditionalElement MakeElement(const Element& e)
{
    ConditionalElement out = MakeConditionalElement(e.word, e.attributes);
    for (const Element& child : e.children)
        out.children.push_back(MakeElement(child));
    return out;
}

// Registers a test definition (the "minigame" record first) under `name`.
inline void DefineMinigame(const std::wstring& name, const std::vector<Element>& elements)
{
    MinigameDef& def = MinigameTable[name];
    def = MinigameDef{};
    def.name = name;
    for (const Element& e : elements)
        def.commands.push_back(MakeElement(e));
}

class MinigameTest : public ManagedWidgetTest<TestHost>
{
  protected:
    static constexpr uint32_t kSeed = 2024;

    void SetUp() override
    {
        ManagedWidgetTest<TestHost>::SetUp();
        LoadDemoMinigameData();
        SeedRandom(kSeed);
        player.name = L"tester";
        for (const wchar_t* type : {L"catch", L"match", L"slots"})
            player.tutorials.insert(std::wstring(type) + L"_tutorial");
        MakeCurrentProfile(player);
        screen = new MinigameHost();
        manager->AddWidget(screen);
    }
    void TearDown() override
    {
        ManagedWidgetTest<TestHost>::TearDown();
        ClearCurrentProfile();
    }

    template <class T = Minigame> T* Start(const std::wstring& name)
    {
        Minigame* game = MakeMinigame(name, *screen);
        if (game != nullptr)
            screen->AddWidget(game);
        return dynamic_cast<T*>(game);
    }
    // One update tick and one frame of one tick.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            manager->UpdateFrame();
            manager->UpdateFrameF(1.0f);
            host.DeleteWidgets();
        }
    }
    // Ticks until the game plays (through the intro); the ticks it took.
    int TickUntilPlaying(Minigame& game, int limit = 2000)
    {
        int ticks = 0;
        while (game.state != Minigame::kPlaying && ticks < limit)
        {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    template <class T> std::vector<T*> ChildrenOf(WidgetContainer& parent)
    {
        std::vector<T*> out;
        for (Widget* child : parent.children)
            if (auto* t = dynamic_cast<T*>(child))
                out.push_back(t);
        return out;
    }

    Profile player;
    MinigameHost* screen = nullptr;
};
