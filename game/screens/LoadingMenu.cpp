/*
 * Loads the current resort's assets on a worker thread that lives while the screen is in the
 * widget manager. Joining the manager collects the group and starts the thread. Update sees the
 * done flag on the main thread and moves on. Leaving the manager, or destruction, cancels the
 * thread and joins it. done starts true, so a screen whose load never started moves on at its
 * first update.
 */
#include "game/screens/LoadingMenu.h"

#include "framework/app/GameApp.h"
#include "game/data/Profile.h"
#include "game/screens/ScreenFlow.h"

LoadingMenu::LoadingMenu(AssetLoader* loader) : InterpreterMenu(L"loading_menu"), mLoader(loader) {}

LoadingMenu::~LoadingMenu()
{
    StopLoader();
}

void LoadingMenu::AddedToManager(WidgetManager* m)
{
    InterpreterMenu::AddedToManager(m);
    // A joinable thread means a load was already started; adding the screen again does not start a
    // second one.
    if (mThread.joinable())
        return;
    const Profile* profile = GetCurrentProfile();
    AssetLoader* loader = mLoader != nullptr ? mLoader : gGameApp;
    if (profile == nullptr || loader == nullptr)
    {
        ScreenLog(L"Loading: no player or no application to load for");
        return;
    }
    // The resort name is copied into the lambda, so the thread never reads the profile.
    const std::wstring resort = profile->currentResort;
    // done is cleared before the thread starts, so Update waits for this load.
    done = false;
    cancel = false;
    group = AssetGroup{};
    Assets::CollectAssetGroup(resort, group);
    // The application's loading flag is raised before the thread starts, so no update runs
    // between the start and the flag.
    GameApp* app = gGameApp;
    if (app != nullptr)
        app->mLoaderRunning = true;
    mThread = std::thread(
        [this, loader, resort, app]
        {
            Assets::LoadAssetGroup(loader, resort, group, &cancel);
            done = true;
            if (app != nullptr)
                app->mLoaderRunning = false;
        });
}

void LoadingMenu::StopLoader()
{
    cancel = true;
    if (mThread.joinable())
        mThread.join();
}

void LoadingMenu::RemovedFromManager(WidgetManager* m)
{
    StopLoader();
    InterpreterMenu::RemovedFromManager(m);
}

void LoadingMenu::Update()
{
    InterpreterMenu::Update();
    // The manager check keeps a removed screen from acting, and mFinished makes the hand-off
    // happen only once.
    if (!done || mFinished || manager == nullptr)
        return;
    // The screen before the level is shown once, as this screen leaves.
    mFinished = true;
    // The finished thread is joined before removal, because destroying a joinable std::thread
    // terminates the program.
    StopLoader();
    RemoveSelf();
    if (Profile* profile = GetCurrentProfile())
        ShowNextLevelScreen(*profile);
}
