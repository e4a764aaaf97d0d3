#pragma once
// The level being played: a resort that reads its walk graph, builds its stations, the merchant
// and the HUD when it starts, runs the level clock and spawns the level's customers on it, keeps
// the level's cash and tips with their bubbles, counts the customers that leave it served or lost,
// chooses the level's cursor by number, and ends the level once its time is up and the last
// customer has gone: the merchant's victory or failure animation, then the judgement, once.
#include "game/resort/level/Resort.h"
#include "game/resort/level/WalkGraph.h"

#include <list>
#include <memory>
#include <optional>
#include <vector>

class Customer;
class Disaster;
class Hud;
class PassiveWidget;
class Merchant;
struct SpawnEntry;
class SpawnStation;
class StationSpot;

class PlayResort : public Resort
{
  public:
    // Cursor numbers of the level: 0-8 are the game's pointer pictures, 9-11 the system pointer,
    // finger and dragging hand. A heart of the cloud is drawn as a blue cloud, a heart of the
    // upgraded cloud (the guests' "blue" hearts) as a red one; over a guest the cloud is large.
    enum CursorNumber
    {
        kCursorNotApplicable = 0,      // "not_applicable"
        kCursorPressed = 1,            // "custom_pointerDown"
        kCursorOpenHand = 2,           // "custom_pointer_2"
        kCursorHeartOverGuest = 3,     // "cloud_blue_big"
        kCursorHeart = 4,              // "cloud_blue_small"
        kCursorBlueHeartOverGuest = 5, // "cloud_red_big"
        kCursorBlueHeart = 6,          // "cloud_red_small"
        kCursorRedMamaCloud = 7,       // "bigmama_red"
        kCursorBlueMamaCloud = 8,      // "bigmama_blue"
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
    // The picture of an image cursor (numbers 0-8) and where it hangs from the pointer; false for
    // the system cursors.
    struct CursorImage
    {
        const wchar_t* image;
        int offsetX;
        int offsetY;
    };
    static bool FindCursorImage(int n, CursorImage* out);
    // The image cursor shown now, or null.
    const PassiveWidget* GetCursorWidget() const { return cursorWidget.get(); }

    // --- disasters ---
    enum DisasterEffect
    {
        kParalyze,
        kScare,
        kKill
    };
    Disaster* GetCurrentDisaster() const { return currentDisaster; }
    void SetCurrentDisaster(Disaster* disaster) { currentDisaster = disaster; }
    // Forgets the current disaster when it is this one.
    void ClearCurrentDisaster(const Disaster* disaster);
    bool IsDisasterClickPending() const { return pauseForClick; }
    // A press on a guest at a point of the screen: when the point lies on the current disaster's
    // monster, the disaster is clicked.
    void ClickDisasterAt(float screenX, float screenY);
    // Draws up to `count` different guests standing on customer spots whose state takes the
    // effect (paralysis only away from disaster-proof stations) and applies the effect with its
    // activity: a paralysis, a scare of `frames`, or a chase (a scare that takes every heart, after
    // which the guest leaves). Returns how many were affected.
    int AffectRandomCustomers(int count, DisasterEffect effect, const std::wstring& activity, int frames);
    // The lights go out at the "blackout_switch" station, when the level has one.
    void TriggerBlackoutSwitch();
    // Every spot of every station takes no pointer (true) or takes it again.
    void SetStationsDisabled(bool disabled);

    // --- tutorial ---
    // What a tutorial step waits for: the script's wait mode (the interpreter's own modes lie
    // below these), each resumed by its hook below.
    enum class TutorialWait
    {
        kDragCustomer = 12,
        kEnterStation = 13,
        kActionQueued = 14,
        kActionStarted = 15,
        kNextCustomerStep = 16,
        kReceiveItem = 17,
        kDisasterStart = 18,
        kDisasterEnd = 19,
        kDisasterClick = 20,
        kDisasterScared = 21,
        kDisasterParalyze = 22,
        kHeartPickup = 23,
        kHeartDrop = 24,
        kHeartGive = 25,
        kDisasterStartPauseForClick = 26,
        kInvalidAction = 27,
        kOffloadingUnload = 28,
        kOffloadingLoad = 29,
        kDisasterKilled = 30,
        kDisasterBlackout = 31,
        kItemPickedUp = 32
    };
    // The tutorial script of the level ("play_tutorial_<resort><level>"), empty when none runs.
    const std::wstring& GetTutorialName() const { return tutorialName; }
    // The spots `guest`, held, may be dropped on: the tutorial's when it names any, else all. A
    // step that waits for a named guest to enter its station holds only that guest to it: any
    // other guest goes where it wants, so none is left on a station with no way on.
    const std::vector<StationSpot*>& GetDropSpots(const Customer& guest) const;
    // The commands of the tutorial script; a wait command holds the script until its hook below.
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // What the player and the game did: each resumes the tutorial script waiting for it.
    void OnCustomerDragged(const Customer& customer);
    void OnCustomerReleased(const Customer& customer);
    void OnCustomerDropped(const Customer& customer);
    void OnActionQueued(const StationSpot* spot);
    void OnActionStarted(const StationSpot* spot);
    void OnNextCustomerStep(const Customer& customer);
    void OnItemReceived(const Customer& customer);
    void OnItemPickedUp();
    void OnHeartPicked();
    void OnHeartDropped();
    void OnHeartGiven();
    void OnDisasterStarted();
    void OnDisasterEnded();
    void OnDisasterClicked();
    void OnCustomersScared();
    void OnCustomersParalyzed();
    void OnCustomersKilled();
    void OnBlackout();
    void OnOffloadingLoaded(const std::wstring& stationType);
    void OnOffloadingUnloaded(const std::wstring& stationType);
    // The tutorial wait the level's script stands at; nothing while it runs or stands at one of
    // the interpreter's own waits.
    std::optional<TutorialWait> GetTutorialWait() const;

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
    void StartTutorial();
    // Resumes the tutorial script when it waits with `code`.
    bool WaitsFor(TutorialWait wait) const { return waitMode == static_cast<int>(wait); }
    bool ResumeWaiting(TutorialWait code);
    // Resumes it when it waits with `code` for the guest its command names.
    void ResumeForCustomer(TutorialWait code, const Customer& customer);
    // Resumes it when it waits with `code` for the station of the spot its command names.
    void ResumeForStation(TutorialWait code, const StationSpot* spot);
    // The wait spots become the customer spots of every station of the type.
    void WaitAtStationsOfType(const std::wstring& type);
    Outcome WaitCommand(TutorialWait code);
    // The disaster waits that take the player's clicks away until they happen.
    Outcome WaitForDisasterEffect(TutorialWait code);
    Outcome EnableCommand(bool enable);
    void EnableAll();
    void SetCursorWidget(PassiveWidget* widget);

    Disaster* currentDisaster = nullptr;
    std::wstring tutorialName;
    std::vector<StationSpot*> waitSpots;
    bool pauseForClick = false;
    bool disableClick = false;
    std::unique_ptr<PassiveWidget> cursorWidget;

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
