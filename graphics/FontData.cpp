/*
 * Reads a font descriptor, a list of commands, into named layers, a character map and a default
 * point size, and reports the first failure as one formatted message. Load or LoadText runs once
 * per object: BeginLoad records the file and the error header, the reader's parse hands each
 * command to HandleCommand, and FinishLoad stores the outcome. Each conversion helper (GetName,
 * GetInt, GetStrings, GetInts, GetList) returns false on a wrong shape, and HandleCommand turns
 * that into a message through Error, which always returns false. Layer images come from a
 * process-wide provider when one is set, or else are loaded here and kept in mOwnedImages.
 */
#include "graphics/FontData.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Image.h"
#include "graphics/ImageLoader.h"

#include <algorithm>
#include <atomic>

namespace
{
// Shared by every FontData and read at the moment of use, so a change affects later loads and
// later errors only.
std::atomic<FontData::ImageProvider> gImageProvider{nullptr};
std::atomic<FontData::ErrorHandler> gErrorHandler{nullptr};

// Messages and line texts are narrowed into a buffer of this many bytes (the last one ends the text).
constexpr size_t kMessageBufferBytes = 256;

// Keeps at most 255 bytes, so the text plus its terminating byte fits the message buffer.
std::string NarrowCut(const std::wstring& text)
{
    std::string narrow = WStringToString(text);
    if (narrow.size() > kMessageBufferBytes - 1)
        narrow.resize(kMessageBufferBytes - 1);
    return narrow;
}

// A decimal integer: an optional sign and digits only, within 32 bits.
bool ParseDecimal(const std::wstring& text, int32_t& out)
{
    // Skips one leading sign. An empty text or a lone sign then has no digits and is rejected on
    // the next line.
    size_t i = text.size() > 0 && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (i == text.size())
        return false;
    const bool negative = text[0] == L'-';
    int64_t value = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + (text[i] - L'0');
        // The limit is 2147483648, not 2147483647, so that "-2147483648" still parses: it reaches
        // 2147483648, is negated, and fits. "+2147483648" and "2147483648" pass this check but
        // fail the one after negation.
        if (value > int64_t{2147483648})
            return false;
    }
    value = negative ? -value : value;
    if (value > 2147483647)
        return false;
    // out is written only on success, so a failed parse leaves the caller's value unchanged.
    out = static_cast<int32_t>(value);
    return true;
}

bool IsQuoted(const std::wstring& text)
{
    // A quoted element is a string value, never a name, so GetName rejects it.
    return !text.empty() && (text[0] == L'\'' || text[0] == L'"');
}
} // namespace

FontData::FontData()
{
    // The character map starts as identity over all 256 byte values. SETCHARMAP then overrides
    // single entries.
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<wchar_t>(i);
}

FontData::~FontData() = default;

void FontData::SetImageProvider(ImageProvider provider)
{
    gImageProvider = provider;
}

void FontData::SetErrorHandler(ErrorHandler handler)
{
    gErrorHandler = handler;
}

bool FontData::BeginLoad(const std::string& fileName)
{
    // Only the first load attempt runs. A second call parses nothing and repeats the first outcome
    // through mLoaded.
    if (mAttempted)
        return false;
    mAttempted = true;
    mFontDescriptorFile = fileName;
    mErrorHeader = "Font Descriptor Error in " + fileName + "\r\n";
    return true;
}

bool FontData::FinishLoad(bool ok)
{
    // A failure that came with no message from HandleCommand is reported here once, with the
    // reader's error text or a generic one.
    if (!ok && !mErrorReported)
    {
        // The reader's own complaint (unterminated quotes, a missing file...).
        std::wstring text = EncodingParser::GetErrorText();
        if (text.empty())
            text = L"Unable to read the descriptor";
        Error(text);
    }
    mLoaded = ok;
    return ok;
}

bool FontData::Load(const std::string& fileName)
{
    if (!BeginLoad(fileName))
        return mLoaded;
    return FinishLoad(LoadDescriptor(fileName));
}

bool FontData::LoadText(const std::string& name, const std::string& text)
{
    if (!BeginLoad(name))
        return mLoaded;
    return FinishLoad(LoadDescriptorText(name, text));
}

bool FontData::Error(const std::wstring& message)
{
    // Setting mErrorReported stops FinishLoad from reporting the same failure a second time.
    mErrorReported = true;
    std::string text = mErrorHeader + NarrowCut(message);
    const std::wstring& line = GetCurrentLineText();
    if (!line.empty())
        text += FormatString(" on Line %d:\r\n\r\n", GetCurrentLineNum()) + NarrowCut(line);
    mErrorText = text;
    if (ErrorHandler handler = gErrorHandler.load())
        handler(text);
    // Returning false lets callers write `return Error(...)` as their failure result.
    return false;
}

FontLayer* FontData::GetLayer(const std::wstring& name)
{
    // Layer names are stored in upper case by CREATELAYER, so the lookup upper-cases the name too
    // and matching ignores case.
    const auto it = mFontLayerMap.find(WStringToUpper(name));
    if (it == mFontLayerMap.end())
    {
        Error(L"Undefined Layer");
        return nullptr;
    }
    return &it->second;
}

Image* FontData::LoadLayerImage(const std::string& path)
{
    Image* image = nullptr;
    // A provider's image is returned as is and is not added to mOwnedImages. An image loaded here
    // is owned by this object.
    if (ImageProvider provider = gImageProvider.load())
        image = provider(path, mBatch);
    else if (std::unique_ptr<ImageData> data = LoadImageFile(path, true);
             data && data->GetWidth() > 0 && data->GetHeight() > 0)
    {
        auto owned = std::make_unique<Image>();
        owned->SetBits(data->GetBits(), data->GetWidth(), data->GetHeight(), true);
        owned->mName = path;
        mOwnedImages.push_back(std::move(owned));
        image = mOwnedImages.back().get();
    }
    // A batched font draws a whole glyph page in one call: the page is kept in as few texture
    // pieces as it fits, wherever it was loaded.
    if (image != nullptr && mBatch)
        image->mFlags |= kImageFlagExactTexture;
    return image;
}

bool FontData::GetName(const DataElement* e, std::wstring& out)
{
    // A name must be a single, unquoted element. Lists and quoted strings are rejected.
    if (e == nullptr || e->mIsList)
        return false;
    const std::wstring& text = static_cast<const SingleDataElement*>(e)->mString;
    if (IsQuoted(text))
        return false;
    out = text;
    return true;
}

bool FontData::GetInt(const DataElement* e, int32_t& out)
{
    std::wstring text;
    // The element is first converted to text, then must be a plain decimal with an optional sign.
    if (!DataToString(e, text))
        return false;
    return ParseDecimal(text, out);
}

bool FontData::GetString(const DataElement* e, std::wstring& out)
{
    return DataToString(e, out);
}

bool FontData::GetList(const DataElement* e, ListDataElement& out)
{
    if (e == nullptr)
        return false;
    // A list is expanded in place. A single element is taken as the name of a define, which must
    // hold a list, and that list is copied into out.
    if (e->mIsList)
        return ExpandList(static_cast<const ListDataElement*>(e), out);
    const DataElement* define = DescParser::GetDefine(static_cast<const SingleDataElement*>(e)->mString);
    if (define == nullptr || !define->mIsList)
        return false;
    out.CopyFrom(*static_cast<const ListDataElement*>(define));
    return true;
}

bool FontData::GetStrings(const DataElement* e, std::vector<std::wstring>& out)
{
    ListDataElement list;
    if (!GetList(e, list))
        return false;
    // out is cleared only once a list has been obtained, and it may hold a partial result if a
    // later item fails.
    out.clear();
    for (const auto& item : list.mElementVector)
    {
        // Nested lists are rejected, so only flat lists of strings pass.
        if (item->mIsList)
            return false;
        out.push_back(
            static_cast<const SingleDataElement*>(item.get())->mString); // unquoted by the expansion
    }
    return true;
}

bool FontData::GetInts(const DataElement* e, std::vector<int32_t>& out)
{
    ListDataElement list;
    if (!GetList(e, list))
        return false;
    out.clear();
    for (const auto& item : list.mElementVector)
    {
        int32_t value = 0;
        // Each item must be a single element that parses as a decimal. Any other item fails the
        // whole list.
        if (item->mIsList || !ParseDecimal(static_cast<const SingleDataElement*>(item.get())->mString, value))
            return false;
        out.push_back(value);
    }
    return true;
}

FontLayer* FontData::LayerParam(const DataElement* e)
{
    std::wstring name;
    if (!GetName(e, name))
    {
        Error(L"Invalid Parameter Type");
        return nullptr;
    }
    return GetLayer(name);
}

bool FontData::HandleCommand(const ListDataElement& params)
{
    const auto& p = params.mElementVector;
    std::wstring command;
    // The first element must be a bare name. Commands are then matched in upper case, so case is
    // ignored.
    if (p.empty() || !GetName(p[0].get(), command))
        return Error(L"Unknown Command");
    command = WStringToUpper(command);
    const size_t n = p.size();
    auto wrongCount = [this] { return Error(L"Invalid Number of Parameters"); };
    // A conversion that failed with the reader's own message (an undefined name) reports that.
    auto wrongType = [this]
    { return Error(HasFailed() ? EncodingParser::GetErrorText() : std::wstring(L"Invalid Parameter Type")); };
    auto mismatch = [this] { return Error(L"List Size Mismatch"); };
    // The parameter counts include the command itself, so DEFINE's 3 is the command, a name and a
    // value.
    auto needCount = [n](size_t want) { return n == want; };

    if (command == L"DEFINE")
    {
        if (!needCount(3))
            return wrongCount();
        std::wstring name;
        if (!GetName(p[1].get(), name))
            return wrongType();
        // A list value is expanded when it is defined, so any defines it names are resolved now
        // rather than when it is used. A single value is duplicated as it is.
        if (p[2]->mIsList)
        {
            auto list = std::make_unique<ListDataElement>();
            if (!ExpandList(static_cast<const ListDataElement*>(p[2].get()), *list))
                return wrongType();
            SetDefine(name, std::move(list));
        }
        else
            SetDefine(name, p[2]->Duplicate());
        return true;
    }
    if (command == L"CREATEHORZSPANRECTLIST")
    {
        if (!needCount(4))
            return wrongCount();
        std::wstring name;
        std::vector<int32_t> start, widths;
        // start gives the first rectangle's x, y and h in entries 0, 1 and 3. For example, start
        // (10, 20, 0, 30) with widths (5, 7) defines the rectangles (10, 20, 5, 30) and (15, 20,
        // 7, 30).
        if (!GetName(p[1].get(), name) || !GetInts(p[2].get(), start) || start.size() != 4 ||
            !GetInts(p[3].get(), widths))
            return wrongType();
        auto list = std::make_unique<ListDataElement>();
        // The running x is 64-bit, so the sum of the widths cannot overflow before it is written
        // out as text.
        int64_t x = start[0];
        for (int32_t w : widths)
        {
            auto rect = std::make_unique<ListDataElement>();
            for (int64_t v : {x, int64_t{start[1]}, int64_t{w}, int64_t{start[3]}})
                rect->mElementVector.push_back(std::make_unique<SingleDataElement>(std::to_wstring(v)));
            list->mElementVector.push_back(std::move(rect));
            x += w;
        }
        SetDefine(name, std::move(list));
        return true;
    }
    if (command == L"SETDEFAULTPOINTSIZE")
    {
        if (!needCount(2))
            return wrongCount();
        return GetInt(p[1].get(), mDefaultPointSize) ? true : wrongType();
    }
    if (command == L"SETCHARMAP")
    {
        if (!needCount(3))
            return wrongCount();
        std::vector<std::wstring> from, to;
        if (!GetStrings(p[1].get(), from) || !GetStrings(p[2].get(), to))
            return wrongType();
        if (from.size() != to.size())
            return mismatch();
        for (size_t i = 0; i < from.size(); ++i)
        {
            if (from[i].empty() || to[i].empty())
                return wrongType();
            // Only the first code unit of each string is used, cut to its low byte on both sides.
            // For example, "A" to "a" sets entry 0x41 to 0x61.
            mCharMap[from[i][0] & 0xFF] = static_cast<wchar_t>(to[i][0] & 0xFF);
        }
        return true;
    }
    if (command == L"CREATELAYER" || command == L"CREATELAYERFROM")
    {
        const bool from = command == L"CREATELAYERFROM";
        if (!needCount(from ? 3 : 2))
            return wrongCount();
        std::wstring name;
        if (!GetName(p[1].get(), name))
            return wrongType();
        name = WStringToUpper(name);
        FontLayer* source = nullptr;
        // The source layer is looked up before the duplicate check, so an unknown source is
        // reported as an undefined layer.
        if (from && (source = LayerParam(p[2].get())) == nullptr)
            return false;
        if (mFontLayerMap.count(name) != 0)
            return Error(L"Layer Already Exists");
        if (mFontLayerMap.size() >= kMaxLayers)
            return Error(L"Too Many Layers");
        if (source != nullptr)
        {
            // A copied layer counts as one record per character plus one per kerning entry. The
            // running total is capped at kMaxCopiedRecords, and writing the test as a subtraction
            // avoids overflowing the sum.
            size_t records = source->mCharData.size();
            for (const auto& [c, glyph] : source->mCharData)
                records += glyph.mKerningOffsets.size();
            if (records > kMaxCopiedRecords - mCopiedRecords)
                return Error(L"Too Many Layers");
            mCopiedRecords += records;
        }
        // A new layer is either a full copy of the source or an empty layer tied to this font.
        mFontLayerMap.emplace(name, source != nullptr ? *source : FontLayer(this));
        return true;
    }

    // The layer commands: the layer comes first.
    static const wchar_t* const kLayerCommands[] = {
        L"LAYERREQUIRETAGS",  L"LAYEREXCLUDETAGS",      L"LAYERPOINTRANGE",
        L"LAYERSETPOINTSIZE", L"LAYERSETIMAGE",         L"LAYERSETDRAWMODE",
        L"LAYERSETASCENT",    L"LAYERSETASCENTPADDING", L"LAYERSETLINESPACINGOFFSET",
        L"LAYERSETOFFSET",    L"LAYERSETCHARWIDTHS",    L"LAYERSETSPACING",
        L"LAYERSETIMAGEMAP",  L"LAYERSETCHAROFFSETS",   L"LAYERSETKERNINGPAIRS",
        L"LAYERSETBASEORDER", L"LAYERSETCHARORDERS"};
    const bool known = std::any_of(std::begin(kLayerCommands), std::end(kLayerCommands),
                                   [&](const wchar_t* c) { return command == c; });
    if (!known)
        return Error(L"Unknown Command");
    // These commands take the layer plus two values: the point range's two ints, or a list of
    // characters and a matching list of values.
    const bool fourParams = command == L"LAYERPOINTRANGE" || command == L"LAYERSETCHARWIDTHS" ||
                            command == L"LAYERSETIMAGEMAP" || command == L"LAYERSETCHAROFFSETS" ||
                            command == L"LAYERSETKERNINGPAIRS" || command == L"LAYERSETCHARORDERS";
    if (!needCount(fourParams ? 4 : 3))
        return wrongCount();
    FontLayer* layer = LayerParam(p[1].get());
    if (layer == nullptr)
        return false;

    if (command == L"LAYERREQUIRETAGS" || command == L"LAYEREXCLUDETAGS")
    {
        std::vector<std::wstring> tags;
        if (!GetStrings(p[2].get(), tags))
            return wrongType();
        auto& target = command == L"LAYERREQUIRETAGS" ? layer->mRequiredTags : layer->mExcludedTags;
        // Tags are added upper-cased to any already present. Neither list is cleared.
        for (const std::wstring& tag : tags)
            target.push_back(WStringToUpper(tag));
        return true;
    }
    if (command == L"LAYERPOINTRANGE")
    {
        int32_t lo = 0, hi = 0;
        if (!GetInt(p[2].get(), lo) || !GetInt(p[3].get(), hi))
            return wrongType();
        layer->mMinPointSize = lo;
        layer->mMaxPointSize = hi;
        return true;
    }
    if (command == L"LAYERSETIMAGE")
    {
        std::wstring file;
        if (!GetString(p[2].get(), file))
            return wrongType();
        // The image path is relative to the descriptor's folder, and both slash kinds count as
        // separators. A descriptor with no folder uses the file name unchanged.
        const size_t slash = mFontDescriptorFile.find_last_of("/\\");
        const std::string folder =
            slash == std::string::npos ? std::string() : mFontDescriptorFile.substr(0, slash + 1);
        const std::string path = folder + WStringToString(file);
        Image* image = LoadLayerImage(path);
        if (image == nullptr)
            return Error(L"Failed to load image \"" + file + L"\"");
        layer->mImage = image;
        return true;
    }
    if (command == L"LAYERSETDRAWMODE")
    {
        int32_t mode = 0;
        // Only the draw modes 0 and 1 are accepted for a layer.
        if (!GetInt(p[2].get(), mode) || (mode != 0 && mode != 1))
            return wrongType();
        layer->mDrawMode = mode;
        return true;
    }
    if (command == L"LAYERSETOFFSET")
    {
        std::vector<int32_t> offset;
        if (!GetInts(p[2].get(), offset) || offset.size() != 2)
            return wrongType();
        layer->mOffsetX = offset[0];
        layer->mOffsetY = offset[1];
        return true;
    }
    struct IntField
    {
        const wchar_t* command;
        int32_t FontLayer::*field;
    };
    static const IntField kIntFields[] = {
        {L"LAYERSETPOINTSIZE", &FontLayer::mPointSize},
        {L"LAYERSETASCENT", &FontLayer::mAscent},
        {L"LAYERSETASCENTPADDING", &FontLayer::mAscentPadding},
        {L"LAYERSETLINESPACINGOFFSET", &FontLayer::mLineSpacingOffset},
        {L"LAYERSETSPACING", &FontLayer::mSpacing},
        {L"LAYERSETBASEORDER", &FontLayer::mBaseOrder},
    };
    // Each entry maps a command to one int field of the layer through a pointer to member. Because
    // a failed parse does not write, the field then keeps its old value.
    for (const IntField& f : kIntFields)
        if (command == f.command)
            return GetInt(p[2].get(), layer->*(f.field)) ? true : wrongType();

    // The per-character commands: a list of strings and a list of values of the same length.
    std::vector<std::wstring> chars;
    if (!GetStrings(p[2].get(), chars))
        return wrongType();
    // Kerning pairs need two characters: the glyph and, as the second character, the key of its
    // offset.
    for (const std::wstring& c : chars)
        if (c.empty() || (command == L"LAYERSETKERNINGPAIRS" && c.size() < 2))
            return wrongType();

    if (command == L"LAYERSETCHARWIDTHS" || command == L"LAYERSETCHARORDERS" ||
        command == L"LAYERSETKERNINGPAIRS")
    {
        std::vector<int32_t> values;
        if (!GetInts(p[3].get(), values))
            return wrongType();
        if (values.size() != chars.size())
            return mismatch();
        for (size_t i = 0; i < chars.size(); ++i)
        {
            // Each value goes to the record of the string's first character. A repeated character
            // is written again, so the last value wins.
            CharData& glyph = layer->GetCharData(chars[i][0]);
            if (command == L"LAYERSETCHARWIDTHS")
                glyph.mWidth = values[i];
            else if (command == L"LAYERSETCHARORDERS")
                glyph.mOrder = values[i];
            else
                glyph.mKerningOffsets[chars[i][1]] = values[i];
        }
        return true;
    }

    // Rectangles or offsets: a list of lists of ints.
    ListDataElement list;
    if (!GetList(p[3].get(), list))
        return wrongType();
    // Image-map entries are rectangles (x, y, w, h), and character offsets are pairs (x, y).
    const size_t width = command == L"LAYERSETIMAGEMAP" ? 4 : 2;
    std::vector<std::vector<int32_t>> values;
    for (const auto& item : list.mElementVector)
    {
        std::vector<int32_t> v;
        if (!GetInts(item.get(), v) || v.size() != width)
            return wrongType();
        values.push_back(std::move(v));
    }
    // The lists of characters and of values must have the same length, or no glyph is changed.
    if (values.size() != chars.size())
        return mismatch();
    if (command == L"LAYERSETCHAROFFSETS")
    {
        for (size_t i = 0; i < chars.size(); ++i)
        {
            CharData& glyph = layer->GetCharData(chars[i][0]);
            glyph.mOffsetX = values[i][0];
            glyph.mOffsetY = values[i][1];
        }
        return true;
    }
    // LAYERSETIMAGEMAP
    if (layer->mImage == nullptr)
        return Error(L"Layer image not set");
    // Every rectangle is checked before any is stored, so one bad rectangle leaves the layer
    // unchanged. The 64-bit sums keep x + w from overflowing.
    for (const auto& v : values)
    {
        const int64_t x = v[0], y = v[1], w = v[2], h = v[3];
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > layer->mImage->mWidth ||
            y + h > layer->mImage->mHeight)
            return Error(L"Image rectangle out of bounds");
    }
    for (size_t i = 0; i < chars.size(); ++i)
        layer->GetCharData(chars[i][0]).mImageRect =
            Rect{values[i][0], values[i][1], values[i][2], values[i][3]};
    // The layer height is the largest rectangle height plus vertical offset over all glyphs, using
    // the offsets set so far. For example, a glyph 20 high with offset -3 counts as 17. Offsets
    // set later do not update this height.
    int32_t height = 0;
    for (const auto& [c, glyph] : layer->mCharData)
        height = std::max(height, glyph.mImageRect.height + glyph.mOffsetY);
    layer->mHeight = height;
    return true;
}
