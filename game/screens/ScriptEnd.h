#pragma once
// A screen that waits for its script to end, then finishes once (the next screen follows, or it
// removes itself). A script that is missing or holds no command ends it at once, at its first
// update, so the player is never stuck.
#include "ui/script/Animator.h"

template <class Base> class EndsWithItsScript : public Base
{
  public:
    using Base::Base;

    void Update() override
    {
        Base::Update();
        if (!mEnded && (this->script == nullptr || this->script->commands.empty()))
            ScriptEnded();
    }
    void ScriptEnded() override
    {
        if (mEnded)
            return;
        mEnded = true;
        Finish();
    }

  protected:
    // What follows the screen; called once, when its script has ended.
    virtual void Finish() = 0;

  private:
    bool mEnded = false;
};
