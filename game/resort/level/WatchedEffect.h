#pragma once
// A pointer to an effect animation that forgets the effect as soon as it leaves the tree or goes
// away, so its owner may stop an older effect before it plays the next one.
#include "ui/script/AnimationWidget.h"
#include "ui/script/ScriptInterfaces.h"

class WatchedEffect : public RemovalWatcher
{
  public:
    WatchedEffect() = default;
    WatchedEffect(const WatchedEffect&) = delete;
    WatchedEffect& operator=(const WatchedEffect&) = delete;
    ~WatchedEffect() override { Watch(nullptr); }

    // Watches `widget` (null: none) instead of the effect before.
    void Watch(AnimationWidget* widget)
    {
        if (effect != nullptr)
            effect->RemoveRemovalWatcher(this);
        effect = widget;
        if (effect != nullptr)
            effect->AddRemovalWatcher(this);
    }
    // The effect before stops: it leaves the tree now.
    void Stop()
    {
        if (AnimationWidget* old = effect)
        {
            Watch(nullptr);
            old->RemoveSelf();
        }
    }
    AnimationWidget* Get() const { return effect; }

    void OnRemoval(int) override { effect = nullptr; }
    void Forget(ScriptWidget*) override { effect = nullptr; }

  private:
    AnimationWidget* effect = nullptr;
};
