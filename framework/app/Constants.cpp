/*
 * Keeps the process-wide colour table and fills the constant tables from the constants file. Each
 * element's tag is read first; then the element's name picks the table and how its value attribute
 * is converted.
 */
#include "framework/app/Constants.h"

#include "framework/core/NameIdTable.h"
#include "framework/core/StringHelpers.h"

NamedTable<Color>& ColorConstants()
{
    static NamedTable<Color> table;
    return table;
}

Color GetColorConstant(const std::wstring& tag)
{
    // A tag that was never set falls back to opaque white rather than failing.
    return ColorConstants().FindOr(tag, Color(255, 255, 255, 255));
}

Constants::Constants()
{
    LoadProperties("constants.xml", true);
}

Constants::Constants(const std::string& path)
{
    LoadFile(path);
}

int Constants::HandleElement(const std::wstring& name)
{
    const std::wstring& tag = GetAttribute(L"tag");
    if (name == L"int")
    {
        // value starts at 0, so the table gets a defined number whatever the parse does with an
        // unreadable attribute.
        int value = 0;
        ParseWideInt(GetAttribute(L"value"), value);
        IntegerConstants().Set(tag, value);
    }
    else if (name == L"real")
        RealConstants().Set(tag, GetAttributeFloat(L"value"));
    else if (name == L"color")
        ColorConstants().Set(tag, Color(GetAttributeIntOr(L"red", 0), GetAttributeIntOr(L"green", 0),
                                        GetAttributeIntOr(L"blue", 0), GetAttributeIntOr(L"alpha", 255)));
    // A name the asset list does not know gives -1 (nothing to play), not 0, which is the id of
    // the first sound, voice or track.
    else if (name == L"sound")
        IntegerConstants().Set(tag, GetNamedSoundTable().Find(GetAttribute(L"value")));
    else if (name == L"voice")
        IntegerConstants().Set(tag, GetVoiceTable().Find(GetAttribute(L"value")));
    else if (name == L"music")
        IntegerConstants().Set(tag, GetMusicTable().Find(GetAttribute(L"value")));
    return 0;
}
