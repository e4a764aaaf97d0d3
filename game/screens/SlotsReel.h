#pragma once
// The reels of the slots game. A SlotsColumn is one reel: its items (SlotsItem) run down a window
// cut by the reel's clip and wrap to the top, accelerating along SineLinear. Told to stop, each
// item stops at the next cell boundary below it; once every item stands, the column reports to
// the game what lies on its pay line.
#include "ui/script/AnimationWidget.h"
#include "ui/widgets/EasingCurve.h"

#include <string>
#include <vector>

class SlotsColumn;
class SlotsMinigame;

// InSine up to 1, then a straight line with InSine's slope at 1: a reel speeds up for one unit of
// curve time and then runs at a constant speed.
class SineLinear : public EasingCurve
{
  public:
    float Value(float t) const override;

  private:
    InSine mSine;
};

// The cell layout of the reels, from the integer constants "slots-x", "slots-y", "slots-dx",
// "slots-dy" and "slots-stop-dy".
struct SlotsLayout
{
    static SlotsLayout FromConstants();
    // The y at which an item stands on the pay line.
    float PayLine() const { return static_cast<float>(dy + stopDy); }

    int x = 0, y = 0, dx = 0, dy = 0, stopDy = 0;
};

class SlotsItem : public AnimationWidget
{
  public:
    SlotsItem(const std::wstring& name, int effect, int index, float speed, SlotsColumn& column,
              SlotsMinigame& minigame);

    void UpdateF(float fraction) override;
    // "resume": the power-up has played; the reels go on.
    Outcome HandleCustomCommand(const ConditionalElement& command) override;

    // Puts the item in motion unless it is moving already.
    void StartSpinning();
    // Aims at the next cell boundary below the item.
    void BeginStopping();

    std::wstring itemName;
    int effect;
    int index;
    float speed;

    float wrapDistance = 0;
    float bottomLimit = 0;
    bool stopping = false;
    float stopTarget = 0;
    SlotsColumn* column;
    SlotsMinigame* minigame;

  private:
    // Stands still at the target and tells the reel.
    void StopAt(float target);
};

class SlotsColumn : public DynamicWidget
{
  public:
    enum State
    {
        kStopped = 0,
        kStoppedOnPowerup = 1,
        kSpinning = 2,
        kStopping = 3
    };

    SlotsColumn(int index, float speed, SlotsMinigame& minigame);

    // Shown: the items learn the reel's size and the reel starts.
    void AddedToManager(WidgetManager* m) override;

    void AddItem(const std::wstring& name, int effect);
    void StartSpinning();
    void Stop();
    // One more item stands still.
    void ItemStopped();
    // The item standing on the pay line, or null when none does.
    SlotsItem* PayLineItem() const;

    SlotsMinigame* minigame;
    std::vector<SlotsItem*> items;
    float speed;
    int index;
    int stoppedItems = 0;
    int state = kStopped;

  private:
    void Stopped();
};
