#pragma once
// What the player can buy in the shop: a clickable picture with a price tag. A station item offers
// the next level of a built station, a person item the next level of one of the heroine's or the
// vendor's abilities ("service", "speed", "blueheart"). A click opens the upgrade dialog for the
// offer; its "buy" calls the item's Buy, which takes the price from the profile, raises the level,
// records a pending purchase and lets the shop rebuild the offer. A purchase the cash does not
// reach is refused.
#include "game/data/GameData.h"
#include "ui/widgets/DynamicWidget.h"

#include <string>
#include <vector>

class AnimationWidget;
class ShopResort;
class Station;

class ShopItem : public DynamicWidget
{
  public:
    enum State
    {
        kAffordable = 0,
        kTooExpensive = 1,
        kMaxed = 2 // a third look; nothing in the shop sets it
    };

    ShopItem(ShopResort& shop, Image* picture, int price, int level, const std::vector<BuyPopInfo>* buyPops);

    // --- widget slots ---
    // The pointer over the item plays "Highlight" and fades to the highlighted frame of its state.
    void MouseEnter() override;
    void MouseLeave() override;
    // A single click looks at the cash again, then opens the offer.
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    // Once the cash has fallen below the price, the price tag is rebuilt to show it.
    void Update() override;

    // Takes the price and raises the level; false when the purchase is refused (nothing changed).
    virtual bool Buy() = 0;
    // Tells the shop of the click, then shows the upgrade dialog for this item.
    virtual void OpenOffer();
    virtual void OpenOfferTooExpensive() { OpenOffer(); }
    virtual void OpenOfferMaxed() { OpenOffer(); }
    // The name the shop's tutorial knows the item by: "<station>_<level>" for a station, the
    // upgrade's description key for a person.
    virtual std::wstring GetOfferName() const = 0;
    // The picture the upgrade dialog shows for the offer.
    virtual std::wstring GetOfferImage() const { return {}; }

    // The frames of the item's picture for its state: normal 0, 2, 4 and highlighted 1, 3, 5; the
    // frames of a state the picture has no cells for fall back to the first pair.
    int NormalFrame() const;
    int HighlightFrame() const { return NormalFrame() + 1; }
    bool IsUnaffordable() const;
    void ShowPriceTag(int x, int y);

    ShopResort& shop;
    int state = kAffordable;
    float fadeTime = 20.0f;
    int price;
    int level; // the level this item would buy
    const std::vector<BuyPopInfo>* buyPops;
    AnimationWidget* priceTag = nullptr;

  protected:
    // After a purchase: tells the shop (a waiting tutorial step goes on) and leaves.
    void Bought();

  private:
    int tagX = 0;
    int tagY = 0;
    bool refreshed = false;
};

// The next level of a built station.
class ShopStation : public ShopItem
{
  public:
    // The item for the station's offer; null when nothing is offered (not built, last level, the
    // heart cloud once the farthest resort is "winter", or the upgrade's picture is missing).
    static ShopStation* Make(ShopResort& shop, Station* station, const StationDef& def);

    bool Buy() override;
    std::wstring GetOfferName() const override;
    std::wstring GetOfferImage() const override { return offer.image; }

    Station* station;
    const StationDef& def;
    const StationUpgradeDef& offer;

  private:
    ShopStation(ShopResort& shop, Station* station, const StationDef& def, const StationUpgradeDef& offer,
                int nextLevel, Image* picture);
};

// The next level of one ability of the heroine (merchant) or the vendor.
class ShopPerson : public ShopItem
{
  public:
    ShopPerson(ShopResort& shop, const PersonDef& person, bool merchant, const std::wstring& ability,
               const PersonUpgradeDef& offer, int level, int offsetX, int offsetY);

    bool Buy() override;
    std::wstring GetOfferName() const override { return offer.description; }
    std::wstring GetOfferImage() const override { return offer.iconConformation; }

    const PersonDef& person;
    const bool merchant;
    const std::wstring ability;
    const PersonUpgradeDef& offer;
};
