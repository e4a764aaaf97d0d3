#pragma once
// The localized texts: every text the player reads, by key. The application answers the widget
// host's text lookups (scripts, dialogs) from here. The table is filled on the loading thread
// while the main thread may already look texts up, so every access takes the table's lock, and a
// lookup never enters a key.
#include <cstddef>
#include <map>
#include <string>

// The text of a key, or an empty text when the table does not hold it.
std::wstring LookupLocalizedText(const std::wstring& key);
bool HasLocalizedText(const std::wstring& key);
// Sets one text ("[br]" becomes a line feed).
void SetLocalizedText(const std::wstring& key, const std::wstring& text);
std::size_t LocalizedTextCount();
// Puts a whole new table in place of the old one.
void ReplaceLocalizedTexts(std::map<std::wstring, std::wstring> texts);
// Empties the table (the typed code that reloads the texts, and tests).
void ClearLocalizedTexts();

// Every "[br]" replaced by a line feed.
std::wstring ApplyLineBreaks(const std::wstring& text);
