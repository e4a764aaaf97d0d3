#pragma once
// The common core of the bonus games that expansions unlock (catch, match and slots): built from
// a minigame definition of minigames.xml, whose elements after the "minigame" record are script
// commands for the subclasses. The base runs the shared flow: an optional tutorial overlay
// ("<type>_tutorial", shown until the profile has seen it), the intro overlay, a countdown in
// whole seconds, time bonuses, bombs and penalties, and the end overlays. Everything that changes
// the score or the clock counts only while the game is being played.
#include "framework/core/AnimationList.h"
#include "ui/script/AnimationWidget.h"

#include <string>

struct MinigameDef;
class MinigameOwner;
class OverlayAnimation;

class Minigame : public AnimationWidget
{
  public:
    enum State
    {
        kCheckTutorial = 0,
        kTutorialShowing = 1,
        kStartIntro = 2,
        kIntroRunning = 3,
        kPlaying = 4,
        kEnded = 5
    };
    // The name under which PublishTimer publishes the remaining seconds.
    static constexpr const wchar_t* kTimerName = L"minigame-timer";

    Minigame(const MinigameDef& definition, MinigameOwner& owner);
    ~Minigame() override;

    void Update() override;
    // Adds `count` bonuses (count >= 1) or bombs (count < 1) worth of seconds.
    virtual void AddTime(int count);
    // Counts a caught item against the goals; an item that meets no goal costs the penalty.
    virtual bool ItemCaught(const std::wstring& name);
    // The game is won: "minigame_complete" plays.
    virtual void Complete();
    // Every goal is met.
    virtual void AllGoalsMet();
    // The seconds that AddTime (count) adds; items show it as their "effect".
    int TimeChange(int count) const;

    // Publishes the remaining seconds as the named integer kTimerName, which scripts read with
    // "lookup" and "int-ptr"; returns the name. The name is withdrawn when the game goes away.
    std::wstring PublishTimer();

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void AnimationComplete(int widgetId) override;
    void AnimationMessage(int widgetId, const std::wstring& message) override;

    bool IsPlaying() const { return state == kPlaying; }
    // Won or lost: the result is decided, though a won game may still play its last flourish
    // before "minigame_complete" shows.
    bool IsOver() const { return mWon || state == kEnded; }

    std::wstring tutorialName;
    int totalTime;
    int remainingTime;
    int tickCounter = 99;
    MinigameOwner* owner;
    std::wstring type;
    OverlayAnimation* tutorialOverlay = nullptr;
    int state = kCheckTutorial;

  protected:
    // Every goal is met and the game is won: its clock stops. The subclass calls Complete once
    // its last flourish has played.
    void MarkWon() { mWon = true; }
    // An attribute of the definition's "minigame" record; empty when absent.
    std::wstring DefinitionAttribute(const wchar_t* key) const;
    // The integer constant named by the type and the suffix ("catch-timer-bonus").
    int TypeConstant(const wchar_t* suffix) const;
    // Builds an overlay with the script, listens to it and adds it as a child.
    OverlayAnimation* ShowOverlay(const std::wstring& script);

  private:
    // Takes seconds off (or adds them), never leaving less than 1: at 1 the game fails two
    // updates later.
    void ChangeRemaining(int change);
    // Hands the end to the owner once; later end events are ignored.
    void Report(bool finished, bool won);

    // The definition as the script that the runner plays; it lives as long as the game.
    AnimationRecord mDefinition;
    bool mTimerPublished = false;
    bool mReported = false;
    bool mWon = false;
};
