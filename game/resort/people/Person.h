#pragma once
// A character that walks about the resort and works through a queue of actions: the merchant and
// the vendor. The person runs its front action every frame, shows on each spot it still has work
// queued at a numbered badge, picks its walk animation from where it faces, how fast it is and
// what it carries, leaves run particles behind with a speed upgrade, keeps its z-order at the
// bottom of its figure, and plays the level-end animation.
#include "game/data/GameData.h"
#include "game/resort/stations/ItemDef.h"
#include "ui/widgets/DynamicWidget.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class Action;
class AnimationWidget;
class StationSpot;
struct Profile;

class Person : public DynamicWidget
{
  public:
    enum Facing
    {
        kIdle = 0,
        kUp = 1,
        kDown = 2,
        kLeft = 3,
        kRight = 4
    };

    explicit Person(const PersonDef& def);
    ~Person() override;

    virtual float GetSpeed() { return def.speed; }
    // Whether the person turns the heart an item gives into a blue one.
    virtual bool HasBlueHeartUpgrade(const ItemDef& item)
    {
        (void)item;
        return false;
    }
    virtual float GetServiceBonus() { return 0.0f; }
    virtual int GetSpeedLevel() { return 0; }
    // The suffix of the walk animation for what the person carries; empty for nothing.
    virtual std::wstring GetCarryName() { return std::wstring(); }
    virtual void PlayLevelEnd(bool victory);
    virtual bool IsAnimationFinished() { return animationFinished; }
    // Nothing queued and no animation left to finish (the level-end one included).
    bool IsIdle() { return actions.empty() && (!ended || IsAnimationFinished()); }
    // Called when the last queued action has been removed.
    virtual void OnQueueEmpty() {}

    // Takes the action; it runs in turn unless the queue is full or the level has ended, and then
    // is dropped at once (no sound, no badge).
    void QueueAction(std::unique_ptr<Action> action, bool playSound);
    Action* GetCurrentAction();
    std::size_t ActionCount() const { return actions.size(); }
    // Empties the queue: the current action is interrupted (a walk stops where it is) and every
    // action is dropped; the badges go.
    void ClearActions();

    // Walk steps, made by motions: each moves by d and turns the figure when the facing changes.
    void WalkRight(float d);
    void WalkLeft(float d);
    void WalkDown(float d);
    void WalkUp(float d);
    void StopWalking();
    void RefreshQueueMarkers();

    // --- widget slots ---
    void UpdateF(float fraction) override;
    void RemovedFromManager(WidgetManager* m) override;
    void AnimationMessage(int widgetId, const std::wstring& message) override;

    const PersonDef& def;
    int facing = kIdle;
    bool lastWalkVertical = false;
    bool movedThisFrame = false;
    AnimationWidget* figure = nullptr;

  protected:
    // The person's upgrade record of a kind at a bought level: level L uses the record at L - 1,
    // level 0 none, a level beyond the records the last one. Null when there is none.
    const PersonUpgradeDef* Upgrade(const std::wstring& kind, int level) const;
    // A bought level of the current profile (0 without a profile).
    static int BoughtLevel(int Profile::*field);
    // The direction word of the facing: "idle", "up", "down", "left", "right".
    std::wstring DirectionWord() const;
    void RefreshFigure();
    void ReplaceFigure(const std::wstring& name, int offsetX, int offsetY);
    bool ended = false;

  private:
    void Walk(float dx, float dy, int newFacing);
    void AfterStep();
    int BottomZOrder() const;
    // Drops every queued action without running it.
    void DropActions();

    std::list<StationSpot*> queueMarkers;
    std::list<std::unique_ptr<Action>> actions;
    bool animationFinished = false;
    int particleDelay;
    int particleCounter = 0;
    int height;
    int imageOffsetX;
    int imageOffsetY;
    int imageOffsetWalkLeftX;
    int imageOffsetWalkUpX;
};
