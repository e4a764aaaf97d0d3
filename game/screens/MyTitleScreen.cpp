/*
 * Runs the title screen in two phases. Until Ready is called, Update moves the big cloud along a
 * row of three every kCloudTicks updates, and Draw paints that row. From Ready on, the clouds are
 * no longer drawn and the single play button is shown instead. A press of that button goes to
 * ButtonDepress, which sends a player without a name to the name entry and otherwise leaves the
 * screen.
 */
#include "game/screens/MyTitleScreen.h"

#include "game/data/ProfileManager.h"
#include "game/screens/EnterNameMenu.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/ButtonWidget.h"

namespace
{
constexpr int kCloudTicks = 75;
constexpr int kCloudCount = 3;
constexpr int kCloudY = 450;
constexpr int kButtonY = 460;
} // namespace

MyTitleScreen::MyTitleScreen() : TitleScreen(FindNamedImage(L"TitleBackground"))
{
    cloudBig = FindNamedImage(L"cloud_big");
    cloudSmall = FindNamedImage(L"cloud_small");
}

void MyTitleScreen::Ready()
{
    // Ready may be called more than once; the flag keeps a second button from being added and also
    // ends the cloud drawing in Draw.
    if (buttonAdded)
        return;
    buttonAdded = true;
    // The loading thread may have read the pictures only after the screen was made.
    if (image == nullptr)
        if (Image* background = FindNamedImage(L"TitleBackground"))
            SetImage(background);
    playButton = AddButton(width / 2, kButtonY, L"PlayGame", std::wstring(), false);
    playButton->buttonListener = this;
    MarkDirty();
}

void MyTitleScreen::Update()
{
    TitleScreen::Update();
    // The big cloud steps every 75 updates and cycles through slots 0, 1, 2 and back to 0.
    if (++counter >= kCloudTicks)
    {
        counter = 0;
        bigCloud = (bigCloud + 1) % kCloudCount;
        MarkDirty();
    }
}

void MyTitleScreen::Draw(Graphics* g)
{
    TitleScreen::Draw(g);
    if (buttonAdded || g == nullptr)
        return;
    // The images are looked up again here because they may have been loaded only after the
    // constructor ran; until both exist, no cloud is drawn.
    if (cloudBig == nullptr || cloudSmall == nullptr)
    {
        cloudBig = FindNamedImage(L"cloud_big");
        cloudSmall = FindNamedImage(L"cloud_small");
        if (cloudBig == nullptr || cloudSmall == nullptr)
            return;
    }
    // The row is three big-cloud widths wide and centred, so width 800 with 100-wide clouds starts
    // at x = 250. Small clouds are centred in their slot, and the big one is centred vertically on
    // the small clouds' line at kCloudY.
    int x = width / 2 - cloudBig->mWidth * 3 / 2;
    for (int i = 0; i < kCloudCount; ++i)
    {
        if (i == bigCloud)
            g->DrawImage(cloudBig, x, kCloudY - (cloudBig->mHeight - cloudSmall->mHeight) / 2);
        else
            g->DrawImage(cloudSmall, x + (cloudBig->mWidth - cloudSmall->mWidth) / 2, kCloudY);
        x += cloudBig->mWidth;
    }
}

void MyTitleScreen::ButtonDepress(int id)
{
    if (playButton == nullptr || id != playButton->id)
        return;
    const ProfileManager* profiles = GetProfileManager();
    if (profiles == nullptr || profiles->GetCurrentPlayerName().empty())
    {
        // playButton is cleared so that a later press with the removed button's id is ignored by
        // the check above.
        RemoveWidget(playButton); // freed through the deferred deletes
        playButton = nullptr;
        ShowMenu(new EnterNameMenu(this));
    }
    else
        Leave();
}
