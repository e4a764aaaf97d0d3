// The shop between levels in the real game application, headless on the manual clock with the
// demo content, played with mouse events:
// - a player whose shop is due reaches it from the screen choice before the level; the lemonade
//   stand's upgrade is chosen, its dialog opened and bought: the cash goes down, the purchase is
//   pending and the stand stands at its new level; "done" leaves the shop, and once the level
//   that follows is won profiles.xml keeps the purchase;
// - after an expansion's minigame the shop unlocks the expansion and presents it; the first
//   shop's tutorial waits for that dialog, holds back "done" until the lemonade stand is clicked,
//   and the shop then leaves for the level start.
// The screens are written to "shop-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"
#include "tests/game/screens/ProfilesText.h"

#include "game/data/ProfileManager.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/Station.h"
#include "game/screens/LoadingMenu.h"
#include "game/screens/ShopHud.h"
#include "game/screens/ShopItem.h"
#include "game/screens/ShopResort.h"
#include "game/screens/ShoppingMenu.h"
#include "game/screens/UnlockedExpansionMenu.h"
#include "game/screens/UpgradeStationMenu.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kFrames = sunny::test::BinaryDir() / "shop-frames";

// A game whose player is set up once loading is done (`prepare`); then `step` runs on every tick
// until it returns false.
class ShopPlayer : public DemoGamePlayer
{
  public:
    template <class T> T* Find() const
    {
        std::list<WidgetContainer*> open(mWidgetManager->children.begin(), mWidgetManager->children.end());
        while (!open.empty())
        {
            WidgetContainer* node = open.front();
            open.pop_front();
            if (auto* found = dynamic_cast<T*>(node))
                if (node->manager != nullptr)
                    return found;
            open.insert(open.end(), node->children.begin(), node->children.end());
        }
        return nullptr;
    }
    void Click(Widget& widget, float fx = 0.5f, float fy = 0.5f)
    {
        FPoint at;
        widget.GetAbsPos(&at, widget.width * fx, widget.height * fy);
        mWidgetManager->MouseMove(static_cast<int>(at.x), static_cast<int>(at.y));
        mWidgetManager->MouseDown(static_cast<int>(at.x), static_cast<int>(at.y), 1);
        mWidgetManager->MouseUp(static_cast<int>(at.x), static_cast<int>(at.y), 1);
    }
    // The script button of a menu by its name; null when the script has not made it.
    Widget* Button(Animator& menu, const wchar_t* name)
    {
        auto found = menu.namedButtons.find(name);
        return found == menu.namedButtons.end() ? nullptr : dynamic_cast<Widget*>(found->second.button);
    }
    bool WriteFrame(const char* name) { return DemoGamePlayer::WriteFrame(kFrames, name); }
    ShopItem* Item(const std::wstring& offer) const
    {
        ShopResort* shop = GetCurrentShop();
        if (shop != nullptr)
            for (ShopItem* item : shop->items)
                if (item->GetOfferName() == offer)
                    return item;
        return nullptr;
    }

    std::function<void(Profile&)> prepare;
    std::function<bool(int)> step;
    Profile* player = nullptr;
    std::filesystem::path profilesPath;

  private:
    void SetUp() override
    {
        CloseDialogs();
        ProfileManager* profiles = GetProfileManager();
        profilesPath = profiles->GetProfilesPath();
        profiles->SelectProfile(profiles->NameFreeProfile(L"tester"));
        player = profiles->GetSelectedProfile();
        prepare(*player);
    }
    void Play(int tick) override
    {
        if (tick > 2000 || !step(tick))
            Shutdown();
    }
};

// Summers again after reaching winter, with that cash: the shop comes before the level. The road
// from the map: the resort loads, then the screen before the level shows.
void GoToTheSummersShop(Profile& player, int cash)
{
    player.maxResort = L"winter";
    player.cash = cash;
    StartProfileResort(player, L"winter");
    SetCurrentResort(player, L"summers");
    player.currentLevel = 0;
    MakeCurrentProfile(player);
    ShowMenu(new LoadingMenu());
}
} // namespace

TEST(ShopDemoRun, APlayerBuysAnUpgradeAndTheProfileKeepsIt)
{
    std::filesystem::path profilesPath;
    std::set<std::wstring> offers;
    bool shopShown = false, highlighted = false, dialogShown = false, affordableInDialog = false;
    int cashAfter = -1, lemonadeLevel = -1, stationLevelOnScreen = -1;
    std::vector<PurchaseRecord> pending;
    bool shopFrame = false, dialogFrame = false, afterFrame = false, shopLeft = false;
    std::string savedAfterWin;
    {
        PlayResort* level = nullptr;
        ShopPlayer app;
        ShopItem* lemonade = nullptr;
        UpgradeStationMenu* dialog = nullptr;
        app.prepare = [](Profile& player) { GoToTheSummersShop(player, 300); };
        app.step = [&](int tick)
        {
            if (tick == 100)
            {
                shopShown = app.Find<ShoppingMenu>() != nullptr && GetCurrentShop() != nullptr;
                if (!shopShown)
                    return false;
                for (ShopItem* item : GetCurrentShop()->items)
                    offers.insert(item->GetOfferName());
                lemonade = app.Item(L"lemonade_1");
                if (lemonade == nullptr)
                    return false;
                FPoint at;
                lemonade->GetAbsPos(&at, lemonade->width / 2.0f, lemonade->height / 2.0f);
                app.mWidgetManager->MouseMove(static_cast<int>(at.x), static_cast<int>(at.y));
            }
            if (tick == 130)
            {
                highlighted = lemonade->frame == lemonade->HighlightFrame();
                shopFrame = app.WriteFrame("shop.png");
                app.Click(*lemonade);
            }
            if (tick == 220)
            {
                dialog = app.Find<UpgradeStationMenu>();
                dialogShown = dialog != nullptr && dialog->item == lemonade;
                if (!dialogShown)
                    return false;
                affordableInDialog = *dialog->FindVariable(L"affordable") == L"1";
                dialogFrame = app.WriteFrame("upgrade-dialog.png");
                Widget* buy = app.Button(*dialog, L"buy");
                if (buy == nullptr)
                    return false;
                app.Click(*buy);
            }
            if (tick == 320)
            {
                cashAfter = app.player->cash;
                const ResortProgress& summers = app.player->resorts.at(L"summers");
                lemonadeLevel = summers.stationLevels.at(L"lemonade");
                pending = summers.purchases;
                if (const Station* stand = GetCurrentShop()->FindStationByName(L"lemonade"))
                    stationLevelOnScreen = stand->GetLevel();
                afterFrame = app.WriteFrame("shop-after-purchase.png");
                Widget* done = app.Button(*GetCurrentShop()->hud, L"done");
                if (done == nullptr)
                    return false;
                app.Click(*done);
            }
            if (tick == 340)
            {
                shopLeft = app.Find<ShoppingMenu>() == nullptr && GetCurrentShop() == nullptr;
                // The level that follows is won: the level's own end judges it and saves the
                // profiles.
                level = new PlayResort();
                app.mWidgetManager->AddWidget(level);
                level->cash = level->GetLevelDef()->goal;
                level->FinishLevel();
                savedAfterWin = ProfilesText(app.profilesPath);
                level->RemoveSelf();
                return false;
            }
            return true;
        };
        app.RunOnDemo();
        profilesPath = app.profilesPath;
    }
    ClearCurrentProfile();

    EXPECT_TRUE(shopShown);
    // Every built station with a further level (not the heart cloud: the player has reached
    // "winter"), and each ability's next level.
    EXPECT_EQ(offers, (std::set<std::wstring>{L"lemonade_1", L"upgrade_service_1", L"upgrade_speed_1",
                                              L"upgrade_blueheart_1", L"upgrade_vendor_service_1",
                                              L"upgrade_vendor_blueheart_1"}));
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(affordableInDialog);
    EXPECT_EQ(cashAfter, 250);
    EXPECT_EQ(lemonadeLevel, 1);
    EXPECT_EQ(stationLevelOnScreen, 1);
    EXPECT_EQ(pending, (std::vector<PurchaseRecord>{{L"", L"station", L"lemonade", 1, 50}}));
    EXPECT_TRUE(shopFrame && dialogFrame && afterFrame);
    EXPECT_TRUE(shopLeft);
    // Won: the purchase is final (250 left and 50 earned); it stays when the game closes.
    for (const std::string& saved : {savedAfterWin, ProfilesText(profilesPath)})
    {
        EXPECT_NE(saved.find("cash=\"300\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("<station name=\"lemonade\" level=\"1\"/>"), std::string::npos) << saved;
    }
}

TEST(ShopDemoRun, AnExpansionIsUnlockedAndTheFirstShopTeachesItsWay)
{
    bool noticeShown = false, tutorialWaited = false, doneHeldBack = false, tutorialStarted = false,
         onlyLemonadeEnabled = false, doneShownAfterClick = false, shopLeft = false;
    std::wstring noticeImage, noticeText, shopTutorial;
    int cocktailbarLevel = -2;
    std::vector<PurchaseRecord> pending;
    bool noticeFrame = false, tutorialFrame = false;
    {
        ShopPlayer app;
        app.prepare = [](Profile& player)
        {
            // Before the third level of summers, after the cocktail bar's minigame was lost.
            player.currentResort = player.maxResort = L"summers";
            player.currentLevel = player.maxLevel = 2;
            player.cash = 500;
            MakeCurrentProfile(player);
            ResortProgress& summers = *GetCurrentResortProgress();
            summers.expansions = FindResortDef(L"summers")->levels[1].expansions;
            GetNextLevelScreens()->ShowShoppingMenu(0, 0);
        };
        app.step = [&](int tick)
        {
            ShopResort* shop = GetCurrentShop();
            if (tick == 150)
            {
                auto* notice = app.Find<UnlockedExpansionMenu>();
                noticeShown = notice != nullptr && shop != nullptr;
                if (!noticeShown)
                    return false;
                noticeImage = *notice->FindVariable(L"image");
                noticeText = *notice->FindVariable(L"station");
                tutorialWaited = shop->tutorialRunning && !shop->pendingTutorial.empty();
                noticeFrame = app.WriteFrame("unlocked-expansion.png");
                Widget* ok = app.Button(*notice, L"ok");
                if (ok == nullptr)
                    return false;
                app.Click(*ok);
            }
            if (tick == 260)
            {
                tutorialStarted =
                    shop->pendingTutorial.empty() && shop->tutorialName == L"shop_tutorial_summers3";
                onlyLemonadeEnabled = true;
                for (ShopItem* item : shop->items)
                    onlyLemonadeEnabled &=
                        (item->removeFlags == 4) == (item->GetOfferName() != L"lemonade_1");
                tutorialFrame = app.WriteFrame("shop-tutorial.png");
                // "done" is not there yet, and asking for it is ignored.
                doneHeldBack = !shop->hud->doneShown && app.Button(*shop->hud, L"done") == nullptr;
                shop->hud->HandleAction(L"done", L"", 0);
                doneHeldBack &= GetCurrentShop() == shop;
                app.Click(*app.Item(L"lemonade_1"));
            }
            if (tick == 340)
            {
                doneShownAfterClick = shop->hud->doneShown && shop->MayLeave();
                if (auto* dialog = app.Find<UpgradeStationMenu>())
                    if (Widget* close = app.Button(*dialog, L"close"))
                        app.Click(*close);
                const ResortProgress& summers = app.player->resorts.at(L"summers");
                cocktailbarLevel = summers.stationLevels.at(L"cocktailbar");
                pending = summers.purchases;
            }
            if (tick == 420)
            {
                if (Widget* done = app.Button(*shop->hud, L"done"))
                    app.Click(*done);
            }
            if (tick == 440)
            {
                shopLeft = GetCurrentShop() == nullptr;
                shopTutorial = app.player->shopTutorial;
                return false;
            }
            return true;
        };
        app.RunOnDemo();
    }
    ClearCurrentProfile();

    EXPECT_TRUE(noticeShown);
    // The expansion's own picture and text, with the medal of a lost game.
    EXPECT_EQ(noticeImage, L"expansion_cocktailbarBronze");
    EXPECT_EQ(noticeText, L"cocktailbarNameNonUpgrade");
    EXPECT_TRUE(tutorialWaited) << "the tutorial waits while the expansion is presented";
    EXPECT_TRUE(tutorialStarted);
    EXPECT_TRUE(onlyLemonadeEnabled);
    EXPECT_TRUE(doneHeldBack);
    EXPECT_TRUE(doneShownAfterClick);
    EXPECT_EQ(cocktailbarLevel, 0);
    // The bar and the rest of the beach that comes with it, each built free at its first level.
    std::vector<PurchaseRecord> built;
    for (const wchar_t* station :
         {L"cocktailbar", L"loungers", L"shack", L"bin", L"dancefloor", L"dj", L"boat", L"boat_switch"})
        built.push_back({L"expansion_cocktailbar", L"station", station, 0, 0});
    EXPECT_EQ(pending, built);
    EXPECT_TRUE(noticeFrame && tutorialFrame);
    EXPECT_TRUE(shopLeft);
    EXPECT_EQ(shopTutorial, L"shop_tutorial_summers3");
}

// An offer the cash does not reach: its dialog says why beside "Not now", with no buy button,
// and the words stay clear of the button.
TEST(ShopDemoRun, AnOfferTheCashDoesNotReachSaysSoClearOfItsCloseButton)
{
    bool dialogShown = false, affordable = true, buyShown = true, frame = false;
    Rect words, close;
    {
        ShopPlayer app;
        ShopItem* lemonade = nullptr;
        // The lemonade stand's upgrade costs 50.
        app.prepare = [](Profile& player) { GoToTheSummersShop(player, 10); };
        app.step = [&](int tick)
        {
            if (tick == 100)
            {
                lemonade = app.Item(L"lemonade_1");
                if (lemonade == nullptr)
                    return false;
                app.Click(*lemonade);
            }
            if (tick == 200)
            {
                auto* dialog = app.Find<UpgradeStationMenu>();
                dialogShown = dialog != nullptr && dialog->item == lemonade;
                if (!dialogShown)
                    return false;
                affordable = *dialog->FindVariable(L"affordable") == L"1";
                buyShown = app.Button(*dialog, L"buy") != nullptr;
                const auto placed = dialog->namedWidgets.find(L"too-expensive");
                const auto* text =
                    placed != dialog->namedWidgets.end() ? dynamic_cast<Widget*>(placed->second) : nullptr;
                const Widget* button = app.Button(*dialog, L"close");
                if (text != nullptr && button != nullptr)
                {
                    words =
                        Rect{static_cast<int>(text->x), static_cast<int>(text->y), text->width, text->height};
                    close = Rect{static_cast<int>(button->x), static_cast<int>(button->y), button->width,
                                 button->height};
                }
                frame = app.WriteFrame("upgrade-dialog-unaffordable.png");
                return false;
            }
            return true;
        };
        app.RunOnDemo();
    }
    ClearCurrentProfile();

    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(affordable);
    EXPECT_FALSE(buyShown);
    ASSERT_GT(words.width, 0) << "the words are shown";
    ASSERT_GT(close.width, 0) << "the close button is shown";
    EXPECT_LE(words.x + words.width, close.x) << "the words end before the button begins";
    EXPECT_TRUE(frame);
}
