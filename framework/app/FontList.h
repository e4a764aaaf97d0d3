#pragma once
// "fonts.xml": the named fonts of the program. Image fonts are built from descriptors below
// "fonts/" (one built font per descriptor and batch setting, the named fonts are copies of it);
// system fonts from a face and size. The first font of the file is also the default font, found
// under the empty name. The table owns every font it holds.
#include "framework/core/Parser.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class Font;

// Makes the fonts the list names. The default builds image fonts and has no system fonts.
class FontFactory
{
  public:
    virtual ~FontFactory() = default;
    // The image font of a descriptor file, or none when the descriptor does not load.
    virtual std::unique_ptr<Font> MakeImageFont(const std::string& descriptor, bool batch, double scale);
    virtual std::unique_ptr<Font> MakeSystemFont(const std::string& face, int size, bool bold, bool italics,
                                                 bool underline, bool shadow);
};

class Fonts : public Parser
{
  public:
    // Reads "properties/fonts.xml", which must exist and list something (else its error is
    // reported). In count-only mode the entries are only counted; otherwise itemLoaded (when
    // given) runs after each entry, as each was counted, for the loading progress.
    Fonts(FontFactory& factory, bool countOnly, std::function<void()> itemLoaded = {});
    // Reads another font list, which may be missing.
    Fonts(FontFactory& factory, bool countOnly, const std::string& path);
    ~Fonts() override;

    int GetCount() const { return mCount; }

    // The font of that name (the empty name: the default font), or null. The table keeps it.
    static Font* Find(const std::wstring& name);
    // Deletes every font of the table and the built image fonts.
    static void Release();

  protected:
    int HandleElement(const std::wstring& name) override;

  private:
    void Read(const std::string& path, bool required);
    void HandleFont();
    void HandleAlias();

    FontFactory& mFactory;
    bool mCountOnly;
    int mCount = 0;
    std::function<void()> mItemLoaded;
};
