#pragma once
// The text of "profiles.xml". The file is UTF-16
// little-endian with a byte-order mark; its layout is fixed (older builds read it byte for byte
// the same way), and every text between quotes is escaped so that any name reads back unchanged.
#include "game/data/Profile.h"

#include <string>
#include <vector>

// & < > " ' become entities.
std::wstring EscapeXmlText(const std::wstring& text);

// The whole file as wide text, starting with U+FEFF. Pending purchases must be undone first.
std::wstring FormatProfilesText(const std::vector<Profile>& profiles, int selectedIndex);
// The state element of one profile (its resorts, tutorials and wallpapers inside it).
std::wstring FormatProfileState(const Profile& profile);

// UTF-16LE bytes; characters beyond U+FFFF become surrogate pairs.
std::string EncodeUtf16LE(const std::wstring& text);
