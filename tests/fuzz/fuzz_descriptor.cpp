// Any bytes as a font descriptor: commands, defined names and conversions, never a crash.
#include "framework/core/DescriptorParser.h"

#include <cstdint>
#include <string>

namespace
{
// Parser whose commands exercise definitions and every data conversion on whatever the fuzzer's
// text produced.
class FuzzDescParser : public DescParser
{
  public:
    bool HandleCommand(const ListDataElement& params) override
    {
        const auto& items = params.mElementVector;
        const std::wstring word = static_cast<const SingleDataElement*>(items[0].get())->mString;
        // A Define with a single name and a value stores it: a single value is duplicated, a list
        // is expanded first, and a failed expansion makes the command fail.
        if (word == L"Define" && items.size() == 3 && !items[1]->mIsList)
        {
            const std::wstring& name = static_cast<const SingleDataElement*>(items[1].get())->mString;
            if (!items[2]->mIsList)
            {
                SetDefine(name, items[2]->Duplicate());
                return true;
            }
            auto expanded = std::make_unique<ListDataElement>();
            if (!ExpandList(static_cast<const ListDataElement*>(items[2].get()), *expanded))
                return false;
            SetDefine(name, std::move(expanded));
            return true;
        }
        // Any other command runs each argument after the first through every conversion and
        // discards the results, so only a crash matters.
        for (std::size_t i = 1; i < items.size(); ++i)
        {
            std::wstring text;
            std::vector<std::wstring> strings;
            std::vector<int> ints;
            ListDataElement list;
            DataToString(items[i].get(), text);
            DataToStringVector(items[i].get(), strings);
            DataToIntVector(items[i].get(), ints);
            DataToList(items[i].get(), list);
            DataElementToString(items[i].get());
            Unquote(text);
        }
        // Only the word Stop makes the command fail.
        return word != L"Stop";
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzDescParser parser;
    // The input length picks the separator flags: a length divisible by 3, such as 9, adds
    // CMDSEP_NO_INDENT to the semicolon flag.
    parser.SetCmdSep(size % 3 == 0 ? DescParser::CMDSEP_SEMICOLON | DescParser::CMDSEP_NO_INDENT
                                   : DescParser::CMDSEP_SEMICOLON);
    parser.LoadDescriptorText("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
