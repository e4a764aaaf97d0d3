/*
 * The surfboard station builds one SurfboardSpot when it reads its "metadata" command. The spot
 * lays a board widget in the level when a guest is attached to it. The board is removed when the
 * guest occupies the spot, which also queues the surf request, and again when the guest is
 * detached. The spot watches the board for removal and stops watching when it removes the board or
 * is destroyed.
 */
#include "game/resort/rides/Surfboard.h"

#include "framework/core/StringHelpers.h"
#include "game/data/DataServices.h"
#include "game/resort/people/Customer.h"
#include "ui/script/AnimationWidget.h"

Animator::Outcome Surfboard::HandleCustomCommand(const ConditionalElement& command)
{
    // Only a command read while no spot exists builds the spot, so a repeated "metadata" adds
    // nothing.
    if (command.word != L"metadata" || !spots.empty())
        return Outcome::Unhandled;
    // The board lies on the first spot the station defines; a station that defines none has no
    // board to ride.
    if (def.spots.empty())
    {
        DataLog(L"Surfboard \"" + def.name + L"\" defines no spot");
        return Outcome::Unhandled;
    }
    // The first entry of the station's spot definitions is used; missing animation names become
    // empty.
    AddSpot(new SurfboardSpot(*this, def.spots.begin()->second, GetAttributeOr(L"board-animation", L""),
                              GetAttributeOr(L"surf-animation", L"")));
    return Outcome::Unhandled;
}

SurfboardSpot::SurfboardSpot(Station& station, const SpotDef& def, std::wstring boardAnimation,
                             std::wstring surfAnimation)
    : StationSpot(station, def), boardAnimation(std::move(boardAnimation)),
      surfAnimation(std::move(surfAnimation))
{
}

SurfboardSpot::~SurfboardSpot()
{
    if (board != nullptr)
        board->RemoveRemovalWatcher(this);
}

std::wstring SurfboardSpot::BoardPicture() const
{
    // At station level 2 the picture is "summers_surfboard_lvl2".
    return FormatWideString(L"summers_surfboard_lvl%d", station.GetLevel());
}

void SurfboardSpot::RemoveBoard()
{
    if (board == nullptr)
        return;
    AnimationWidget* old = board;
    // The pointer is cleared and the spot stops watching before removal, so the spot no longer
    // tracks the board once it goes.
    board = nullptr;
    old->RemoveRemovalWatcher(this);
    old->RemoveSelf();
}

void SurfboardSpot::Occupy(Customer* customer)
{
    RemoveBoard();
    // The guest has just been dropped (its drop is being applied), so the ride follows it.
    auto request = MakeRequest(RequestCode::kSurf);
    request->animation = surfAnimation;
    // The grade is one above the station level: level 0 gives grade 1.
    request->SetBoardGrade(station.GetLevel() + 1);
    customer->QueueState(std::move(request));
    StationSpot::Occupy(customer);
}

void SurfboardSpot::AttachCustomer(Customer* customer)
{
    StationSpot::AttachCustomer(customer);
    // Only one board exists at a time, and none is made without a board animation name.
    if (board != nullptr || boardAnimation.empty())
        return;
    // The board lies in the level, under the guest.
    WidgetContainer* level = customer->parent;
    if (level == nullptr)
        return;
    board = new AnimationWidget(boardAnimation, static_cast<int>(LevelX()), static_cast<int>(LevelY()), true);
    board->SetVariable(L"image", BoardPicture());
    // One below the spot's depth, and moved to the back of the level, so the board lies under the
    // guest.
    board->zOrder = def.depth - 1;
    board->AddRemovalWatcher(this);
    level->AddWidget(board);
    level->BringToBack(board);
}

void SurfboardSpot::DetachCustomer()
{
    RemoveBoard();
    ClampPositionIndex(0);
    StationSpot::DetachCustomer();
}
