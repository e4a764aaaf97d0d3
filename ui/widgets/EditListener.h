#pragma once
// Hears an edit field by its widget id and may veto each edit.
#include <string>

class EditListener
{
  public:
    virtual ~EditListener() = default;
    // Return was pressed in the field.
    virtual void EditWidgetText(int /*id*/, const std::wstring& /*text*/) {}
    // Whether a key other than a letter may act on the field.
    virtual bool AllowKey(int /*id*/, int /*key*/) { return true; }
    // Whether a typed or pasted character may go into the text.
    virtual bool AllowChar(int /*id*/, wchar_t /*ch*/) { return true; }
    // Whether the text after an edit is kept; false puts the text before the edit back.
    virtual bool AllowText(int /*id*/, const std::wstring& /*text*/) { return true; }
};
