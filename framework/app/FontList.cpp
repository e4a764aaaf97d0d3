/*
 * Reads font list files into one table shared by the whole process and looks fonts up in it by
 * name. Each Fonts object is a parser whose HandleElement turns every "font" and "alias" element
 * into table entries, while the static Find and Release work on the same table under the same
 * recursive lock. In count-only mode nothing is built and the entries are only counted, which
 * gives the loading progress its total before the real pass runs. Image fonts are built once per
 * descriptor path and batch setting, and each name holds a copy of the built font.
 */
#include "framework/app/FontList.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Font.h"
#include "graphics/ImageFont.h"
#include "graphics/SysFont.h"

namespace
{
// The single store shared by every Fonts object: named fonts keyed by name, built image fonts
// keyed by descriptor path.
struct FontStore
{
    // Recursive, so code already holding it on a thread, such as HandleElement's guard, may call
    // Find or Release there without deadlocking.
    std::recursive_mutex lock;
    std::map<std::wstring, std::unique_ptr<Font>> fonts;
    // The image font built from each descriptor, with the batch setting it was built with.
    std::map<std::string, std::pair<bool, std::unique_ptr<Font>>> built;
};

// A function-local static, so it is created on first use and its initialisation is thread-safe.
FontStore& Store()
{
    static FontStore store;
    return store;
}
} // namespace

std::unique_ptr<Font> FontFactory::MakeImageFont(const std::string& descriptor, bool batch, double scale)
{
    auto font = std::make_unique<ImageFont>(descriptor, batch, scale);
    if (!font->IsLoaded())
        return nullptr;
    return font;
}

// The shadow flag is stored as 0 or 1 after the font is made; null when the face is not valid.
std::unique_ptr<Font> FontFactory::MakeSystemFont(const std::string& face, int size, bool bold, bool italics,
                                                  bool underline, bool shadow)
{
    auto font = std::make_unique<SysFont>(face, size, bold, italics, underline);
    if (!font->IsValid())
        return nullptr;
    font->mShadow = shadow ? 1 : 0;
    return font;
}

Fonts::Fonts(FontFactory& factory, bool countOnly, std::function<void()> itemLoaded)
    : mFactory(factory), mCountOnly(countOnly), mItemLoaded(std::move(itemLoaded))
{
    Read("properties/fonts.xml", true);
}

Fonts::Fonts(FontFactory& factory, bool countOnly, const std::string& path)
    : mFactory(factory), mCountOnly(countOnly)
{
    Read(path, false);
}

Fonts::~Fonts() = default;

void Fonts::Read(const std::string& path, bool required)
{
    LoadFile(path, required);
}

int Fonts::HandleElement(const std::wstring& name)
{
    if (name != L"font" && name != L"alias")
        return 0;
    // Fonts and aliases are counted alike, so the count matches the one itemLoaded call each entry
    // gets in the full pass.
    if (mCountOnly)
    {
        ++mCount;
        return 0;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(Store().lock);
        if (name == L"font")
            HandleFont();
        else
            HandleAlias();
    }
    // The progress callback runs after the guard is released, so it never runs while holding the
    // store's lock.
    if (mItemLoaded)
        mItemLoaded();
    return 0;
}

void Fonts::HandleFont()
{
    FontStore& s = Store();
    const std::wstring fontName = GetAttribute(L"name");
    const std::string path = WStringToString(GetAttribute(L"path"));
    std::unique_ptr<Font> font;
    if (!path.empty())
    {
        const bool batch = GetAttributeBoolOr(L"batch", true);
        const double scale = HasAttribute(L"scale") ? GetAttributeFloat(L"scale") : 1.0;
        auto it = s.built.find(path);
        // Rebuilt when the path has no entry, its entry is null, or it was built with the other
        // batch setting. Two fonts with the same path and batch share one built font, and a later
        // one with a different batch replaces it.
        if (it == s.built.end() || !it->second.second || it->second.first != batch)
        {
            std::unique_ptr<Font> built = mFactory.MakeImageFont("fonts/" + path, batch, scale);
            if (!built)
            {
                mError = L"Can't load font descriptor '" + StringToWString("fonts/" + path) + L"'";
                return;
            }
            s.built[path] = {batch, std::move(built)};
            it = s.built.find(path);
        }
        // Each name gets its own copy, so the spacing and colour set below never change the built
        // font or other names.
        font.reset(it->second.second->Duplicate());
    }
    else
    {
        font = mFactory.MakeSystemFont(WStringToString(GetAttribute(L"face")), GetAttributeInt(L"size"),
                                       GetAttributeBool(L"bold"), GetAttributeBool(L"italics"),
                                       GetAttributeBool(L"underline"), GetAttributeBool(L"shadow"));
        if (!font)
            return; // no such face here: the name stays unknown and callers fall back
    }
    if (HasAttribute(L"line-spacing-offset"))
        font->mLineSpacingOffset = GetAttributeInt(L"line-spacing-offset");
    // Each channel defaults to 255 when its attribute is absent.
    font->mColor = Color(GetAttributeIntOr(L"red", 255), GetAttributeIntOr(L"green", 255),
                         GetAttributeIntOr(L"blue", 255), GetAttributeIntOr(L"alpha", 255));
    // The first font that is actually made becomes the default under the empty name, as a separate
    // copy.
    if (s.fonts.find(L"") == s.fonts.end())
        s.fonts[L""].reset(font->Duplicate());
    // A repeated name replaces, and so frees, the earlier font of that name.
    s.fonts[fontName] = std::move(font);
}

void Fonts::HandleAlias()
{
    FontStore& s = Store();
    auto target = s.fonts.find(GetAttribute(L"font"));
    if (target == s.fonts.end() || !target->second)
    {
        // An alias must name a font defined before it; anything else is a mistake in the file.
        mError = L"Font alias '" + GetAttribute(L"name") + L"' names an unknown font '" +
                 GetAttribute(L"font") + L"'";
        return;
    }
    // The alias holds a copy, so redefining the target later does not change it.
    s.fonts[GetAttribute(L"name")].reset(target->second->Duplicate());
}

Font* Fonts::Find(const std::wstring& name)
{
    std::lock_guard<std::recursive_mutex> guard(Store().lock);
    auto it = Store().fonts.find(name);
    // The pointer stays valid until that name is replaced or Release runs.
    return it == Store().fonts.end() ? nullptr : it->second.get();
}

void Fonts::Release()
{
    std::lock_guard<std::recursive_mutex> guard(Store().lock);
    Store().fonts.clear();
    Store().built.clear();
}
