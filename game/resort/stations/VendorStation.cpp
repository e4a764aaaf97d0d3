/*
 * Builds prep spots and item spots from its script's commands and makes the level's vendor when it
 * is added to a manager. The vendor prepares an item at a prep spot. A finished item goes to the
 * nearest free item spot, or the prep spot keeps it until ItemSpotFreed finds room. The merchant
 * picks items up from item spots, and taking one frees that spot for held items.
 */
#include "game/resort/stations/VendorStation.h"

#include "framework/core/StringHelpers.h"
#include "game/resort/actions/PickUpItem.h"
#include "game/resort/actions/PrepareVendorItem.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/people/Vendor.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

Animator::Outcome VendorStation::HandleCustomCommand(const ConditionalElement& command)
{
    // A "prep-spot" command describes the item made there: heart defaults to 1, money to 0, and
    // money-trash to the money value.
    if (command.word == L"prep-spot")
    {
        ItemDef made;
        made.name = GetAttributeOr(L"item", L"");
        made.image = GetAttributeOr(L"image", L"");
        made.activity = GetAttributeOr(L"activity", L"");
        made.heart = GetAttributeIntOr(L"heart", 1);
        made.money = GetAttributeIntOr(L"money", 0);
        made.moneyCopy = GetAttributeIntOr(L"money-trash", made.money);
        made.preparedByVendor = true;
        // The spot goes into prepSpots, the base spot list and the tree, but not into
        // customerSpots.
        auto* spot = new VendorPrepSpot(
            *this, GetSpotDef(def, GetAttributeOr(L"name", L"")), GetAttributeOr(L"animation", L""),
            GetAttributeOr(L"prepare-animation", L""), made, GetAttributeIntOr(L"prepare-time", 0));
        prepSpots.push_back(spot);
        spots.push_back(spot);
        AddWidget(spot);
    }
    else if (command.word == L"item-spot")
    {
        auto* spot = new VendorItemSpot(*this, GetSpotDef(def, GetAttributeOr(L"name", L"")),
                                        GetAttributeIntOr(L"x", 0), GetAttributeIntOr(L"y", 0));
        itemSpots.push_back(spot);
        spots.push_back(spot);
        AddWidget(spot);
    }
    return Outcome::Unhandled;
}

void VendorStation::AddedToManager(WidgetManager* m)
{
    Station::AddedToManager(m);
    PlayResort* level = GetCurrentPlayResort();
    // At most one vendor is made: none when one already exists or when the resort defines no
    // vendor name.
    if (level == nullptr || GetCurrentVendor() != nullptr || level->resortDef == nullptr ||
        level->resortDef->vendor.name.empty())
        return;
    level->AddWidget(new Vendor(level->resortDef->vendor));
}

std::unique_ptr<Action> VendorStation::MakeClickAction(StationSpot* spot, int x, int y)
{
    Vendor* vendor = GetCurrentVendor();
    // A click on a prep spot lets the vendor prepare there. Any other click, or a prep spot with
    // no vendor, lets the merchant pick up, but only when the station has item spots.
    const auto prep = std::find(prepSpots.begin(), prepSpots.end(), spot);
    if (vendor != nullptr && prep != prepSpots.end())
        return std::make_unique<PrepareVendorItem>(*vendor, x, y, **prep);
    Merchant* merchant = GetCurrentMerchant();
    if (merchant != nullptr && !itemSpots.empty())
        return std::make_unique<PickUpItem>(*merchant, x, y, spot, ItemDef());
    return nullptr;
}

bool VendorStation::HasFreeItemSpot() const
{
    return std::any_of(itemSpots.begin(), itemSpots.end(),
                       [](const VendorItemSpot* s) { return !s->HasItem(); });
}

int VendorStation::StartPreparing(VendorPrepSpot& prepSpot)
{
    // preparing blocks IsReadyToPrepare until FinishPreparing; the returned time tells the caller
    // how long the preparing lasts.
    prepSpot.preparing = true;
    prepSpot.prepWidget->SetVariableInt(L"prep-time", prepSpot.prepareTime);
    prepSpot.prepWidget->StartAnimation(prepSpot.prepareAnimation);
    return prepSpot.prepareTime;
}

VendorItemSpot* VendorStation::NearestFreeItemSpot(const VendorPrepSpot& prepSpot) const
{
    // Distances run from the prep spot's centre. Example: a 40×20 prep spot at (100,50) has its
    // centre at (120,60); item points (130,60) and (120,90) give 100 and 900, so the first one
    // wins. With a tie the earlier spot in itemSpots is kept.
    const int centreX = static_cast<int>(prepSpot.x) + prepSpot.width / 2;
    const int centreY = static_cast<int>(prepSpot.y) + prepSpot.height / 2;
    VendorItemSpot* nearest = nullptr;
    long long best = 0x40000000;
    for (VendorItemSpot* spot : itemSpots)
    {
        if (spot->HasItem())
            continue;
        const long long dx = spot->itemX - centreX, dy = spot->itemY - centreY;
        if (dx * dx + dy * dy < best)
        {
            best = dx * dx + dy * dy;
            nearest = spot;
        }
    }
    return nearest;
}

void VendorStation::FinishPreparing(VendorPrepSpot& prepSpot)
{
    prepSpot.preparing = false;
    // With no free item spot, the prep spot keeps the item until ItemSpotFreed places it.
    if (VendorItemSpot* free = NearestFreeItemSpot(prepSpot))
        free->PutItem(prepSpot.item);
    else
        prepSpot.holdsItem = true;
}

void VendorStation::ItemSpotFreed()
{
    // Prep spots are checked in order, so the first one holding an item gets the first choice of
    // free spots.
    for (VendorPrepSpot* prepSpot : prepSpots)
        if (prepSpot->holdsItem)
            if (VendorItemSpot* free = NearestFreeItemSpot(*prepSpot))
            {
                prepSpot->holdsItem = false;
                free->PutItem(prepSpot->item);
            }
}

VendorPrepSpot::VendorPrepSpot(VendorStation& station, const SpotDef& def, const std::wstring& animation,
                               const std::wstring& prepareAnimation, const ItemDef& item, int prepareTime)
    : StationSpot(station, def), vendorStation(station), item(item), prepareTime(prepareTime),
      prepareAnimation(prepareAnimation), prepWidget(new AnimationWidget(animation, 0, 0, false))
{
    // The prep animation is a child of the spot and is registered with the resort when there is
    // one.
    if (Resort* resort = GetCurrentResort())
        resort->Attach(prepWidget);
    AddWidget(prepWidget);
}

bool VendorPrepSpot::IsReadyToPrepare() const
{
    // A prep spot is ready only when it is idle, empty and some item spot is free.
    return !preparing && !holdsItem && vendorStation.HasFreeItemSpot();
}

VendorItemSpot::VendorItemSpot(VendorStation& station, const SpotDef& def, int itemX, int itemY)
    : StationSpot(station, def), vendorStation(station), itemX(itemX), itemY(itemY)
{
}

void VendorItemSpot::PutItem(const ItemDef& newItem)
{
    // The previous item picture is removed, so a spot shows one item.
    if (itemWidget != nullptr)
        itemWidget->RemoveSelf();
    item = newItem;
    // A missing picture has no size: the item's script is placed at the item point itself.
    int cellWidth = 0, cellHeight = 0;
    if (const Image* picture = FindNamedImage(item.image))
    {
        // Cell size is the image size divided by its columns and rows (at least 1). Example: a
        // 120×40 image with 3 columns and 1 row gives a 40×40 cell, so item point (200,100) puts
        // the widget at (180,80).
        cellWidth = picture->mWidth / std::max(1, picture->mColumns);
        cellHeight = picture->mHeight / std::max(1, picture->mRows);
    }
    itemWidget = new AnimationWidget(item.image, itemX - cellWidth / 2, itemY - cellHeight / 2, false);
    // The item takes the spot's depth and is added to the resort when there is one, else to the
    // spot itself.
    itemWidget->zOrder = def.depth;
    if (Resort* resort = GetCurrentResort())
    {
        resort->Attach(itemWidget);
        resort->AddWidget(itemWidget);
    }
    else
        AddWidget(itemWidget);
}

void VendorItemSpot::ItemTaken()
{
    // An empty spot gives no notice and frees nothing.
    if (itemWidget == nullptr)
        return;
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnItemPickedUp();
    itemWidget->RemoveSelf();
    itemWidget = nullptr;
    // The station is told only after the picture is gone, so a prep spot holding an item can move
    // it here.
    vendorStation.ItemSpotFreed();
}
