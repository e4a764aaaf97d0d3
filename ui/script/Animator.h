#pragma once
// The script runner that every animated widget carries. It holds the script being run, a
// program counter over its command lists, the stack of open blocks, the loop records, the wait
// mode with its timer, the script's variables, the widgets and buttons that the script created
// and the links to its listener. RunScript executes commands until one of them waits; the
// per-frame update and the dispatch (clicks, buttons, removals) decide when a wait is over.
//
// The owning widget answers the widget-facing operations (IsInManager, GetWidgetId, ...); the
// widget-building, effect and sound words plug in through the command hooks below, which are
// offered the commands in the interpreter's dispatch order.
//
// Script time counts update ticks: UpdateAnimator receives the ticks the frame covers, and
// "time" and "fallback" are in ticks. The records run must outlive the run (the animation
// table keeps its records for the life of the program). The owning widget drops the click
// capture (SetClickCapture (false)) before the Animator is destroyed.
#include "framework/core/AnimationList.h"
#include "ui/script/ScriptInterfaces.h"
#include "ui/widgets/ButtonListener.h"
#include "ui/widgets/ClickListener.h"
#include "ui/widgets/EasingCurve.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class Image;
class Font;

using CommandList = std::vector<ConditionalElement>;

// One script-created button and what it launches.
struct TargetRecord
{
    enum Kind
    {
        None = 0,
        Launch = 1, // start the target script
        Call = 2,   // run the target script as a subroutine
        Action = 3  // hand the target name to HandleAction
    };
    ScriptWidget* button = nullptr;
    std::wstring name;      // the "button" attribute
    std::wstring hover;     // script restarted when the pointer enters
    std::wstring leave;     // script restarted when it leaves
    std::wstring target;    // the "launch", "call" or "action" value
    std::wstring parameter; // "parameter"
    bool actOnDepress = false;
    int object = 0;
    int kind = None;
};

// The Animator's listener part: removal notices of watched widgets, clicks while the Animator
// captures them, and the events of the buttons its script made.
class AnimatorDispatch : public ClickListener, public ButtonListener, public RemovalWatcher
{
  public:
    explicit AnimatorDispatch(Animator* animator) : animator(animator) {}
    ~AnimatorDispatch() override;
    AnimatorDispatch(const AnimatorDispatch&) = delete;
    AnimatorDispatch& operator=(const AnimatorDispatch&) = delete;

    // A watched widget was removed.
    void OnRemoval(int widgetId) override;
    // The widget manager's notices around its mouse-down handling.
    void MouseDownBefore(int clickCount) override;
    void MouseDownAfter(int clickCount) override;
    // Button events, by the button's widget id.
    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonEnter(int id);
    void ButtonLeave(int id);
    void ButtonMouseEnter(int id) override { ButtonEnter(id); }
    void ButtonMouseLeave(int id) override { ButtonLeave(id); }

    // Starts or stops watching a widget's removal (also tells the widget).
    void Watch(ScriptWidget* widget);
    void Unwatch(ScriptWidget* widget);
    // The widget is going away on its own: forget it without calling it.
    void Forget(ScriptWidget* widget) override { watched.erase(widget); }

    bool clickArmed = false;

  private:
    Animator* animator;
    std::set<ScriptWidget*> watched;
};

class Animator : public CurveParameters
{
  public:
    // The interpreter's own wait modes; game code uses its own codes from 12 up.
    enum WaitMode
    {
        kRunning = 0,
        kWaitTimer = 1,
        kWaitEffects = 2,
        kWaitWidget = 3,
        kWaitAnimation = 4,
        kWaitChildren = 5,
        kWaitSound = 6,
        kWaitVoice = 7,
        kWaitClick = 8,
        kWaitPress = 9,
        kWaitDepress = 10,
        kWaitNotice = 11,
        // The run used up its command budget: the next update goes on at the same command.
        kWaitNextUpdate = 100,
    };

    // At most this many commands run in one RunScript, so that a loop without a wait cannot
    // hang the main thread; the rest runs on the following updates. (Lowered by the fuzz
    // target, which runs many scripts.)
    static inline int maxCommandsPerRun = 10000;
    // Calls nest at most this deep; a deeper "call" is skipped.
    static constexpr std::size_t kMaxBlockDepth = 1024;
    // Runs started from within runs (actions, hooks and listeners that start scripts) nest at
    // most this deep; a deeper one goes on at the next update instead.
    static constexpr int kMaxRunNesting = 32;

    struct Position
    {
        const CommandList* list = nullptr;
        int index = 0;
    };
    struct LoopRecord
    {
        const CommandList* list = nullptr;
        int index = 0;
        int count = 0; // remaining passes; 0 = without end
        int depth = 0; // the block depth at which the body ends
    };

    Animator();
    virtual ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // --- starting and stopping scripts ---
    virtual bool StartScript(const AnimationRecord& record);
    virtual bool StartAnimation(const std::wstring& name);
    virtual bool CallScript(const AnimationRecord& record);
    virtual bool CallAnimation(const std::wstring& name);
    virtual bool RestartScript(const AnimationRecord& record);
    virtual bool RestartAnimation(const std::wstring& name);
    virtual bool RestartIfRunning(const std::wstring& name);
    virtual bool ReplayScript();
    virtual void RemoveScriptWidgets(bool clearVariables);
    virtual void FinishScript();
    virtual void AbortScript();

    // What running a command did, and so how the run goes on. Every part of the dispatch answers
    // with it: the custom-command hook, the command hooks below and the interpreter's own words.
    enum class Outcome
    {
        Unhandled, // not this part's word: the next part in the dispatch order is offered it
        Next,      // done, go on with the next command (entering its children)
        Jump,      // the program counter was set: go on there
        Stop       // stop the run (RunScript returns true)
    };

    // A family of script words: each row pairs a word with the function that runs it, so adding
    // a word is one row. A captureless lambda written in a member of the class can reach its
    // private members. Run answers Unhandled for a word the family does not hold; a family whose
    // functions return nothing always goes on with the next command.
    template <typename Signature> class WordTable;
    template <typename Result, typename... Args> class WordTable<Result(Args...)>
    {
      public:
        using Function = Result (*)(Args...);
        WordTable(std::initializer_list<std::pair<const std::wstring, Function>> rows) : rows(rows) {}
        Outcome Run(const std::wstring& word, Args... args) const
        {
            auto row = rows.find(word);
            if (row == rows.end())
                return Outcome::Unhandled;
            if constexpr (std::is_void_v<Result>)
            {
                row->second(args...);
                return Outcome::Next;
            }
            else
            {
                return row->second(args...);
            }
        }

      private:
        std::unordered_map<std::wstring, Function> rows;
    };

    // --- hooks ---
    // Offered every command first; Unhandled lets the interpreter run it.
    virtual Outcome HandleCustomCommand(const ConditionalElement& command);
    virtual void ScriptEnded() {}
    // Called when a started or queued script has no commands; its result is the start's result.
    virtual bool ScriptEmpty() { return false; }
    virtual bool AnyEffectRunning();

    // --- the owning widget's side ---
    virtual bool IsInManager() = 0;
    virtual Animator* GetParentAnimator() = 0;
    virtual int GetWidgetId() = 0;
    // Registers (true) or unregisters the dispatch as the widget manager's click listener.
    virtual void SetClickCapture(bool on) = 0;
    virtual PausableMenu* GetPauseMenu() = 0;
    // Builds and shows the notice menu for the key prefix; returns it, or null when no menu
    // could be shown (the script then goes on).
    virtual ScriptWidget* OpenNoticeMenu(const std::wstring& textKey)
    {
        (void)textKey;
        return nullptr;
    }
    // Adds a script-created widget to the current layer.
    virtual void AddToOwner(ScriptWidget* widget) { (void)widget; }
    virtual int ButtonAdded(TargetRecord& record)
    {
        (void)record;
        return 0;
    }
    virtual void PerformRequest(const TargetRecord& record);
    // Actions bubble up to the parent's Animator until a class answers them.
    virtual void HandleAction(const std::wstring& action, const std::wstring& parameter, int object);

    // --- command hooks, in the dispatch order; each returns Unhandled or how to go on ---
    // Widget-creating words tried with the Animator's own words ("add", "add-rect", "play",
    // "overlay").
    virtual Outcome RunBuildCommand(const ConditionalElement& command)
    {
        (void)command;
        return Outcome::Unhandled;
    }
    // Effect and widget words on the widget named by "id".
    virtual Outcome RunTargetCommand(const ConditionalElement& command, ScriptWidget* target)
    {
        (void)command;
        (void)target;
        return Outcome::Unhandled;
    }
    // Words on the script button named by "button" (after "press" and "depress").
    virtual Outcome RunButtonCommand(const ConditionalElement& command, TargetRecord& button)
    {
        (void)command;
        (void)button;
        return Outcome::Unhandled;
    }
    // Layer, arrangement and analysis words without a target (before the flow words).
    virtual Outcome RunLayerCommand(const ConditionalElement& command)
    {
        (void)command;
        return Outcome::Unhandled;
    }
    // Sound and music words (after the flow words).
    virtual Outcome RunSoundCommand(const ConditionalElement& command)
    {
        (void)command;
        return Outcome::Unhandled;
    }
    // Widget words without "id" and "button": they act on the owner.
    virtual Outcome RunOwnerCommand(const ConditionalElement& command)
    {
        (void)command;
        return Outcome::Unhandled;
    }

    // --- running ---
    // Executes commands until one waits. With advance, the command at the program counter is
    // done and execution continues after it. True when the run stopped at a wait or was
    // stopped; false when the script ended.
    bool RunScript(bool advance);
    // Per-frame update with the frame time in update ticks.
    void UpdateAnimator(float t);
    bool IsScriptDone() const;
    // Done, or persisting ("persist" waits with timer 0).
    bool IsDone() const;

    // --- widgets and buttons ---
    void AddNamedWidget(const std::wstring& name, ScriptWidget* widget);
    // Registers the owning widget under "self" (not a child: never removed by the script).
    void RegisterSelf(ScriptWidget* widget);
    void AddScriptButton(const TargetRecord& record);
    void AddRunningChild(int widgetId) { runningChildren.insert(widgetId); }
    // A child animation reported its end.
    void ChildAnimationDone(int widgetId);

    // --- events (from the dispatch) ---
    void HandleRemoval(int widgetId);
    void HandleClick();
    void HandleButtonPress(int id);
    void HandleButtonDepress(int id);
    void HandleButtonEnter(int id);
    void HandleButtonLeave(int id);

    // --- attributes of the current command ---
    const ConditionalElement& CurrentCommand() const;
    bool HasAttribute(const std::wstring& key) const;
    const std::wstring& FindAttribute(const std::wstring& key) const;
    const std::wstring& GetAttribute(const std::wstring& key) const;
    std::wstring GetAttributeOr(const std::wstring& key, const std::wstring& fallback) const;
    int GetAttributeInt(const std::wstring& key) const;
    int GetAttributeIntOr(const std::wstring& key, int fallback) const override;
    float GetAttributeFloat(const std::wstring& key) const;
    float GetAttributeFloatOr(const std::wstring& key, float fallback) const override;
    bool GetAttributeBool(const std::wstring& key) const;
    bool GetAttributeBoolOr(const std::wstring& key, bool fallback) const;
    Image* GetAttributeImage(const std::wstring& key) const;
    int GetSoundAttribute(const std::wstring& key) const;
    int GetMusicAttribute(const std::wstring& key) const;
    int GetVoiceAttribute(const std::wstring& key) const;
    Font* GetFontAttribute(const std::wstring& key) const;
    ScriptWidget* GetWidgetAttribute(const std::wstring& key) const;
    TargetRecord* GetButtonAttribute(const std::wstring& key);
    // The truth of a condition or bool text.
    bool IsTrue(const std::wstring& text) const;
    // The easing curve named `name`, with parameters from the current command.
    std::unique_ptr<EasingCurve> MakeEasingCurve(const std::wstring& name);

    // --- variables ---
    void SetVariable(const std::wstring& name, const std::wstring& text);
    void SetVariableInt(const std::wstring& name, int value);
    void SetVariableFloat(const std::wstring& name, float value);
    void SetVariableDouble(const std::wstring& name, double value);
    const std::wstring* FindVariable(const std::wstring& name) const;

    // --- state (read by the owning widget, game hooks and tests) ---
    AnimationListener* listener = nullptr;
    std::map<std::wstring, ScriptWidget*> namedWidgets;
    struct NamedEntry
    {
        ScriptWidget* widget = nullptr;
        std::wstring name;
    };
    std::map<int, NamedEntry> widgetsById;
    std::map<std::wstring, TargetRecord> namedButtons;
    std::map<int, TargetRecord> buttonsById;
    std::vector<LoopRecord> loops;
    float timer = 0.0f;
    int lastButtonId = -1;
    int waitMode = kRunning;
    const AnimationRecord* script = nullptr;
    Position pc;
    std::vector<Position> blocks;
    std::multiset<int> runningChildren;
    std::map<int, int> soundLoops;
    AnimatorDispatch dispatch;
    ScriptWidget* noticeMenu = nullptr;
    bool unpauseOnNotice = false;
    bool savedPauseWhenInactive = false;
    ScriptWidget* waitedWidget = nullptr;
    Animator* waitedAnimation = nullptr;
    int waitedId = -1;
    int waitedSoundId = -1;
    bool clickCapture = false;
    std::map<std::wstring, std::wstring> variables;

  protected:
    // The Animator forgot a widget (it was removed, or the script's widgets were cleared): the
    // widget side drops its own references to it.
    virtual void WidgetForgotten(ScriptWidget* widget) { (void)widget; }
    // Turns the click capture on or off; turning it on disarms the dispatch, so that only a
    // mouse-down that begins after this counts.
    void CaptureClicks(bool on);

  private:
    // The interpreter's own word families, in the dispatch order of RunWord.
    Outcome RunWord(const ConditionalElement& command);
    Outcome RunOwnWord(const ConditionalElement& command);
    Outcome RunTargetWord(const ConditionalElement& command, ScriptWidget* target);
    Outcome RunButtonWord(const ConditionalElement& command, TargetRecord& button);
    Outcome RunFlowWord(const ConditionalElement& command);
    Outcome RunVariableWord(const ConditionalElement& command);
    Outcome RunNoticeWord(const ConditionalElement& command);
    Outcome WaitForSound(bool voice);
    void Resume();
    void StepPast();
    void SetClickedVariable(int value);
    bool AtEnd(const Position& position) const;
    void EraseWidget(int widgetId);
    void EraseButton(int widgetId);

    std::uint64_t runGeneration = 0;
    int runNesting = 0;
    bool removingScriptWidgets = false;
};
