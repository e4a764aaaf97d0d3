#pragma once
// The current resort as a shop between levels: its built stations at their bought levels, a
// price-tagged item beside everything that can still be upgraded, the heroine and the vendor with
// their own offers, an optional scripted tutorial ("shop_tutorial_<resort><level number>", once
// per profile) and the shop's HUD with the money and the "done" button. The tutorial's words
// switch items and resort features on and off and wait for clicks and purchases; a tutorial ends
// with "tutorial-complete", or simply by ending.
#include "game/resort/level/Resort.h"

#include <string>
#include <vector>

class ShopHud;
class ShopItem;
class ShopPerson;
class ShoppingMenu;
struct ResortProgress;

class ShopResort : public Resort
{
  public:
    // The tutorial's own waits.
    enum WaitMode
    {
        kWaitClickItem = 12,
        kWaitUpgradeItem = 13,
        kWaitIntro = 14
    };

    // `owner` is the screen around the shop (null for none); the shop becomes the current one.
    explicit ShopResort(ShoppingMenu* owner);
    ~ShopResort() override;

    // Builds the station and its offer when the station is built.
    void CreateShopStation(const StationDef& def);
    // Takes a station out of the shop (its upgrade was bought: it is built again at its new level).
    void RemoveStation(Station* station);
    // Replaces the offers of the heroine (merchant) or the vendor.
    void CreatePersonItems(bool merchant);
    // An item leaves the shop (bought, or nothing more to offer).
    void ForgetItem(ShopItem* item);

    // The tutorial hears of items clicked and bought.
    void ItemClicked(const ShopItem& item);
    void ItemBought(const ShopItem& item);
    // The owner's unlocking script ended: a tutorial waiting for it goes on.
    void IntroEnded();
    // Whether "done" may leave the shop: not while a tutorial runs that has not completed.
    bool MayLeave() const { return !tutorialRunning || tutorialComplete; }

    // --- widget slots ---
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void Update() override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void AnimationMessage(int widgetId, const std::wstring& message) override;
    void ScriptEnded() override;

    ShopHud* hud = nullptr;
    ShoppingMenu* owner;
    std::vector<ShopItem*> items;
    std::vector<ShopPerson*> merchantItems;
    std::vector<ShopPerson*> vendorItems;
    AnimationWidget* heroinePicture = nullptr;
    AnimationWidget* vendorPicture = nullptr;
    std::wstring tutorialName;
    std::wstring pendingTutorial;
    bool tutorialRunning = false;
    bool tutorialComplete = false;

  private:
    bool NoticeOpen() const;
    // Keeps the shop from taking clicks while the owner's notice is open; answers whether it is.
    bool HoldClicksWhileNoticeOpen();
    void StartTutorial();
    void CompleteTutorial();
    void SetItemsEnabled(bool enabled);
    ShopItem* FindItem(const std::wstring& name) const;
    // The picture of a person at its shop place.
    AnimationWidget* MakePicture(const PersonDef& person, int depthOffset);
    ResortProgress* progress = nullptr;
    std::wstring waitedItem;
    bool built = false;
};

// The shop on screen, or null.
ShopResort* GetCurrentShop();
