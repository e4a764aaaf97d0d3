#pragma once
// Screens that wait for their script to end must not wait for a script that is missing or holds
// no command: they end at once instead, so the player is never stuck.
#include "ui/Animator.h"

inline bool HasNoScript(const Animator& animator)
{
    return animator.script == nullptr || animator.script->commands.empty();
}
