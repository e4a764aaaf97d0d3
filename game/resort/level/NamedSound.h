#pragma once
// Plays a sound of the named-sound table through the application's audio.
#include <string>

void PlayNamedSound(const std::wstring& name);
