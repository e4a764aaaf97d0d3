#pragma once
// The level being played: a resort that reads its walk graph, builds its stations, the merchant
// and the HUD when it starts, runs the level clock and spawns the level's customers on it, keeps
// the level's cash and tips with their bubbles, counts the customers that leave it served or lost,
// chooses the level's cursor by number, and ends the level once its time is up and the last
// customer has gone: the merchant's victory or failure animation, then the judgement, once.
#include "game/resort/Resort.h"
#include "game/resort/WalkGraph.h"

#include <list>
#include <vector>

class Customer;
class Hud;
class Merchant;
struct SpawnEntry;
class SpawnStation;
class StationSpot;

class PlayResort : public Resort
{
  public:
    // Cursor numbers of the level: 0-8 are the game's pointer pictures (not applicable, pressed,
    // open hand, the heart clouds), 9-11 the system pointer, finger and dragging hand.
    enum CursorNumber
    {
        kCursorNotApplicable = 0,
        kCursorPressed = 1,
        kCursorOpenHand = 2,
        kCursorHeartOverGuest = 3,
        kCursorHeart = 4,
        kCursorBlueHeartOverGuest = 5,
        kCursorBlueHeart = 6,
        kCursorLastHeart = 8,
        kCursorPointer = 9,
        kCursorFinger = 10,
        kCursorDragging = 11
    };

    // Becomes the current level; reads the walk graph of the profile's current resort.
    PlayResort();
    ~PlayResort() override;

    // Money earned in the level (never below 0) with its bubble, shown for any amount.
    void ShowCashBubble(int amount, int x, int y, int pauseTime);
    // Tips with their bubble, shown only for an amount of 1 or more.
    void ShowTipBubble(int amount, int x, int y, int pauseTime);

    // Changes nothing while the cursor is locked or already shows n.
    void SetCursor(int n);
    // Only while the cursor is the pointer, the finger, the open or the pressed hand: a heart
    // cloud in hand or the not-applicable cursor stays.
    void SetCursorIfFree(int n);
    void LockCursor(int n);
    void UnlockCursor() { cursorLocked = false; }
    int GetCursor() const { return cursor; }

    // "right-click" also stops the merchant's right click.
    void SetPaused(const std::wstring& name, bool paused) override;

    // Puts a new customer into the level (it counts as present until it is removed).
    void AddCustomer(Customer* customer);

    // The level's record in the game data, or null when the game data lacks it.
    const LevelDef* GetLevelDef() const;
    // Brings in the next spawn entry unless the entrance has no room: a refused spawn stays due.
    void Spawn();
    // Judges the level, moves the profile on, saves the profiles and shows the next screen. Runs
    // once per level; later calls do nothing.
    void FinishLevel();
    bool HasEnded() const { return levelEnded; }
    bool HasFinished() const { return finished; }

    // --- widget slots ---
    // The level starts: stations, walk-graph routes, the merchant.
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    // A customer leaving counts as lost when it has no heart left, else as served.
    void RemoveWidget(Widget* child) override;
    // The level clock, the spawns and the level's end.
    void Update() override;

    WalkGraph walkGraph;
    int cash = 0;
    int tips = 0;
    int servedCustomers = 0;
    int lostCustomers = 0;
    std::list<Customer*> customers;
    std::vector<StationSpot*> customerSpots;
    SpawnStation* spawnStation = nullptr;
    Merchant* merchant = nullptr;
    Hud* hud = nullptr;
    AnimationWidget* clockWidget = nullptr;
    AnimationWidget* background = nullptr;
    int clock = 0;
    std::size_t spawnIndex = 0;
    int ticksSinceSpawn = 0;

  private:
    void PlayMusic();
    void StartLevelEnd();
    void AddBubble(int x, int y, const std::wstring& reward, const wchar_t* font, int pauseTime);

    int cashOffsetX;
    int cashOffsetY;
    int cursor = kCursorPointer;
    bool cursorLocked = false;
    bool started = false;
    bool levelEnded = false;
    bool finished = false;
};

// The level being played, or null.
PlayResort* GetCurrentPlayResort();
