// The interpreter: the run loop, the condition rule, the dispatch order of the command words
// and the flow and wait words.
#include "ui/Animator.h"

#include "ui/NamedTables.h"
#include "ui/ScriptText.h"

#include <unordered_map>

// Runs commands from the program counter until one waits or the script ends. It returns true while
// the script is still live (waiting, yielding or overtaken by another run) and false only after
// ScriptEnded has been called. When advance is true, the command at pc has already finished and is
// stepped past first.
bool Animator::RunScript(bool advance)
{
    if (runNesting >= kMaxRunNesting)
    {
        // Scripts that start each other without end: go on at the next update instead of
        // nesting deeper.
        if (advance)
            StepPast();
        // Bumping the generation makes any enclosing run of this Animator see a changed generation
        // at its next check and return, so only the deferred run goes on.
        ++runGeneration;
        waitMode = kWaitNextUpdate;
        return true;
    }
    // Keeps runNesting counted on every return path below, including the early returns after a
    // generation change.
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
    // The budget is taken before each command, including commands later skipped by their
    // condition. With maxCommandsPerRun of 3, three commands run and the fourth check (budget -1)
    // yields until the next update.
    int budget = maxCommandsPerRun;
    for (;;)
    {
        if (advance)
            StepPast();
        advance = false;

        // Block ends: return to the enclosing list; a finished loop body starts its next pass.
        bool reenterLoop = false;
        // Unwinding finished lists: each popped entry is the return point pushed by StepPast or
        // "call". A loop's record was made with depth equal to blocks.size() before its body was
        // entered, so it matches once the body's return point is popped.
        while (!blocks.empty() && AtEnd(pc))
        {
            pc = blocks.back();
            blocks.pop_back();
            if (!loops.empty() && loops.back().depth == static_cast<int>(blocks.size()))
            {
                LoopRecord& loop = loops.back();
                // A count of 0 means endless. Otherwise, with count 3, the first two passes
                // decrement it to 2 and 1 and re-enter; the third reaches 0 and drops the record,
                // so the body runs three times.
                if (loop.count == 0 || --loop.count != 0)
                {
                    // Pointing back at the loop command itself and advancing lets StepPast enter
                    // its children again for the next pass.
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
        // Yielding here leaves pc on the unrun command, so the next update runs it without
        // stepping past it.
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

        // Custom handlers get the first chance: 1 stops this run where it is, 2 means the command
        // is done, and any other value falls through to the built-in words. The generation is
        // checked first so that a run started inside the handler wins.
        int custom = HandleCustomCommand(command);
        if (generation != runGeneration)
            return true;
        if (custom == 1)
            return true;
        if (custom == 2)
        {
            advance = true;
            continue;
        }

        // Jump means the handler has already placed pc, so it must not be stepped past; Next and
        // Skipped both count the command as done.
        Step step = RunWord(command);
        if (generation != runGeneration)
            return true;
        switch (step)
        {
        case Step::Stop:
            return true;
        case Step::Jump:
            advance = false;
            break;
        case Step::Next:
        case Step::Skipped:
            advance = true;
            break;
        }
    }
}

// The return point pushed is the command after the parent, so that is where the children's list
// ends up. Past kMaxBlockDepth, children are not entered at all and the command is treated as
// childless.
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

// The text is first taken as a variable name. Only when no such variable exists is it judged as a
// literal, and then only "true" and "1" count as true; for example "yes" is false. A variable
// holding "abc" is true.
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

// The table is built once on first call. Unlisted words map to Word::Other, which no word
// comparison matches, so they reach only the handlers that take the command itself.
Animator::Word Animator::WordOf(const std::wstring& word)
{
    static const std::unordered_map<std::wstring, Word> words = {
        {L"abs", Word::Abs},
        {L"add", Word::Add},
        {L"and", Word::And},
        {L"append", Word::Append},
        {L"atan", Word::Atan},
        {L"break", Word::Break},
        {L"call", Word::Call},
        {L"clamp", Word::Clamp},
        {L"click", Word::Click},
        {L"continue", Word::Continue},
        {L"cos", Word::Cos},
        {L"define", Word::Define},
        {L"define-in", Word::DefineIn},
        {L"depress", Word::Depress},
        {L"dist", Word::Dist},
        {L"divide", Word::Divide},
        {L"do", Word::Do},
        {L"equal-to", Word::EqualTo},
        {L"format", Word::Format},
        {L"greater-than", Word::GreaterThan},
        {L"greater-than-or-equal-to", Word::GreaterThanOrEqualTo},
        {L"if", Word::If},
        {L"int", Word::Int},
        {L"less-than", Word::LessThan},
        {L"less-than-or-equal-to", Word::LessThanOrEqualTo},
        {L"load-after", Word::LoadAfter},
        {L"lookup", Word::Lookup},
        {L"loop", Word::Loop},
        {L"mod", Word::Mod},
        {L"multiply", Word::Multiply},
        {L"not", Word::Not},
        {L"not-equal-to", Word::NotEqualTo},
        {L"notice-menu", Word::NoticeMenu},
        {L"or", Word::Or},
        {L"pause", Word::Pause},
        {L"persist", Word::Persist},
        {L"press", Word::Press},
        {L"rand", Word::Rand},
        {L"randint", Word::Randint},
        {L"signal", Word::Signal},
        {L"sin", Word::Sin},
        {L"sqrt", Word::Sqrt},
        {L"stop", Word::Stop},
        {L"str-equal-to", Word::StrEqualTo},
        {L"str-greater-than", Word::StrGreaterThan},
        {L"str-greater-than-or-equal-to", Word::StrGreaterThanOrEqualTo},
        {L"str-less-than", Word::StrLessThan},
        {L"str-less-than-or-equal-to", Word::StrLessThanOrEqualTo},
        {L"str-not-equal-to", Word::StrNotEqualTo},
        {L"strlen", Word::Strlen},
        {L"substring", Word::Substring},
        {L"subtract", Word::Subtract},
        {L"tan", Word::Tan},
        {L"undefine", Word::Undefine},
        {L"unless", Word::Unless},
        {L"wait", Word::Wait},
        {L"wait-for", Word::WaitFor},
        {L"wait-for-animation", Word::WaitForAnimation},
        {L"wait-for-animations", Word::WaitForAnimations},
        {L"xor", Word::Xor},
    };
    auto it = words.find(word);
    return it == words.end() ? Word::Other : it->second;
}

// Callers test for Outcome::Unhandled before converting, so every other outcome but Stop means the
// command is done.
Animator::Step Animator::FromOutcome(Outcome outcome)
{
    return outcome == Outcome::Stop ? Step::Stop : Step::Next;
}

// Dispatch order decides which meaning a word gets, and the first stage that claims it wins. For
// example, "stop" with an "id" naming a widget stops that widget's effects instead of the script.
// An "id" naming no known widget falls through the later stages and, lacking an owner stage, ends
// as Skipped.
Animator::Step Animator::RunWord(const ConditionalElement& command)
{
    const Word code = WordOf(command.word);

    // 1. Words that act on the Animator itself.
    bool handled = false;
    Step step = RunOwnWord(command, code, handled);
    if (handled)
        return step;

    // 2, 3. A target named by "id".
    if (ScriptWidget* target = GetWidgetAttribute(L"id"))
        return RunTargetWord(command, code, target);

    // 4. A script button named by "button".
    if (TargetRecord* button = GetButtonAttribute(L"button"))
        return RunButtonWord(command, code, *button);

    // 5. Layers, flow and sound.
    Outcome layer = RunLayerCommand(command);
    if (layer != Outcome::Unhandled)
        return FromOutcome(layer);
    step = RunFlowWord(command, code, handled);
    if (handled)
        return step;
    // "wait-for" with a sound or voice waits on audio; the voice form is chosen only when there is
    // no "sound" attribute.
    if (code == Word::WaitFor && (HasAttribute(L"sound") || HasAttribute(L"voice")))
        return WaitForSound(!HasAttribute(L"sound"));
    Outcome sound = RunSoundCommand(command);
    if (sound != Outcome::Unhandled)
        return FromOutcome(sound);

    // 6. Variable words.
    if (HasAttribute(L"name"))
        return RunVariableWord(code);

    // 7. "signal", then widget words on the owner.
    if (code == Word::Signal && listener)
    {
        // The message "complete" is sent as AnimationComplete, and any other text as
        // AnimationMessage. "stop" only ends this run after notifying; it does not finish the
        // script.
        std::wstring message = GetAttribute(L"message");
        bool stop = GetAttributeBool(L"stop");
        int id = GetWidgetId();
        if (message == L"complete")
            listener->AnimationComplete(id);
        else
            listener->AnimationMessage(id, message);
        return stop ? Step::Stop : Step::Next;
    }
    // Owner commands apply only when no target was named, so a misspelt "id" or "button" is never
    // redirected at the owner.
    if (!HasAttribute(L"id") && !HasAttribute(L"button"))
    {
        Outcome owner = RunOwnerCommand(command);
        if (owner != Outcome::Unhandled)
            return FromOutcome(owner);
    }
    return Step::Skipped;
}

// handled starts out true and is cleared only at the end, so every branch that returns early has
// claimed the word.
Animator::Step Animator::RunOwnWord(const ConditionalElement& command, Word code, bool& handled)
{
    handled = true;
    // When no effect is running, "wait" costs nothing and the script goes straight on.
    if (code == Word::Wait)
    {
        if (!AnyEffectRunning())
            return Step::Next;
        waitMode = kWaitEffects;
        return Step::Stop;
    }
    if (code == Word::WaitForAnimations)
    {
        waitMode = kWaitChildren;
        return Step::Stop;
    }
    if (code == Word::Pause)
    {
        timer = GetAttributeFloat(L"time");
        // Written as a negated comparison so that a zero, negative or non-numeric (NaN) time
        // continues at once instead of waiting.
        if (!(timer > 0.0f))
            return Step::Next;
        waitMode = kWaitTimer;
        return Step::Stop;
    }
    // Tells the listener, then stops the run in timer mode with the timer at zero.
    if (code == Word::Persist)
    {
        timer = 0.0f;
        waitMode = kWaitTimer;
        if (listener)
            listener->AnimationPersist(GetWidgetId());
        return Step::Stop;
    }
    // Clicks are captured before the wait mode is set; "time" goes into the timer alongside the
    // click wait.
    if (code == Word::Click)
    {
        timer = GetAttributeFloat(L"time");
        CaptureClicks(true);
        waitMode = kWaitClick;
        return Step::Stop;
    }
    if (code == Word::NoticeMenu)
    {
        std::wstring text = GetAttribute(L"text");
        bool goOn = GetAttributeBoolOr(L"continue", false);
        bool unpause = GetAttributeBoolOr(L"unpause", true);
        // A notice menu still open from an earlier command is closed first. It is unwatched before
        // its RemoveSelf so that its removal is not reported as a watched event.
        if (ScriptWidget* open = noticeMenu)
        {
            noticeMenu = nullptr;
            dispatch.Unwatch(open);
            open->RemoveSelf();
        }
        ScriptWidget* menu = OpenNoticeMenu(text);
        if (menu == nullptr)
            return Step::Next; // nothing to wait for
        noticeMenu = menu;
        dispatch.Watch(menu);
        // With continue="true", the script runs on without waiting and leaves the pause rule
        // untouched.
        if (goOn)
            return Step::Next;
        // With unpause (true by default), the menu's previous pause-when-inactive setting is saved
        // in savedPauseWhenInactive while the notice is waited on; without a pause menu nothing is
        // saved.
        unpauseOnNotice = unpause;
        if (unpause)
            if (PausableMenu* pauseMenu = GetPauseMenu())
                savedPauseWhenInactive = pauseMenu->SetPauseWhenInactive(false);
        waitMode = kWaitNotice;
        return Step::Stop;
    }
    // Only an id-less "stop" finishes the script; with an "id" the word reaches RunTargetWord
    // instead.
    if (code == Word::Stop && !HasAttribute(L"id"))
    {
        FinishScript();
        return Step::Stop;
    }
    // Build words are tried before "call", "load-after" and "define", so they take precedence over
    // them.
    Outcome build = RunBuildCommand(command);
    if (build != Outcome::Unhandled)
        return FromOutcome(build);
    // Every attribute except "animation" becomes a variable of this Animator, with its value
    // substituted, before the jump. Callee and caller therefore share one set of variables. The
    // return point is the command after the call. When the block stack is full, the call is
    // skipped but the variables stay set.
    if (code == Word::Call)
    {
        std::wstring name = GetAttribute(L"animation");
        for (const auto& [key, value] : command.attributes)
            if (key != L"animation")
                SetVariable(key, GetAttribute(key));
        if (blocks.size() >= kMaxBlockDepth)
            return Step::Next;
        ++pc.index;
        blocks.push_back(pc);
        // The callee list starts at index 0 and returns Jump so it is not stepped past. An empty
        // callee list is at its end at once and unwinds straight back to the return point.
        pc = {&AnimationTable::Lookup(name).commands, 0};
        return Step::Jump;
    }
    if (code == Word::LoadAfter)
    {
        CallAnimation(GetAttribute(L"animation"));
        return Step::Next;
    }
    // Each attribute is stored under its own key, with its value substituted through existing
    // variables.
    if (code == Word::Define)
    {
        for (const auto& [key, value] : command.attributes)
            SetVariable(key, GetAttribute(key));
        return Step::Next;
    }
    handled = false;
    return Step::Skipped;
}

// The widget side (RunTargetCommand) sees the command first. Only words it leaves unhandled are
// interpreted here.
Animator::Step Animator::RunTargetWord(const ConditionalElement& command, Word code, ScriptWidget* target)
{
    Outcome effect = RunTargetCommand(command, target);
    if (effect != Outcome::Unhandled)
        return FromOutcome(effect);
    if (code == Word::Stop)
    {
        target->StopEffects();
        return Step::Next;
    }
    // Copies every attribute but "id" into the target's own variables. A target without an
    // Animator ignores the word.
    if (code == Word::DefineIn)
    {
        if (Animator* other = target->GetAnimator())
            for (const auto& [key, value] : command.attributes)
                if (key != L"id")
                    other->SetVariable(key, GetAttribute(key));
        return Step::Next;
    }
    // Both the widget pointer and its script id are kept, so the wait can be matched by either. A
    // target already idle costs no wait.
    if (code == Word::WaitFor)
    {
        if (!target->IsStillAnimating())
            return Step::Next;
        waitedWidget = target;
        waitedId = target->GetScriptWidgetId();
        waitMode = kWaitWidget;
        return Step::Stop;
    }
    if (code == Word::WaitForAnimation)
    {
        Animator* other = target->GetAnimator();
        if (other == nullptr || other->IsScriptDone())
            return Step::Next;
        waitedAnimation = other;
        waitedId = target->GetScriptWidgetId();
        waitMode = kWaitAnimation;
        return Step::Stop;
    }
    return Step::Next; // other widget words on a target are the widget side's
}

// "press" and "depress" wait with their time in the timer. Any other button word goes to
// RunButtonCommand, and an unhandled one still counts as done (Next), never Skipped.
Animator::Step Animator::RunButtonWord(const ConditionalElement& command, Word code, TargetRecord& button)
{
    if (code == Word::Press || code == Word::Depress)
    {
        timer = GetAttributeFloat(L"time");
        waitMode = code == Word::Press ? kWaitPress : kWaitDepress;
        return Step::Stop;
    }
    Outcome outcome = RunButtonCommand(command, button);
    return outcome == Outcome::Unhandled ? Step::Next : FromOutcome(outcome);
}

Animator::Step Animator::RunFlowWord(const ConditionalElement& command, Word code, bool& handled)
{
    handled = true;
    // "object" defaults to 0; the action runs and the script continues at once.
    if (code == Word::Do)
    {
        std::wstring action = GetAttribute(L"action");
        std::wstring parameter = GetAttribute(L"parameter");
        int object = GetAttributeIntOr(L"object", 0);
        HandleAction(action, parameter, object);
        return Step::Next;
    }
    if (code == Word::Loop)
    {
        // A missing count is stored as 0, which the block-end code treats as endless. For example,
        // count="2" stores 2, and depth is the block depth before the body is entered. Next then
        // lets StepPast enter the body.
        bool hasCount = HasAttribute(L"count");
        int count = GetAttributeInt(L"count");
        // A loop of zero passes, or one without a body, is skipped; a bodiless loop would
        // leave a record that later block ends would take for their own.
        if ((hasCount && count == 0) || command.children.empty())
        {
            ++pc.index;
            return Step::Jump;
        }
        loops.push_back({pc.list, pc.index, hasCount ? count : 0, static_cast<int>(blocks.size())});
        return Step::Next;
    }
    // Outside any loop both words do nothing. Inside, return points are popped down to the
    // innermost loop's body list, including frames pushed by "call" inside the body. pc is then
    // put at the body's end so the next block-end pass treats the body as finished.
    if (code == Word::Break || code == Word::Continue)
    {
        if (loops.empty())
            return Step::Next;
        LoopRecord& loop = loops.back();
        while (!blocks.empty() && static_cast<int>(blocks.size()) > loop.depth + 1)
        {
            pc = blocks.back();
            blocks.pop_back();
        }
        pc.index = static_cast<int>(pc.list->size());
        // Setting the count to 1 makes the next decrement reach 0 and drop the record, even for an
        // endless loop. "continue" leaves the count, so the loop re-enters.
        if (code == Word::Break)
            loop.count = 1;
        return Step::Jump;
    }
    if (code == Word::If || code == Word::Unless)
    {
        bool cond = GetAttributeBool(L"cond");
        // A failed "if" (or a true "unless") skips the children by moving past the command and
        // jumping. Otherwise Next enters them.
        if (cond != (code == Word::If))
        {
            ++pc.index;
            return Step::Jump;
        }
        return Step::Next;
    }
    handled = false;
    return Step::Skipped;
}

// A sound or voice id of zero or more is waited on directly, with clicks captured when
// click="true".
Animator::Step Animator::WaitForSound(bool voice)
{
    waitedSoundId = voice ? GetVoiceAttribute(L"voice") : GetSoundAttribute(L"sound");
    bool click = GetAttributeBoolOr(L"click", false);
    if (waitedSoundId >= 0)
    {
        if (click)
            CaptureClicks(true);
        waitMode = voice ? kWaitVoice : kWaitSound;
        return Step::Stop;
    }
    // The sound could not be provided: wait the fallback time instead.
    timer = static_cast<float>(GetAttributeIntOr(L"fallback", 500));
    // When the sound is not available, the "fallback" attribute (500 when absent) becomes the
    // timer. A zero or negative fallback continues at once, and with click="true" the wait becomes
    // a click wait bounded by that timer.
    if (!(timer > 0.0f))
        return Step::Next;
    if (click)
    {
        CaptureClicks(true);
        waitMode = kWaitClick;
    }
    else
    {
        waitMode = kWaitTimer;
    }
    return Step::Stop;
}
