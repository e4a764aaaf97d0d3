#pragma once
// The localized texts: every text the player reads, by key. Filled from localization.xml on the
// loading thread while the main thread may already look texts up, so every access takes the
// table's lock, and a lookup never enters a key.
#include <map>
#include <string>

// The text of a key, or an empty text when the table does not hold it.
std::wstring LookupLocalizedText(const std::wstring& key);
bool HasLocalizedText(const std::wstring& key);
// Sets one text ("[br]" becomes a line feed).
void SetLocalizedText(const std::wstring& key, const std::wstring& text);
// A copy of the whole table.
std::map<std::wstring, std::wstring> LocalizedTextsSnapshot();
// Empties the table (tests; the game only ever adds to it).
void ClearLocalizedTexts();

// Every "[br]" replaced by a line feed.
std::wstring ApplyLineBreaks(const std::wstring& text);
