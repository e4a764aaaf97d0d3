#pragma once
// Reads "localization.xml" into the localized texts (LocalizedTexts.h). A text is given as the
// "value" of an "id" element, as the "title" and "text" of a "pair" element (keys tag + "_title"
// and tag + "_text"), or as the content of an element named after its key. Reading again sets
// the texts it holds and keeps the others.
#include "framework/core/Parser.h"

#include <string>

class MyLocalization : public Parser
{
  public:
    MyLocalization();

  protected:
    int HandleElement(const std::wstring& name) override;
    int HandleText(const std::wstring& text) override;

  private:
    std::wstring mPendingKey;
};
