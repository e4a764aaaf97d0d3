// The bounded printf-style formatter behind FormatString and FormatWideString. One template
// serves narrow and wide formats; only the meaning of %s/%c (and their h, l and S, C forms)
// depends on the width of the format. Real numbers are written by the C library's narrow
// snprintf (the program never changes the locale, so the decimal point is '.') and widened.
#include "framework/core/StringHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <type_traits>

namespace
{
// Collects output into a caller's buffer of count characters while counting every character
// produced, so the full length is known even when the text does not fit. Characters past count are
// counted but never stored.
template <typename C> class BoundedWriter
{
  public:
    BoundedWriter(C* buffer, size_t count) : mBuffer(buffer), mCount(count) {}

    // Stores ch only while there is room, but always advances the length. The cast narrows ch to
    // the buffer's character type.
    void Put(unsigned ch)
    {
        if (mLength < mCount)
            mBuffer[mLength] = static_cast<C>(ch);
        ++mLength;
    }
    // Padding past the end of the buffer is only counted, so a huge width costs no time.
    void Repeat(unsigned ch, long n)
    {
        if (n <= 0)
            return;
        // room is zero once the length has passed count, so only the part inside the buffer is
        // filled. For example, with count 10, length 8 and n 5, two characters are stored and the
        // length becomes 13.
        const size_t room = mLength < mCount ? mCount - mLength : 0;
        const size_t written = size_t(n) < room ? size_t(n) : room;
        for (size_t i = 0; i < written; ++i)
            mBuffer[mLength + i] = static_cast<C>(ch);
        mLength += size_t(n);
    }
    size_t Length() const { return mLength; }

  private:
    C* mBuffer;
    size_t mCount;
    // Characters produced so far, including those that did not fit, so it may exceed mCount.
    size_t mLength = 0;
};

// The parsed conversion specification (flags, width, precision and length modifier), filled by
// FormatCore and read by the writers.
struct Spec
{
    bool left = false, plus = false, space = false, alt = false, zero = false;
    // Never negative after parsing, because a negative '*' width turns into the left flag plus its
    // magnitude.
    long width = 0;
    long precision = -1; // -1: not given
    // Which argument type a conversion reads: hh, h, l, ll (or I64), L, z, j and t. None reads
    // int, unsigned or double.
    enum Length
    {
        None,
        Char,
        Short,
        Long,
        LongLong,
        LongDouble,
        Size,
        Max,
        PtrDiff
    } length = None;
};

// Text of a string argument: either narrow bytes or wide characters.
template <typename W> void WriteText(W& out, const Spec& spec, const char* narrow, const wchar_t* wide)
{
    static const char kNull[] = "(null)";
    if (narrow == nullptr && wide == nullptr)
        narrow = kNull;
    // n counts the characters of whichever string is present and stops at the terminator or at the
    // precision, so %.3s of "harbor" keeps "har" and never reads past the third character.
    size_t n = 0;
    const size_t limit = spec.precision >= 0 ? size_t(spec.precision) : SIZE_MAX;
    if (narrow != nullptr)
        while (n < limit && narrow[n] != '\0')
            ++n;
    else
        while (n < limit && wide[n] != L'\0')
            ++n;
    // The width is measured after truncation: %6.3s of "harbor" gives three spaces and then "har".
    const long pad = spec.width > long(n) ? spec.width - long(n) : 0;
    if (!spec.left)
        out.Repeat(' ', pad);
    for (size_t i = 0; i < n; ++i)
    {
        // Narrow bytes are widened through unsigned char, so bytes above 0x7F keep their value
        // instead of turning negative.
        if (narrow != nullptr)
            out.Put(static_cast<unsigned char>(narrow[i]));
        else
            out.Put(static_cast<unsigned>(wide[i]));
    }
    if (spec.left)
        out.Repeat(' ', pad);
}

template <typename W>
void WriteInteger(W& out, const Spec& spec, unsigned long long magnitude, bool negative, bool isSigned,
                  unsigned base, bool upper)
{
    // 72 places are more than a 64-bit value needs in any base used here. Digits are produced
    // least significant first and written in reverse.
    char digits[72];
    int count = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (unsigned long long v = magnitude; v != 0; v /= base)
        digits[count++] = set[v % base];
    // zeros counts the leading zeros the precision asks for. %.5d of 42 gives count 2 and zeros 3,
    // so "00042". An explicit precision of 0 with the value 0 prints no digit at all.
    long zeros = 0;
    if (spec.precision >= 0 && spec.precision > count)
        zeros = spec.precision - count;
    else if (spec.precision < 0 && count == 0)
        zeros = 1; // the value 0 with default precision prints one digit
    // The '#' flag on octal guarantees a leading zero: %#o of 8 has digits "10" and no precision
    // zeros, so one zero is added to give "010".
    if (base == 8 && spec.alt && zeros == 0 && (count == 0 || digits[count - 1] != '0'))
        zeros = 1;

    char prefix[3] = {0, 0, 0};
    int prefixLength = 0;
    // Only signed conversions take a sign, and '+' wins over ' ' when both are given.
    if (isSigned)
    {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (spec.plus)
            prefix[prefixLength++] = '+';
        else if (spec.space)
            prefix[prefixLength++] = ' ';
    }
    // The 0x prefix is left off for zero, so %#x of 0 prints "0".
    if (base == 16 && spec.alt && magnitude != 0)
    {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = upper ? 'X' : 'x';
    }

    const long body = prefixLength + zeros + count;
    long pad = spec.width > body ? spec.width - body : 0;
    // The '0' flag turns padding into zeros between the prefix and the digits, but only without
    // '-' and without an explicit precision. %05d of -42 has body 3 and pad 2, giving "-0042",
    // while %05.2d of -42 gives "  -42".
    if (spec.zero && !spec.left && spec.precision < 0)
    {
        zeros += pad;
        pad = 0;
    }
    if (!spec.left)
        out.Repeat(' ', pad);
    for (int i = 0; i < prefixLength; ++i)
        out.Put(static_cast<unsigned char>(prefix[i]));
    out.Repeat('0', zeros);
    for (int i = count - 1; i >= 0; --i)
        out.Put(static_cast<unsigned char>(digits[i]));
    if (spec.left)
        out.Repeat(' ', pad);
}

// Hands real numbers to the C library. The flags are rebuilt into a narrow format such as
// "%-+*.*Lf", width and precision are passed as '*' arguments, and the narrow result is widened
// one byte at a time.
template <typename W> void WriteReal(W& out, const Spec& spec, char conversion, va_list& args)
{
    char format[32];
    int n = 0;
    format[n++] = '%';
    if (spec.left)
        format[n++] = '-';
    if (spec.plus)
        format[n++] = '+';
    if (spec.space)
        format[n++] = ' ';
    if (spec.alt)
        format[n++] = '#';
    if (spec.zero)
        format[n++] = '0';
    // Width and precision go through '*' so one format serves every value. A precision of -1
    // counts as not given, so the library applies its default, for example six decimals for %f.
    format[n++] = '*';
    format[n++] = '.';
    format[n++] = '*';
    if (spec.length == Spec::LongDouble)
        format[n++] = 'L';
    format[n++] = conversion;
    format[n] = '\0';

    // Beyond the largest text the formatter returns, a width or precision changes nothing visible.
    constexpr long kCap = 1400000;
    // The cap also keeps both values inside int before they reach snprintf.
    const int width = int(spec.width > kCap ? kCap : spec.width);
    const int precision = int(spec.precision > kCap ? kCap : spec.precision);
    char stackText[128];
    int length;
    std::string heapText;
    const char* text = stackText;
    if (spec.length == Spec::LongDouble)
    {
        const long double value = va_arg(args, long double);
        // snprintf returns the full length it needed, so a result too long for the stack buffer is
        // formatted again into a string of exactly that length plus the terminator. A negative
        // return makes the copy loop write nothing.
        length = std::snprintf(stackText, sizeof stackText, format, width, precision, value);
        if (length >= int(sizeof stackText))
        {
            heapText.resize(size_t(length) + 1);
            std::snprintf(heapText.data(), heapText.size(), format, width, precision, value);
            text = heapText.c_str();
        }
    }
    else
    {
        const double value = va_arg(args, double);
        length = std::snprintf(stackText, sizeof stackText, format, width, precision, value);
        if (length >= int(sizeof stackText))
        {
            heapText.resize(size_t(length) + 1);
            std::snprintf(heapText.data(), heapText.size(), format, width, precision, value);
            text = heapText.c_str();
        }
    }
    for (int i = 0; i < length; ++i)
        out.Put(static_cast<unsigned char>(text[i]));
}

// Walks the format once, copying literal characters and sending each '%' specification to a
// writer. Arguments are taken from args strictly in format order, so each conversion, including %n
// and '*', consumes exactly its own argument. Only the produced characters are stored and no
// terminator is added.
template <typename C> int FormatCore(C* buffer, size_t count, const C* format, va_list& args)
{
    constexpr bool kWide = std::is_same_v<C, wchar_t>;
    BoundedWriter<C> out(buffer, count);
    // With no format nothing is written and the result is 0.
    if (format == nullptr)
        return 0;

    for (const C* p = format; *p != 0; ++p)
    {
        if (*p != '%')
        {
            // Format characters are widened through the unsigned type of C, so narrow bytes above
            // 0x7F are not sign-extended.
            out.Put(static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(*p)));
            continue;
        }
        const C* start = p++;
        Spec spec;
        // Flags may come in any order and may repeat. The loop stops at the first character that
        // is not a flag.
        for (;; ++p)
        {
            if (*p == '-')
                spec.left = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == ' ')
                spec.space = true;
            else if (*p == '#')
                spec.alt = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (*p == '*')
        {
            const int w = va_arg(args, int);
            if (w < 0)
            {
                spec.left = true;
                // As in C, a negative '*' width means left justification with its magnitude.
                // Widening to long before negating keeps INT_MIN from overflowing.
                spec.width = -long(w);
            }
            else
                spec.width = w;
            ++p;
        }
        else
            while (*p >= '0' && *p <= '9')
            {
                // Digits past the cap are consumed but no longer added, so the value stays below
                // one billion and a huge written width cannot overflow long.
                if (spec.width < 100000000)
                    spec.width = spec.width * 10 + (*p - '0');
                ++p;
            }
        if (*p == '.')
        {
            ++p;
            // A '.' with no digits means precision 0, so %.f prints no decimals.
            spec.precision = 0;
            if (*p == '*')
            {
                const int prec = va_arg(args, int);
                // A negative '*' precision counts as not given.
                spec.precision = prec < 0 ? -1 : prec;
                ++p;
            }
            else
                while (*p >= '0' && *p <= '9')
                {
                    if (spec.precision < 100000000)
                        spec.precision = spec.precision * 10 + (*p - '0');
                    ++p;
                }
        }
        switch (*p)
        {
        case 'h':
            ++p;
            spec.length = Spec::Short;
            if (*p == 'h')
            {
                spec.length = Spec::Char;
                ++p;
            }
            break;
        case 'l':
            ++p;
            spec.length = Spec::Long;
            if (*p == 'l')
            {
                spec.length = Spec::LongLong;
                ++p;
            }
            break;
        case 'L':
            spec.length = Spec::LongDouble;
            ++p;
            break;
        case 'z':
            spec.length = Spec::Size;
            ++p;
            break;
        case 'j':
            spec.length = Spec::Max;
            ++p;
            break;
        case 't':
            spec.length = Spec::PtrDiff;
            ++p;
            break;
        // I64 is read as long long. An 'I' not followed by "64" is left in place and ends up
        // written as text by the default case.
        case 'I':
            if (p[1] == '6' && p[2] == '4')
            {
                spec.length = Spec::LongLong;
                p += 3;
            }
            break;
        default:
            break;
        }

        // After the optional length, *p is the conversion character. It may be the terminator when
        // the format ends inside a specification, and the default case handles that.
        const C conversion = *p;
        switch (conversion)
        {
        case 'd':
        case 'i':
        {
            long long v;
            switch (spec.length)
            {
            case Spec::Char:
                // Arguments narrower than int arrive promoted to int, so hh and h read an int and
                // cut it back to the named width: %hhd of 200 prints -56.
                v = static_cast<signed char>(va_arg(args, int));
                break;
            case Spec::Short:
                v = static_cast<short>(va_arg(args, int));
                break;
            case Spec::Long:
                v = va_arg(args, long);
                break;
            case Spec::LongLong:
                v = va_arg(args, long long);
                break;
            case Spec::Size:
                v = static_cast<long long>(va_arg(args, size_t));
                break;
            case Spec::Max:
                v = va_arg(args, intmax_t);
                break;
            case Spec::PtrDiff:
                v = va_arg(args, ptrdiff_t);
                break;
            default:
                v = va_arg(args, int);
                break;
            }
            // The magnitude is taken in unsigned arithmetic, so the most negative long long is
            // handled: its negation wraps to exactly 2^63.
            const unsigned long long magnitude =
                v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            WriteInteger(out, spec, magnitude, v < 0, true, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        {
            unsigned long long v;
            switch (spec.length)
            {
            case Spec::Char:
                v = static_cast<unsigned char>(va_arg(args, unsigned));
                break;
            case Spec::Short:
                v = static_cast<unsigned short>(va_arg(args, unsigned));
                break;
            case Spec::Long:
                v = va_arg(args, unsigned long);
                break;
            case Spec::LongLong:
                v = va_arg(args, unsigned long long);
                break;
            case Spec::Size:
                v = va_arg(args, size_t);
                break;
            case Spec::Max:
                v = va_arg(args, uintmax_t);
                break;
            case Spec::PtrDiff:
                v = static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
                break;
            default:
                v = va_arg(args, unsigned);
                break;
            }
            // 'x' and 'X' share base 16, and only 'X' asks for upper-case digits and prefix.
            const unsigned base = conversion == 'o' ? 8 : conversion == 'u' ? 10 : 16;
            WriteInteger(out, spec, v, false, false, base, conversion == 'X');
            break;
        }
        case 'p':
        {
            const void* v = va_arg(args, void*);
            // A copy of the spec with '#' forced, so a non-null pointer prints as lower-case
            // hexadecimal with 0x, while a null pointer prints "0".
            Spec pointer = spec;
            pointer.alt = true;
            WriteInteger(out, pointer, reinterpret_cast<uintptr_t>(v), false, false, 16, false);
            break;
        }
        case 'c':
        case 'C':
        {
            // The character argument is promoted to int (narrow) or wint_t (wide).
            const unsigned raw = va_arg(args, unsigned);
            // For a narrow format, %c means a narrow char unless 'l' is given, and %C means a wide
            // one. For a wide format, %c is wide unless 'h' is given, and %C is narrow.
            const bool wideArg =
                conversion == 'C' ? !kWide : (kWide ? spec.length != Spec::Short : spec.length == Spec::Long);
            // A narrow argument keeps only its low byte. In narrow output, a wide character above
            // 0xFF cannot be stored in one byte and becomes '?'.
            unsigned ch = wideArg ? raw : (raw & 0xFF);
            if (!kWide && ch > 0xFF)
                ch = '?';
            const wchar_t text[2] = {static_cast<wchar_t>(ch), 0};
            Spec chSpec = spec;
            // Precision has no meaning for %c, and clearing it keeps %.0c from dropping the
            // character.
            chSpec.precision = -1;
            WriteText(out, chSpec, nullptr, text);
            break;
        }
        case 's':
        case 'S':
        {
            const bool wideArg =
                conversion == 'S' ? !kWide : (kWide ? spec.length != Spec::Short : spec.length == Spec::Long);
            if (wideArg)
            {
                const wchar_t* s = va_arg(args, const wchar_t*);
                // The wide string is first cut to the precision with wcsnlen, so characters beyond
                // it are neither read nor converted.
                if (!kWide && s != nullptr)
                {
                    // Narrow output: characters above U+00FF cannot be written as Latin-1.
                    const std::string narrowed = WStringToString(std::wstring(
                        s, spec.precision >= 0 ? wcsnlen(s, size_t(spec.precision)) : wcslen(s)));
                    WriteText(out, spec, narrowed.c_str(), nullptr);
                }
                else
                    WriteText(out, spec, s == nullptr ? "(null)" : nullptr, s);
            }
            else
            {
                const char* s = va_arg(args, const char*);
                WriteText(out, spec, s == nullptr ? "(null)" : s, nullptr);
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // The conversion letters are ASCII, so the cast to char keeps them intact in wide
            // formats.
            WriteReal(out, spec, static_cast<char>(conversion), args);
            break;
        case 'n':
            // Writing through a pointer taken from the arguments is never wanted: skip it.
            (void)va_arg(args, void*);
            break;
        // "%%" writes one '%' and takes no argument.
        case '%':
            out.Put('%');
            break;
        default:
            // Not a conversion: the text is written as it stands.
            for (const C* q = start; q <= p && *q != 0; ++q)
                out.Put(static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(*q)));
            // When the format ended inside the specification, p is on the terminator. Stepping
            // back lets the loop's ++p land on it again and stop instead of reading past it, so a
            // trailing "%5" is written as "%5".
            if (*p == 0)
                --p;
            break;
        }
    }
    // The result is -1 when the output needed more than count characters. Otherwise it is the
    // number of characters written.
    return out.Length() > count ? -1 : int(out.Length());
}
} // namespace

// The caller's list is copied, so it can be used again for another attempt.
int FormatBounded(char* buffer, size_t count, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int result = FormatCore(buffer, count, format, copy);
    va_end(copy);
    return result;
}

int FormatBounded(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int result = FormatCore(buffer, count, format, copy);
    va_end(copy);
    return result;
}
