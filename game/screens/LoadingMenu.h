#pragma once
// The loading screen between the map and a level: while its script "loading_menu" runs, a thread
// of its own loads the assets whose file paths contain the current resort's name. When the
// thread is done the screen removes itself and shows the screen that comes before the level.
// Removed early (a close-all), it asks the thread to stop at the next asset and waits for it.
#include "framework/app/AssetList.h"
#include "ui/menus/InterpreterMenu.h"

#include <atomic>
#include <thread>

class LoadingMenu : public InterpreterMenu
{
  public:
    // Loads through `loader`; null means the game application.
    explicit LoadingMenu(AssetLoader* loader = nullptr);
    ~LoadingMenu() override;

    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void Update() override;

    // Set by the loader thread when it has finished (or was never started).
    std::atomic<bool> done{true};
    // Set by the main thread to stop the loader at the next asset.
    std::atomic<bool> cancel{false};
    AssetGroup group;

  private:
    // Asks the loader to stop and waits for it.
    void StopLoader();

    AssetLoader* mLoader;
    std::thread mThread;
    bool mFinished = false;
};
