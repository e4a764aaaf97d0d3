#pragma once
// The localized texts: every text the player reads, by key, kept in the process-wide table of
// localized texts that the scripts read too. It is filled on the loading thread while the main
// thread may already look texts up: the table takes its own lock, and a lookup never enters a key.
#include <string>

// The text of a key, or an empty text when the table does not hold it.
std::wstring LookupLocalizedText(const std::wstring& key);
bool HasLocalizedText(const std::wstring& key);
// Sets one text ("[br]" becomes a line feed).
void SetLocalizedText(const std::wstring& key, const std::wstring& text);
// Empties the table (the typed code that reloads the texts, and tests).
void ClearLocalizedTexts();

// Every "[br]" replaced by a line feed.
std::wstring ApplyLineBreaks(const std::wstring& text);
