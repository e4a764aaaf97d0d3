#pragma once
// Reads "localization.xml" into the localized texts (LocalizedTexts.h). A text is given as the
// "value" of an "id" element, as the "title" and "text" of a "pair" element (keys tag + "_title"
// and tag + "_text"), or as the content of an element named after its key. The file is read into
// a table of its own, which takes the place of the texts only when the whole file was read: a
// missing or broken file leaves every text as it was.
#include "framework/core/Parser.h"

#include <map>
#include <string>

class MyLocalization : public Parser
{
  public:
    MyLocalization();

    // Whether the file was read and its texts are in place.
    bool Loaded() const { return mLoaded; }

  protected:
    int HandleElement(const std::wstring& name) override;
    int HandleText(const std::wstring& text) override;

  private:
    void Set(const std::wstring& key, const std::wstring& text);

    std::map<std::wstring, std::wstring> mTexts;
    std::wstring mPendingKey;
    bool mLoaded = false;
};
