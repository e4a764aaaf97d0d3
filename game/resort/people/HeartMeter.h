#pragma once
// The row of hearts over a customer that shows its patience. The last heart of the row, the main
// heart, counts down one step each time the customer's state calls OnHeartTimer while the
// resort's "heart-timer" runs; when its count runs out the heart is lost and the count starts
// again for the next one. Blue hearts last twice as long and always stand at the end of the row.
// Given one more heart on a full row, the hearts become indestructible and never run out.
// Placeholders keep the places of missing hearts, so the row always shows `maxHearts` places.
#include "ui/widgets/DynamicWidget.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

class AnimationWidget;

// What the meter tells its customer.
class HeartMeterOwner
{
  public:
    virtual ~HeartMeterOwner() = default;
    // A heart was lost and others remain; `upset` when the loss came from outside the countdown.
    virtual void OnHeartLost(bool upset) = 0;
    // The last heart was lost: the customer gives up.
    virtual void OnNoHeartsLeft() = 0;
};

class HeartMeter : public DynamicWidget
{
  public:
    enum HeartType
    {
        kNormal = 1,
        kBlue = 2,
        kIndestructible = 3
    };

    // A row of `hearts` normal hearts out of `maxHearts` places, each lasting `ticksPerHeart`
    // steps. Places and steps are held to the bounds of the game data (CountBounds); never more
    // hearts than places.
    HeartMeter(HeartMeterOwner& owner, int hearts, int maxHearts, int ticksPerHeart);
    // A row that shows the same hearts and places as `shown` (the copy a held guest carries).
    HeartMeter(HeartMeterOwner& owner, const HeartMeter& shown);

    // One countdown step; true when a heart was lost in it.
    bool OnHeartTimer();
    void LoseHeart(bool upset);
    void GainHeart(int type);
    void FillHearts();
    void ResetCountdown();
    void UpdateWarning();
    bool IsWarning() const;
    // The meter stops (a scare, a paralysis): its main heart shows the stopped look until the
    // meter is restarted. A stopped meter counts as short patience for its guest's looks.
    void StoppedLook();
    void Restart();
    bool IsStopped() const { return stopped; }
    void SetForceWarning(bool on);
    void SetFastLook(bool on) { fastLook = on; }
    // Paints the last normal heart blue, or the first blue heart red (blue hearts stay at the end
    // of the row); false when there is none to paint.
    bool PaintLastNormalBlue();
    bool PaintFirstBlueNormal();

    int HeartCount() const { return static_cast<int>(hearts.size()); }
    int HeartTypeAt(int index) const { return hearts[index].second; }
    int PlaceholderCount() const { return static_cast<int>(emptySlots.size()); }
    int BlueCount() const;
    int Countdown() const { return countdown; }
    bool IsIndestructible() const { return indestructible; }

  private:
    void AddHeart(int type);
    void AddPlaceholder(bool atFront);
    // Gives a heart of the row another type (its picture starts over).
    void Repaint(std::pair<AnimationWidget*, int>& heart, int type);
    // The hurried look is due by the row alone (few hearts or the fast look).
    bool HurriedByRow() const;
    void ShowLook(const std::wstring& script);
    AnimationWidget* MakeHeartWidget(int index, int typeVariable, int full, int z);

    HeartMeterOwner& owner;
    std::vector<std::pair<AnimationWidget*, int>> hearts;
    std::list<AnimationWidget*> emptySlots;
    int countdown = -1;
    bool indestructible = false;
    int maxHearts;
    int ticksPerHeart;
    int warningLevel;
    bool refreshPending = false;
    bool forceWarning = false;
    bool fastLook = false;
    bool stopped = false;
};
