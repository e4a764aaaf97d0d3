#pragma once
// A station where guests wait in a line of places before they go on. The player drops a guest on
// any place of the line and it takes the line's next free place; the station moves the guests up
// the line, lets the one at the front (the one who came last, for a "stack") show its next wish,
// and closes the line while it is full. The station itself takes no clicks. Its script names the
// line's places ("collision-spot", in order), the spots where guests are served ("active-spot")
// and the order of service ("queue-type": "queue", "stack" or "dequeue", served from both ends).
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <string>
#include <vector>

class QueuedStation : public Station
{
  public:
    enum QueueType
    {
        kQueue = 0,
        kStack = 1,
        kDequeue = 2
    };

    explicit QueuedStation(const StationDef& def);

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void CreateSpots() override;
    void OnCustomerPlaced(Customer* customer, StationSpot* spot) override;
    void OnCustomerRemoved(Customer* customer, StationSpot* spot) override;
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;

    // A guest waits in the line without a wish (RequestCode::kInLine).
    virtual void PutInLine(Customer* customer);
    // The guest whose turn it is shows its next wish once a spot for it is free (RequestCode::kFrontOfLine).
    virtual void PutAtFront(Customer* customer);
    // The customer positions of the line places and of the served place of a "stack".
    virtual int LinePositionIndex() { return 0; }
    virtual int FrontPositionIndex() { return 0; }

    // The place a guest dropped on the line takes: for "queue" and "stack" the first free one; for
    // "dequeue" from the middle outward, never the first place (for five places: 4, 1, 3, 2).
    // Null when the line is full.
    StationSpot* FindFreeSpot() const;
    void SetLineBlocked(bool blocked);

    const std::vector<StationSpot*>& Line() const { return line; }
    StationSpot* GetFrontSpot() const { return frontSpot; }
    StationSpot* GetCurrentSpot() const { return currentSpot; }

  protected:
    void AdvanceLine();
    // Queues `code` on a guest put in the line, with the line's upgrade value.
    void QueueInLine(Customer* customer, RequestCode code);

    StationSpot* frontSpot = nullptr;
    StationSpot* currentSpot = nullptr;
    int currentIndex = 0;
    QueueType queueType = kQueue;
    std::vector<StationSpot*> line;
    std::vector<std::wstring> collisionSpotNames;
    std::vector<std::wstring> activeSpotNames;
    bool busy = false;

  private:
    int IndexInLine(const StationSpot* spot) const;
};

// A place of a queued station's line: a drop on it lands on the line's next free place; it takes
// no clicks, and while the line is full it takes no drops.
class QueuedStationCollisionSpot : public StationSpot
{
  public:
    QueuedStationCollisionSpot(QueuedStation& station, const SpotDef& def);

    StationSpot* SpotToUse() override { return queue.FindFreeSpot(); }
    // Disabling a place blocks it: it stays in the tree but takes no drops.
    void SetDisabled(bool on) override { blocked = on; }
    bool IsPointVisible(float px, float py) override;

    QueuedStation& queue;
    bool blocked = false;
};
