#pragma once
// A cloud of heart puffs. The player drags a heart from the cloud and drops it on a waiting guest,
// who gains it; a heart dropped anywhere else goes back to the cloud. The cloud's size and the
// colour of its hearts follow the profile's heart-cloud upgrade and the resort's heart-cloud
// table; it is only there while the player has not yet reached the resort "winter". Its script
// gives "cloud-point" places for the puffs (offsets from its spot), "animations" ("give",
// "pickup", "respawn", "stationary"), "respawn-time" and "start-level" (the first level of the
// resort that shows it).
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <string>
#include <utility>
#include <vector>

class HeartCloudSpot;

class HeartCloud : public Station
{
  public:
    explicit HeartCloud(const StationDef& def);

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void CreateSpots() override;
    // The station's level and the profile's heart-cloud level are kept equal, at the higher one.
    int GetLevel() const override { return cloudLevel; }

    int GetHeartCount() const { return heartCount; }
    // Takes the first puff there is.
    void TakeHeart();
    // Puts a puff back on a free place (the one before a taken place, else the last free one); a
    // full cloud takes none.
    void ReturnHeart();

    const std::vector<AnimationWidget*>& Puffs() const { return puffs; }

    int respawnTime = 0;
    int giveCount = 1;
    // 1 normal hearts, 2 blue hearts.
    int heartType = 1;
    int startLevel = 0;
    std::wstring give, pickup, respawn, stationary;
    std::wstring puffScript = L"heart_cloud_small";
    std::vector<std::pair<int, int>> puffPositions;
    HeartCloudSpot* cloudSpot = nullptr;

  private:
    // Whether the cloud shows for the current player: never once "winter" is reached.
    static bool Shown();
    void MakePuff(std::size_t place);

    int cloudLevel;
    int heartCount = 0;
    std::vector<AnimationWidget*> puffs;
};

// The cloud's handle: a press takes a heart, a drag carries it over the guests, a release gives it
// to the guest under the pointer or puts it back.
class HeartCloudSpot : public StationSpot
{
  public:
    enum DragState
    {
        kIdle = 0,
        kPickedUp = 1,
        kDragging = 2,
        kOverGuest = 3
    };

    HeartCloudSpot(HeartCloud& cloud, const SpotDef& def);

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    void MouseDrag(int mx, int my) override;
    void MouseUpClickCount(int mx, int my, int clickCount) override;

    int GetDragState() const { return dragState; }
    StationSpot* GetTargetSpot() const { return targetSpot; }
    AnimationWidget* GetHoverWidget() const { return hoverWidget; }

    HeartCloud& cloud;

  private:
    void SetLevelCursor(int n) const;
    // The cursor of a heart in hand (over a guest or not), in the cloud's colour.
    int HeartCursor(bool overGuest) const;
    void RemoveHover();
    // A one-shot animation of the cloud at a point of the spot.
    void PlayAt(const std::wstring& script, int mx, int my);

    int dragState = kIdle;
    StationSpot* targetSpot = nullptr;
    AnimationWidget* hoverWidget = nullptr;
    Customer* hoverGuest = nullptr;
};
