#pragma once
// Text and number helpers used throughout the program: printf-style formatting into narrow and
// wide strings (our own formatter: in a wide format %s takes a wide string), conversions between
// narrow (Latin-1), wide and UTF-8 text, case conversion, trimming, integer and real parsing,
// thousands separators, XML entities and the texts of device and sound error codes.
// Wide text is std::wstring with one character per element; narrow text is Latin-1 bytes.
// Nothing here depends on the C library's locale.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Formatting. Conversions: d i u o x X c C s S p f F e E g G a A %%, with the flags - + space # 0,
// width and precision (numbers or *), and the length modifiers hh h l ll L z j t I64.
// In a narrow format %s takes const char* and %ls or %S a wide string; in a wide format %s takes
// const wchar_t* and %hs or %S a narrow one (%c and %C likewise). A null string prints "(null)";
// %n writes nothing. Texts up to 160 characters are built on the stack, longer ones in a heap
// buffer doubled from 320 up to 1,310,720 characters (longer results are cut there).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring FormatWideString(const wchar_t* format, ...);
// The same with an argument list. When heapSize is given it receives the size of the heap buffer
// that was used (0 when the stack buffer sufficed).
std::string VFormatString(const char* format, va_list args, int* heapSize = nullptr);
std::wstring VFormatWideString(const wchar_t* format, va_list args, int* heapSize = nullptr);

// The bounded formatter: writes at most count characters (no terminator) and returns the number
// written, or -1 when the text did not fit.
int FormatBounded(char* buffer, size_t count, const char* format, va_list args);
int FormatBounded(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);

// Writes the text to the debug output (standard error).
void OutputDebugText(const std::string& text);

// Each byte becomes one character (bytes 128-255 become U+0080-U+00FF).
std::wstring StringToWString(const std::string& text);
// Latin-1: each character up to U+00FF becomes one byte; any other character becomes '?'.
std::string WStringToString(const std::wstring& text);
// UTF-8 at the edges to the operating system (paths, window text, clipboard). Invalid sequences
// decode to U+FFFD; characters that are not Unicode scalar values encode as U+FFFD.
std::string WStringToUtf8(const std::wstring& text);
std::wstring Utf8ToWString(const std::string& text);

// Upper case for ASCII and Latin-1 letters (and the wider alphabet where the C library knows it).
std::wstring WStringToUpper(const std::wstring& text);
// Lower case for the ASCII letters; other bytes unchanged.
std::string StringToLower(const std::string& text);
// Removes leading and trailing space, tab, line feed, vertical tab, form feed and carriage return.
std::string TrimString(const std::string& text);

// Decimal, or hexadecimal after "0x"; a leading "-" negates. Parsing stops at the first other
// character (text after the number is ignored); false only for the empty text. Values wrap
// modulo 2^32.
bool ParseInt(std::string text, int& value);
bool ParseWideInt(std::wstring text, int& value);
// ParseWideInt's value, 0 when the text is empty.
int WideToInt(const std::wstring& text);
// Decimal real without exponent ("5.", ".5", "-2.25"); any other character gives 0.0 and false.
bool ParseWideDouble(std::wstring text, double& value);

// Decimal digits with "," between groups of three; negative numbers get a leading "-".
std::wstring FormatThousands(int value);

// Replaces the entities lt, amp, gt, quot, apos, nbsp (a space) and cr (a line feed); any other
// entity becomes a lone "&"; an "&" without a later ";" stays as it is.
std::wstring DecodeXmlEntities(const std::wstring& text);

// Every occurrence of `from` replaced by `to`, scanning left to right; an empty `from` changes
// nothing.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to);

// The fixed text of a device or sound error code; unknown codes as lower-case hexadecimal.
std::string DirectXErrorText(int32_t code);
