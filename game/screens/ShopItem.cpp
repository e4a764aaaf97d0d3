/*
 * Each shop item is a clickable picture whose frame shows whether the current profile can afford
 * its price, with a price-tag script widget as its child. A single click re-checks the cash and
 * opens an UpgradeStationMenu for the item. The subclasses' Buy goes through the purchase
 * functions; then Bought tells the shop, drops the item from the shop's lists and removes it, and
 * the shop rebuilds the station's or person's offers. Station items come from Make, which returns
 * null when there is no profile, progress, offer or picture.
 */
#include "game/screens/ShopItem.h"

#include "framework/core/StringHelpers.h"
#include "game/data/MoneyText.h"
#include "game/data/Profile.h"
#include "game/data/ShopPurchases.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/stations/Station.h"
#include "game/screens/ShopResort.h"
#include "game/screens/UpgradeStationMenu.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"

namespace
{
constexpr int kItemDepth = 999;
}

ShopItem::ShopItem(ShopResort& owner, Image* picture, int itemPrice, int itemLevel,
                   const std::vector<BuyPopInfo>* pops)
    : DynamicWidget(0, 0, picture, 1.0f), shop(owner), price(itemPrice), level(itemLevel), buyPops(pops)
{
    zOrder = kItemDepth;
    mouseVisible = 1;
    doFinger = 1;
    // The state is set here and changed afterwards only by a click.
    if (IsUnaffordable())
        state = kTooExpensive;
}

bool ShopItem::IsUnaffordable() const
{
    const Profile* profile = GetCurrentProfile();
    // Unaffordable also when no profile is current.
    return profile == nullptr || !CanAfford(*profile, price);
}

// Example: a too-expensive item whose picture has 4 cells shows frame 2 (highlight 3); with only 3
// cells it shows 0 (highlight 1).
int ShopItem::NormalFrame() const
{
    const int cels = CelCount();
    if (state == kTooExpensive && cels > 3)
        return 2;
    if (state == kMaxed && cels > 5)
        return 4;
    return 0;
}

void ShopItem::MouseEnter()
{
    PlayNamedSound(L"Highlight");
    FadeToFrame(HighlightFrame(), fadeTime, nullptr);
}

void ShopItem::MouseLeave()
{
    FadeToFrame(NormalFrame(), fadeTime, nullptr);
}

void ShopItem::MouseDownClickCount(int, int, int clickCount)
{
    // Double and later clicks of a sequence do nothing.
    if (clickCount != 1)
        return;
    // A maxed item keeps its state; any other is re-evaluated, so an item turns affordable once
    // the cash has risen.
    if (state != kMaxed)
        state = IsUnaffordable() ? kTooExpensive : kAffordable;
    if (state == kAffordable)
        OpenOffer();
    else if (state == kTooExpensive)
        OpenOfferTooExpensive();
    else
        OpenOfferMaxed();
}

void ShopItem::OpenOffer()
{
    // The shop hears of the click before the dialog opens, so a tutorial waiting for this item
    // goes on first.
    shop.ItemClicked(*this);
    ShowMenu(new UpgradeStationMenu(*this));
}

void ShopItem::Update()
{
    DynamicWidget::Update();
    // The refreshed flag limits the rebuild to the first update on which the price is out of
    // reach; the tag keeps the place given by the last ShowPriceTag.
    if (!refreshed && IsUnaffordable())
    {
        refreshed = true;
        ShowPriceTag(tagX, tagY);
    }
}

void ShopItem::ShowPriceTag(int x, int y)
{
    tagX = x;
    tagY = y;
    // An earlier tag is removed first, so repeated calls leave a single tag.
    if (priceTag != nullptr)
        priceTag->RemoveSelf();
    priceTag = new AnimationWidget(L"store_money_over_lay", x, y, false);
    priceTag->SetVariable(L"cash", FormatMoney(price));
    priceTag->SetVariable(L"unaffordable", IsUnaffordable() ? L"1" : L"0");
    // The tag is part of the picture: a click on it is a click on the item.
    priceTag->mouseVisible = 0;
    AddWidget(priceTag);
}

void ShopItem::Bought()
{
    // ShopStation::Buy and ShopPerson::Buy copy the shop and their definition or flag into locals
    // before calling this, and use only those afterwards.
    shop.ItemBought(*this);
    shop.ForgetItem(this);
    RemoveSelf();
}

// --- station items ---

ShopStation* ShopStation::Make(ShopResort& shop, Station* station, const StationDef& def)
{
    Profile* profile = GetCurrentProfile();
    ResortProgress* progress = GetCurrentResortProgress();
    if (profile == nullptr || progress == nullptr)
        return nullptr;
    const StationUpgradeDef* offer = StationOffer(*profile, *progress, def);
    Image* picture = offer != nullptr ? FindNamedImage(offer->image) : nullptr;
    if (picture == nullptr)
        return nullptr;
    // The item buys one level above the synced level: a station synced at level 2 offers level 3.
    return new ShopStation(shop, station, def, *offer, SyncedStationLevel(*profile, *progress, def) + 1,
                           picture);
}

ShopStation::ShopStation(ShopResort& owner, Station* built, const StationDef& definition,
                         const StationUpgradeDef& upgrade, int nextLevel, Image* picture)
    : ShopItem(owner, picture, upgrade.money, nextLevel, &upgrade.buyPopInformation), station(built),
      def(definition), offer(upgrade)
{
    Move(static_cast<float>(upgrade.x), static_cast<float>(upgrade.y));
    SetFrame(NormalFrame());
    ShowPriceTag(upgrade.moneyX, upgrade.moneyY);
}

std::wstring ShopStation::GetOfferName() const
{
    // Example: a station definition named "bench" with an item that buys level 2 gives "bench_2".
    return FormatWideString(L"%s_%d", def.name.c_str(), level);
}

bool ShopStation::Buy()
{
    Profile* profile = GetCurrentProfile();
    ResortProgress* progress = GetCurrentResortProgress();
    // Refused, with nothing changed, without a profile or progress, or when the purchase function
    // declines.
    if (profile == nullptr || progress == nullptr || !BuyStationUpgrade(*profile, *progress, def))
        return false;
    ShopResort& owner = shop;
    const StationDef& bought = def;
    // The old station leaves the shop and the item removes itself; then the station and its next
    // offer are built again from the same definition.
    owner.RemoveStation(station);
    Bought();
    owner.CreateShopStation(bought);
    return true;
}

// --- person items ---

ShopPerson::ShopPerson(ShopResort& owner, const PersonDef& who, bool isMerchant, const std::wstring& kind,
                       const PersonUpgradeDef& upgrade, int itemLevel, int offsetX, int offsetY)
    : ShopItem(owner, FindNamedImage(upgrade.icon), upgrade.money, itemLevel, &upgrade.buyPopInformation),
      person(who), merchant(isMerchant), ability(kind), offer(upgrade)
{
    // Every ability of a person puts its price tag at the same money position of that person; only
    // the picture gets the per-ability offset.
    Move(static_cast<float>(person.storeX + offsetX), static_cast<float>(person.storeY + offsetY));
    ShowPriceTag(person.moneyX, person.moneyY);
    SetFrame(NormalFrame());
}

bool ShopPerson::Buy()
{
    Profile* profile = GetCurrentProfile();
    ResortProgress* progress = GetCurrentResortProgress();
    if (profile == nullptr || progress == nullptr ||
        !BuyPersonUpgrade(*profile, *progress, person, merchant, ability))
        return false;
    ShopResort& owner = shop;
    const bool ofMerchant = merchant;
    Bought();
    // Bought has already dropped this item from the person's list, so the rebuild of all the
    // person's offers does not remove it a second time.
    owner.CreatePersonItems(ofMerchant);
    return true;
}
