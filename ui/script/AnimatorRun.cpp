// The interpreter: the run loop, the condition rule, the dispatch order of the command words
// and the flow and wait words.
#include "ui/script/Animator.h"

#include "ui/script/NamedTables.h"
#include "ui/script/ScriptText.h"

bool Animator::RunScript(bool advance)
{
    if (runNesting >= kMaxRunNesting)
    {
        // Scripts that start each other without end: go on at the next update instead of
        // nesting deeper.
        if (advance)
            StepPast();
        ++runGeneration;
        waitMode = kWaitNextUpdate;
        return true;
    }
    struct Nesting
    {
        int& depth;
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(runNesting);

    // Every run has its own generation. A hook, action, listener or request that starts
    // another run of this Animator (or restarts or aborts it) changes the generation; this
    // run then returns at once instead of advancing over the state the other run left.
    const std::uint64_t generation = ++runGeneration;
    waitMode = kRunning;
    int budget = maxCommandsPerRun;
    for (;;)
    {
        if (advance)
            StepPast();
        advance = false;

        // Block ends: return to the enclosing list; a finished loop body starts its next pass.
        bool reenterLoop = false;
        while (!blocks.empty() && AtEnd(pc))
        {
            pc = blocks.back();
            blocks.pop_back();
            if (!loops.empty() && loops.back().depth == static_cast<int>(blocks.size()))
            {
                LoopRecord& loop = loops.back();
                if (loop.count == 0 || --loop.count != 0)
                {
                    pc = {loop.list, loop.index};
                    reenterLoop = true;
                    break;
                }
                loops.pop_back();
            }
        }
        if (reenterLoop)
        {
            advance = true;
            continue;
        }

        if (IsScriptDone())
        {
            waitMode = kRunning;
            ScriptEnded();
            return false;
        }
        if (--budget < 0)
        {
            waitMode = kWaitNextUpdate;
            return true;
        }

        const ConditionalElement& command = (*pc.list)[static_cast<std::size_t>(pc.index)];
        // A command whose condition fails is skipped together with its children.
        if ((!command.ifCondition.empty() && !IsTrue(command.ifCondition)) ||
            (!command.unlessCondition.empty() && IsTrue(command.unlessCondition)))
        {
            ++pc.index;
            continue;
        }

        Outcome outcome = HandleCustomCommand(command);
        if (generation != runGeneration)
            return true;
        if (outcome == Outcome::Unhandled)
        {
            outcome = RunWord(command);
            if (generation != runGeneration)
                return true;
        }
        switch (outcome)
        {
        case Outcome::Stop:
            return true;
        case Outcome::Jump:
            advance = false;
            break;
        case Outcome::Next:
        case Outcome::Unhandled: // a word nobody knows is skipped
            advance = true;
            break;
        }
    }
}

void Animator::StepPast()
{
    // The command at the program counter is done: go on after it, entering its children.
    if (AtEnd(pc))
        return;
    const ConditionalElement& done = (*pc.list)[static_cast<std::size_t>(pc.index)];
    if (!done.children.empty() && blocks.size() < kMaxBlockDepth)
    {
        blocks.push_back({pc.list, pc.index + 1});
        pc = {&done.children, 0};
    }
    else
    {
        ++pc.index;
    }
}

bool Animator::IsTrue(const std::wstring& text) const
{
    if (const std::wstring* value = FindVariable(text))
    {
        if (value->empty() || *value == L"false")
            return false;
        // Numbers are judged by their value ("-0.000000" is false, "0.5" true); other texts
        // are true unless they start with '0'.
        if (IsScriptNumberText(*value))
            return ScriptTextToDouble(*value) != 0.0;
        if ((*value)[0] != L'0')
            return true;
        return ScriptTextToDouble(*value) != 0.0;
    }
    return text == L"true" || text == L"1";
}

Animator::Outcome Animator::RunWord(const ConditionalElement& command)
{
    // 1. Words that act on the Animator itself, and the widget-making words.
    Outcome outcome = RunOwnWord(command);
    if (outcome == Outcome::Unhandled)
        outcome = RunBuildCommand(command);
    if (outcome != Outcome::Unhandled)
        return outcome;

    // 2, 3. A target named by "id": the command ends with its words.
    if (ScriptWidget* target = GetWidgetAttribute(L"id"))
        return RunTargetWord(command, target);

    // 4. A script button named by "button".
    if (TargetRecord* button = GetButtonAttribute(L"button"))
        return RunButtonWord(command, *button);

    // 5. Layers, flow and sound.
    outcome = RunLayerCommand(command);
    if (outcome == Outcome::Unhandled)
        outcome = RunFlowWord(command);
    if (outcome == Outcome::Unhandled)
        outcome = RunSoundCommand(command);
    if (outcome != Outcome::Unhandled)
        return outcome;

    // 6. Variable words: a command with "name" ends here even when it is none of them.
    if (HasAttribute(L"name"))
        return RunVariableWord(command);

    // 7. "signal", then widget words on the owner.
    outcome = RunNoticeWord(command);
    if (outcome == Outcome::Unhandled && !HasAttribute(L"id") && !HasAttribute(L"button"))
        outcome = RunOwnerCommand(command);
    return outcome;
}

Animator::Outcome Animator::RunOwnWord(const ConditionalElement& command)
{
    static const WordTable<Outcome(Animator&, const ConditionalElement&)> words = {
        {L"wait",
         [](Animator& a, const ConditionalElement&)
         {
             if (!a.AnyEffectRunning())
                 return Outcome::Next;
             a.waitMode = kWaitEffects;
             return Outcome::Stop;
         }},
        {L"wait-for-animations",
         [](Animator& a, const ConditionalElement&)
         {
             a.waitMode = kWaitChildren;
             return Outcome::Stop;
         }},
        {L"pause",
         [](Animator& a, const ConditionalElement&)
         {
             a.timer = a.GetAttributeFloat(L"time");
             if (!(a.timer > 0.0f))
                 return Outcome::Next;
             a.waitMode = kWaitTimer;
             return Outcome::Stop;
         }},
        {L"persist",
         [](Animator& a, const ConditionalElement&)
         {
             a.timer = 0.0f;
             a.waitMode = kWaitTimer;
             if (a.listener)
                 a.listener->AnimationPersist(a.GetWidgetId());
             return Outcome::Stop;
         }},
        {L"click",
         [](Animator& a, const ConditionalElement&)
         {
             a.timer = a.GetAttributeFloat(L"time");
             a.CaptureClicks(true);
             a.waitMode = kWaitClick;
             return Outcome::Stop;
         }},
        {L"notice-menu",
         [](Animator& a, const ConditionalElement&)
         {
             std::wstring text = a.GetAttribute(L"text");
             bool goOn = a.GetAttributeBoolOr(L"continue", false);
             bool unpause = a.GetAttributeBoolOr(L"unpause", true);
             if (ScriptWidget* open = a.noticeMenu)
             {
                 a.noticeMenu = nullptr;
                 a.dispatch.Unwatch(open);
                 open->RemoveSelf();
             }
             ScriptWidget* menu = a.OpenNoticeMenu(text);
             if (menu == nullptr)
                 return Outcome::Next; // nothing to wait for
             a.noticeMenu = menu;
             a.dispatch.Watch(menu);
             if (goOn)
                 return Outcome::Next;
             a.unpauseOnNotice = unpause;
             if (unpause)
                 if (PausableMenu* pauseMenu = a.GetPauseMenu())
                     a.savedPauseWhenInactive = pauseMenu->SetPauseWhenInactive(false);
             a.waitMode = kWaitNotice;
             return Outcome::Stop;
         }},
        {L"stop",
         [](Animator& a, const ConditionalElement&)
         {
             if (a.HasAttribute(L"id"))
                 return Outcome::Unhandled; // the target's "stop"
             a.FinishScript();
             return Outcome::Stop;
         }},
        {L"call",
         [](Animator& a, const ConditionalElement& command)
         {
             std::wstring name = a.GetAttribute(L"animation");
             for (const auto& [key, value] : command.attributes)
                 if (key != L"animation")
                     a.SetVariable(key, a.GetAttribute(key));
             if (a.blocks.size() >= kMaxBlockDepth)
                 return Outcome::Next;
             ++a.pc.index;
             a.blocks.push_back(a.pc);
             a.pc = {&AnimationTable::Lookup(name).commands, 0};
             return Outcome::Jump;
         }},
        {L"load-after",
         [](Animator& a, const ConditionalElement&)
         {
             a.CallAnimation(a.GetAttribute(L"animation"));
             return Outcome::Next;
         }},
        {L"define",
         [](Animator& a, const ConditionalElement& command)
         {
             for (const auto& [key, value] : command.attributes)
                 a.SetVariable(key, a.GetAttribute(key));
             return Outcome::Next;
         }},
    };
    return words.Run(command.word, *this, command);
}

Animator::Outcome Animator::RunTargetWord(const ConditionalElement& command, ScriptWidget* target)
{
    static const WordTable<Outcome(Animator&, const ConditionalElement&, ScriptWidget&)> words = {
        {L"stop",
         [](Animator&, const ConditionalElement&, ScriptWidget& target)
         {
             target.StopEffects();
             return Outcome::Next;
         }},
        {L"define-in",
         [](Animator& a, const ConditionalElement& command, ScriptWidget& target)
         {
             if (Animator* other = target.GetAnimator())
                 for (const auto& [key, value] : command.attributes)
                     if (key != L"id")
                         other->SetVariable(key, a.GetAttribute(key));
             return Outcome::Next;
         }},
        {L"wait-for",
         [](Animator& a, const ConditionalElement&, ScriptWidget& target)
         {
             if (!target.IsStillAnimating())
                 return Outcome::Next;
             a.waitedWidget = &target;
             a.waitedId = target.GetScriptWidgetId();
             a.waitMode = kWaitWidget;
             return Outcome::Stop;
         }},
        {L"wait-for-animation",
         [](Animator& a, const ConditionalElement&, ScriptWidget& target)
         {
             Animator* other = target.GetAnimator();
             if (other == nullptr || other->IsScriptDone())
                 return Outcome::Next;
             a.waitedAnimation = other;
             a.waitedId = target.GetScriptWidgetId();
             a.waitMode = kWaitAnimation;
             return Outcome::Stop;
         }},
    };
    // The widget side's effect and widget words first; a word nobody knows is skipped.
    Outcome outcome = RunTargetCommand(command, target);
    if (outcome == Outcome::Unhandled)
        outcome = words.Run(command.word, *this, command, *target);
    return outcome;
}

Animator::Outcome Animator::RunButtonWord(const ConditionalElement& command, TargetRecord& button)
{
    static const WordTable<Outcome(Animator&)> words = {
        {L"press",
         [](Animator& a)
         {
             a.timer = a.GetAttributeFloat(L"time");
             a.waitMode = kWaitPress;
             return Outcome::Stop;
         }},
        {L"depress",
         [](Animator& a)
         {
             a.timer = a.GetAttributeFloat(L"time");
             a.waitMode = kWaitDepress;
             return Outcome::Stop;
         }},
    };
    Outcome outcome = words.Run(command.word, *this);
    if (outcome == Outcome::Unhandled)
        outcome = RunButtonCommand(command, button);
    return outcome;
}

namespace
{
// Skips the command's children: the run goes on after it.
Animator::Outcome SkipChildren(Animator& a)
{
    ++a.pc.index;
    return Animator::Outcome::Jump;
}

// "break" and "continue": leave the blocks of the innermost loop's body; a break makes the
// current pass its last.
Animator::Outcome EndLoopPass(Animator& a, bool lastPass)
{
    if (a.loops.empty())
        return Animator::Outcome::Next;
    Animator::LoopRecord& loop = a.loops.back();
    while (!a.blocks.empty() && static_cast<int>(a.blocks.size()) > loop.depth + 1)
    {
        a.pc = a.blocks.back();
        a.blocks.pop_back();
    }
    a.pc.index = static_cast<int>(a.pc.list->size());
    if (lastPass)
        loop.count = 1;
    return Animator::Outcome::Jump;
}
} // namespace

Animator::Outcome Animator::RunFlowWord(const ConditionalElement& command)
{
    static const WordTable<Outcome(Animator&, const ConditionalElement&)> words = {
        {L"do",
         [](Animator& a, const ConditionalElement&)
         {
             std::wstring action = a.GetAttribute(L"action");
             std::wstring parameter = a.GetAttribute(L"parameter");
             int object = a.GetAttributeIntOr(L"object", 0);
             a.HandleAction(action, parameter, object);
             return Outcome::Next;
         }},
        {L"loop",
         [](Animator& a, const ConditionalElement& command)
         {
             bool hasCount = a.HasAttribute(L"count");
             int count = a.GetAttributeInt(L"count");
             // A loop of zero passes, or one without a body, is skipped; a bodiless loop would
             // leave a record that later block ends would take for their own.
             if ((hasCount && count == 0) || command.children.empty())
                 return SkipChildren(a);
             a.loops.push_back(
                 {a.pc.list, a.pc.index, hasCount ? count : 0, static_cast<int>(a.blocks.size())});
             return Outcome::Next;
         }},
        {L"break", [](Animator& a, const ConditionalElement&) { return EndLoopPass(a, true); }},
        {L"continue", [](Animator& a, const ConditionalElement&) { return EndLoopPass(a, false); }},
        {L"if", [](Animator& a, const ConditionalElement&)
         { return a.GetAttributeBool(L"cond") ? Outcome::Next : SkipChildren(a); }},
        {L"unless", [](Animator& a, const ConditionalElement&)
         { return a.GetAttributeBool(L"cond") ? SkipChildren(a) : Outcome::Next; }},
        {L"wait-for",
         [](Animator& a, const ConditionalElement&)
         {
             // Without a target: a sound or a voice.
             if (!a.HasAttribute(L"sound") && !a.HasAttribute(L"voice"))
                 return Outcome::Unhandled;
             return a.WaitForSound(!a.HasAttribute(L"sound"));
         }},
    };
    return words.Run(command.word, *this, command);
}

Animator::Outcome Animator::RunNoticeWord(const ConditionalElement& command)
{
    static const WordTable<Outcome(Animator&)> words = {
        {L"signal",
         [](Animator& a)
         {
             if (a.listener == nullptr)
                 return Outcome::Unhandled;
             std::wstring message = a.GetAttribute(L"message");
             bool stop = a.GetAttributeBool(L"stop");
             int id = a.GetWidgetId();
             if (message == L"complete")
                 a.listener->AnimationComplete(id);
             else
                 a.listener->AnimationMessage(id, message);
             return stop ? Outcome::Stop : Outcome::Next;
         }},
    };
    return words.Run(command.word, *this);
}

Animator::Outcome Animator::WaitForSound(bool voice)
{
    waitedSoundId = voice ? GetVoiceAttribute(L"voice") : GetSoundAttribute(L"sound");
    bool click = GetAttributeBoolOr(L"click", false);
    if (waitedSoundId >= 0)
    {
        if (click)
            CaptureClicks(true);
        waitMode = voice ? kWaitVoice : kWaitSound;
        return Outcome::Stop;
    }
    // The sound could not be provided: wait the fallback time instead.
    timer = static_cast<float>(GetAttributeIntOr(L"fallback", 500));
    if (!(timer > 0.0f))
        return Outcome::Next;
    if (click)
    {
        CaptureClicks(true);
        waitMode = kWaitClick;
    }
    else
    {
        waitMode = kWaitTimer;
    }
    return Outcome::Stop;
}
