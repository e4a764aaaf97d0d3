#pragma once
// The base of the text readers (XML data files, font descriptors): opens a file through the
// archive-aware file functions, works out its encoding from its first bytes and hands out one
// character at a time, with a put-back stack, a line counter and one error text.
//
// Encodings: UTF-16 in either byte order when the file begins with FF FE or FE FF, UTF-8 when it
// begins with EF BB BF, else one byte per character (Latin-1). Characters outside the 16-bit range
// are handed out whole (one wchar_t each, surrogate pairs joined), so the three encodings of one
// text give the same characters.
#include <cstddef>
#include <string>
#include <vector>

struct PakFile;

class EncodingParser
{
  public:
    enum class Encoding
    {
        SingleByte,
        Utf8,
        Utf16
    };

    EncodingParser();
    virtual ~EncodingParser();
    EncodingParser(const EncodingParser&) = delete;
    EncodingParser& operator=(const EncodingParser&) = delete;

    // Line 1, error cleared, first character ahead.
    virtual void Reset();

    // Opens a file (archive first, then disk); false with "Unable to open file <name>" set.
    bool OpenFile(const std::string& fileName);
    // Reads text held in memory as if it were the file `name`.
    bool OpenMemory(const std::string& name, std::string bytes);
    void CloseFile();

    // Chooses the encoding and keeps it: OpenFile then does not look at the first bytes.
    void SetEncoding(Encoding encoding);

    // The next character; false at the end of the text or on an error ("Illegal Character").
    bool GetChar(wchar_t& out)
    {
        if (mPutBack.empty() && mBufPos < mBufLen && !mFailed && mEncoding != Encoding::Utf16)
        {
            const unsigned char b = mBuf[mBufPos];
            if (b < 0x80 || mEncoding == Encoding::SingleByte)
            {
                ++mBufPos;
                mFirstChar = false;
                out = static_cast<wchar_t>(b);
                if (b == '\n')
                    ++mLineNum;
                return true;
            }
        }
        return GetCharSlow(out);
    }
    void PutChar(wchar_t c) { mPutBack.push_back(c); }

    void SetError(const std::wstring& text);
    bool HasFailed() const { return mFailed; }
    std::wstring GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

  protected:
    std::wstring mScratch; // the subclasses' working text; cleared with the file

  private:
    enum class Read
    {
        Char,
        End,
        Illegal
    };

    bool GetCharSlow(wchar_t& out);
    Read ReadSingleByte(wchar_t& out);
    Read ReadUtf8(wchar_t& out);
    Read ReadUtf16(wchar_t& out);
    Read ReadUnit16(unsigned& unit);
    bool NextByte(unsigned char& b);
    std::size_t Fill(std::size_t atLeast);
    void ChooseEncoding();

    std::string mFileName;
    std::wstring mErrorText;
    bool mFailed = false;
    int mLineNum = 1;
    PakFile* mFile = nullptr;
    std::vector<wchar_t> mPutBack;
    Encoding mEncoding = Encoding::Utf8;
    bool mEncodingFixed = false;
    bool mFirstChar = false;
    bool mSwapBytes = false;
    bool mHasPendingUnit = false; // a UTF-16 unit read ahead while looking for a surrogate pair
    unsigned mPendingUnit = 0;

    // The bytes not yet handed out: a window of the file, or the whole text for OpenMemory.
    std::string mMemory;
    std::vector<unsigned char> mFileBuffer;
    const unsigned char* mBuf = nullptr;
    std::size_t mBufPos = 0;
    std::size_t mBufLen = 0;
};
