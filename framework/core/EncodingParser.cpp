/*
 * Reads a text file or an in-memory text one character at a time, whatever its byte encoding.
 * OpenFile and OpenMemory set up a byte window (mBuf, mBufPos, mBufLen), pick the encoding from
 * the first bytes, then call Reset. GetChar takes the fast path for plain bytes; GetCharSlow
 * serves the put-back stack first, then one of the three readers. The readers pull bytes through
 * NextByte and Fill, and the first illegal sequence sets the error and ends all reading.
 */
#include "framework/core/EncodingParser.h"

#include "framework/core/PakInterface.h"
#include "framework/core/StringHelpers.h"

#include <cstdint>
#include <cstring>

namespace
{
// Size of the file window; each Fill reads into it, so this much of a file is held at once.
constexpr std::size_t kChunk = 1 << 16;
constexpr wchar_t kReplacement = 0xFFFD;

} // namespace

EncodingParser::EncodingParser() = default;

EncodingParser::~EncodingParser()
{
    CloseFile();
}

void EncodingParser::Reset()
{
    mLineNum = 1;
    mFailed = false;
    mErrorText.clear();
    mFirstChar = true;
}

void EncodingParser::SetEncoding(Encoding encoding)
{
    mEncoding = encoding;
    mEncodingFixed = true;
}

bool EncodingParser::OpenFile(const std::string& fileName)
{
    CloseFile();
    mFile = PakOpen(fileName.c_str(), "rb");
    if (mFile == nullptr)
    {
        mLineNum = 0;
        mErrorText = L"Unable to open file " + StringToWString(fileName);
        mFailed = true;
        return false;
    }
    // The buffer must exist before ChooseEncoding, because Fill reads into it.
    mFileBuffer.resize(kChunk);
    mBuf = mFileBuffer.data();
    ChooseEncoding();
    mFileName = fileName;
    // Reset comes after ChooseEncoding: it sets mFirstChar, so the UTF-8 and UTF-16 readers drop a
    // byte-order mark that is the text's first character, and the line count starts at 1.
    Reset();
    return true;
}

bool EncodingParser::OpenMemory(const std::string& name, std::string bytes)
{
    CloseFile();
    mMemory = std::move(bytes);
    // The whole text is the window and mFile stays null, so Fill never reads more and the end of
    // mMemory is the end of the text.
    mBuf = reinterpret_cast<const unsigned char*>(mMemory.data());
    mBufLen = mMemory.size();
    ChooseEncoding();
    mFileName = name;
    Reset();
    return true;
}

// The first bytes choose the reader. They stay in the text (the readers drop a byte-order mark),
// and nothing is put back into the file, so a first byte such as a carriage return is never lost.
void EncodingParser::ChooseEncoding()
{
    mSwapBytes = false;
    mHasPendingUnit = false;
    if (mEncodingFixed)
        return;
    // Looks at up to three bytes without consuming them; with fewer, the size checks below keep
    // the test within what was read.
    const std::size_t size = Fill(3);
    mEncoding = Encoding::SingleByte;
    if (size >= 2 && ((mBuf[0] == 0xFF && mBuf[1] == 0xFE) || (mBuf[0] == 0xFE && mBuf[1] == 0xFF)))
        mEncoding = Encoding::Utf16;
    else if (size >= 3 && mBuf[0] == 0xEF && mBuf[1] == 0xBB && mBuf[2] == 0xBF)
        mEncoding = Encoding::Utf8;
}

void EncodingParser::CloseFile()
{
    if (mFile != nullptr)
        PakClose(mFile);
    mFile = nullptr;
    mPutBack.clear();
    mErrorText.clear();
    mScratch.clear();
    mFileName.clear();
    mMemory.clear();
    mFileBuffer.clear();
    mBuf = nullptr;
    mBufPos = mBufLen = 0;
    mHasPendingUnit = false;
}

void EncodingParser::SetError(const std::wstring& text)
{
    mFailed = true;
    mErrorText = text;
}

// Moves the unread bytes to the front of the buffer, then reads until at least atLeast bytes are
// held or the file ends. It returns the count held, which can be below atLeast near the end; in
// memory mode it only reports what is left.
std::size_t EncodingParser::Fill(std::size_t atLeast)
{
    std::size_t available = mBufLen - mBufPos;
    if (available >= atLeast || mFile == nullptr)
        return available;
    std::memmove(mFileBuffer.data(), mFileBuffer.data() + mBufPos, available);
    mBufPos = 0;
    mBufLen = available;
    while (mBufLen < atLeast)
    {
        const std::size_t n = PakRead(mFileBuffer.data() + mBufLen, 1, mFileBuffer.size() - mBufLen, mFile);
        if (n == 0)
            break;
        mBufLen += n;
    }
    return mBufLen;
}

bool EncodingParser::NextByte(unsigned char& b)
{
    if (mBufPos >= mBufLen && Fill(1) == 0)
        return false;
    b = mBuf[mBufPos++];
    return true;
}

bool EncodingParser::GetCharSlow(wchar_t& out)
{
    // Put-back characters come back before any new byte, the last one pushed first.
    if (!mPutBack.empty())
    {
        out = mPutBack.back();
        mPutBack.pop_back();
    }
    else
    {
        if (mFailed || mBuf == nullptr)
            return false;
        Read result = Read::End;
        switch (mEncoding)
        {
        case Encoding::SingleByte:
            result = ReadSingleByte(out);
            break;
        case Encoding::Utf8:
            result = ReadUtf8(out);
            break;
        case Encoding::Utf16:
            result = ReadUtf16(out);
            break;
        }
        if (result == Read::Illegal)
        {
            SetError(L"Illegal Character");
            return false;
        }
        if (result == Read::End)
            return false;
    }
    if (out == L'\n')
        ++mLineNum;
    return true;
}

EncodingParser::Read EncodingParser::ReadSingleByte(wchar_t& out)
{
    unsigned char b;
    if (!NextByte(b))
        return Read::End;
    mFirstChar = false;
    out = static_cast<wchar_t>(b);
    return Read::Char;
}

EncodingParser::Read EncodingParser::ReadUtf8(wchar_t& out)
{
    for (;;)
    {
        unsigned char b;
        if (!NextByte(b))
            return Read::End;
        std::uint32_t value = b;
        if (b >= 0x80)
        {
            // The lead byte's run of high 1 bits gives the count of continuation bytes, and the
            // mask strips that run. For C3: mask E0 matches, so extra is 1 and value is 3; the
            // following A9 adds its low six bits, giving 3 << 6 | 0x29 = 0xE9.
            if ((b & 0xC0) == 0x80)
                return Read::Illegal; // a continuation byte cannot start a character
            static const unsigned char kMasks[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
            int extra = -1;
            for (int i = 0; i < 5; ++i)
            {
                const unsigned m = kMasks[i];
                if ((b & m) == ((m << 1) & m))
                {
                    extra = i;
                    value = b & ~m & 0xFF;
                    break;
                }
            }
            if (extra <= 0)
                return Read::Illegal;
            unsigned char first = 0;
            for (int i = 0; i < extra; ++i)
            {
                unsigned char c;
                if (!NextByte(c) || (c & 0xC0) != 0x80)
                    return Read::Illegal;
                if (i == 0)
                    first = c;
                value = (value << 6) | (c & 0x3F);
            }
            // Overlong forms.
            if ((extra == 1 && (b & 0x3E) == 0) || (extra == 2 && (b & 0x1F) == 0 && (first & 0x20) == 0) ||
                (extra == 3 && (b & 0x0F) == 0 && (first & 0x30) == 0) ||
                (extra == 4 && (b & 0x07) == 0 && (first & 0x38) == 0))
                return Read::Illegal;
            // Surrogate halves and the two noncharacters FFFE and FFFF are refused in UTF-8 text.
            if ((value >= 0xD800 && value < 0xE000) || value == 0xFFFE || value == 0xFFFF)
                return Read::Illegal;
            if (value > 0x10FFFF)
                value = kReplacement; // beyond Unicode: kept as one replacement character
        }
        // FEFF is dropped only as the very first character; anywhere later it is handed out like
        // any other.
        if (value == 0xFEFF && mFirstChar)
        {
            mFirstChar = false;
            continue; // the byte-order mark
        }
        mFirstChar = false;
        out = static_cast<wchar_t>(value);
        return Read::Char;
    }
}

EncodingParser::Read EncodingParser::ReadUnit16(unsigned& unit)
{
    if (mHasPendingUnit)
    {
        mHasPendingUnit = false;
        unit = mPendingUnit;
        return Read::Char;
    }
    unsigned char lo, hi;
    if (!NextByte(lo) || !NextByte(hi))
        return Read::End; // an odd last byte ends the text
    // Units are read little-endian unless the byte-order mark showed the file to be big-endian.
    unit = mSwapBytes ? (static_cast<unsigned>(lo) << 8) | hi : (static_cast<unsigned>(hi) << 8) | lo;
    return Read::Char;
}

EncodingParser::Read EncodingParser::ReadUtf16(wchar_t& out)
{
    for (;;)
    {
        unsigned unit;
        if (ReadUnit16(unit) == Read::End)
            return Read::End;
        if (mFirstChar)
        {
            mFirstChar = false;
            // The mark reads FEFF in the file's own order; read little-endian, FFFE means big-endian.
            if (unit == 0xFEFF || unit == 0xFFFE)
            {
                mSwapBytes = unit == 0xFFFE;
                continue;
            }
        }
        // A high surrogate is joined with a following low one: D83D then DE00 give 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00)
        {
            unsigned low;
            if (ReadUnit16(low) == Read::Char)
            {
                if (low >= 0xDC00 && low < 0xE000)
                {
                    out = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    return Read::Char;
                }
                // The unit that did not complete the pair is kept, so the next call hands it out
                // rather than losing it.
                mPendingUnit = low;
                mHasPendingUnit = true;
            }
            out = kReplacement; // an unpaired surrogate
            return Read::Char;
        }
        // A low surrogate with no high one before it also becomes the replacement character.
        out = static_cast<wchar_t>(unit >= 0xDC00 && unit < 0xE000 ? kReplacement : unit);
        return Read::Char;
    }
}
