#pragma once
// Text helpers. Inside the program all text is UTF-8 in std::string; UTF-16 appears only at Win32 calls.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Compares two texts, treating the letters A-Z and a-z as equal and every other byte exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Whether `text` starts with `prefix`, compared as EqualsIgnoreAsciiCase does.
bool StartsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix);

// Upper-cases the ASCII letters only; every other byte stays as it is.
std::string ToUpperAscii(std::string_view text);

// Blank, tab, CR and LF: the white space of XML and of copied text.
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

// The text without the characters of `set` at its start and end.
std::string_view Trim(std::string_view text, std::string_view set = kWhiteSpace);

// Reads the code point that starts at byte `i` of UTF-8 text and moves `i` past it. A byte that starts no
// valid sequence (also an over-long form, a surrogate or a value above U+10FFFF) is read alone and gives
// kNotUtf8 + the byte.
inline constexpr char32_t kNotUtf8 = 0x110000;
char32_t NextCodePoint(std::string_view utf8, size_t& i);

// True when every byte belongs to a valid UTF-8 sequence (the empty text is valid).
bool IsValidUtf8(std::string_view text);

// The code points of UTF-8 text; each byte that starts no valid sequence becomes U+FFFD.
std::u32string CodePoints(std::string_view utf8);

// Code points as UTF-8; a surrogate or a value above U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string CodePointsToUtf8(std::u32string_view codePoints);

// The first `count` code points of UTF-8 text (all of it when it has fewer); a character is never cut in
// half, and a byte that starts no valid sequence counts as one.
std::string_view FirstCodePoints(std::string_view utf8, size_t count);

// UTF-8 <-> UTF-16 (as wchar_t-sized code units in std::u16string). Invalid UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

#ifdef _WIN32
// The same conversions for Win32 calls, where wchar_t holds UTF-16.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
#endif

// Reads the platform's text-to-integer form: optional leading blanks, an optional sign, decimal digits,
// or hexadecimal digits after "$" or "0x". Anything else (also trailing characters and overflow of
// 32 bits) makes the text invalid and returns false.
bool ParseInt32(std::string_view text, int& value);

// Reads an XML Schema integer (xsd:int, xsd:long): white space around it (kWhiteSpace), an optional sign
// and decimal digits. Anything else, and a value outside [min, max], makes the text invalid and returns
// false.
bool ParseXsdInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& value);

}  // namespace platform
