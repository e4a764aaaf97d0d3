#pragma once
// A full-window animation laid over other widgets: it covers the game window wherever its parent
// sits, stays above ordinary siblings and removes itself when its script ends.
#include "ui/script/AnimationWidget.h"

class OverlayAnimation : public AnimationWidget
{
  public:
    // Above ordinary siblings, below a paused board.
    static constexpr int32_t kOverlayOrder = 0x40000000;

    explicit OverlayAnimation(const std::wstring& scriptName);

    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
};
