/*
 * Pins down how text is read, repaired and converted: integers, UTF-8, UTF-16, trimming and ASCII
 * case. Larger rule sets stand in tables whose loops print the input on a failure, so a new rule
 * usually means a new row. The tests share no state and can run in any order. Byte-level cases are
 * spelled with hex escapes, because the texts under test are partly not valid UTF-8.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// Texts are written in the sources as they read; the compiler must keep them UTF-8 in the program.
static_assert(std::string_view("Grüße €") ==
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");

// Blanks may lead but not trail, and both "$" and "0x" start a hexadecimal number: "$1F" is 1 * 16
// + 15 = 31. A prefix or sign without digits is rejected, and so is a value just past the 32-bit
// range.
TEST(ParseInt32, AcceptsThePlatformsIntegerForms) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"9999", true, 9999},
      {"-3", true, -3},
      {"+7", true, 7},
      {"  12", true, 12},
      {"$1F", true, 31},
      {"0x10", true, 16},
      {"0XfF", true, 255},
      {"", false, 0},
      {" ", false, 0},
      {"abc", false, 0},
      {"12 ", false, 0},
      {"2a", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"99999999999", false, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -42, so a call that reports success without writing its result fails the
    // comparison below.
    int v = -42;
    EXPECT_EQ(platform::ParseInt32(c.text, v), c.ok) << c.text;
    // The result is compared on success alone. The 0 in the rejected rows is a filler, and this
    // test promises nothing about the output after a failure.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// The decoder must never skip or merge bytes it can't read: a broken sequence comes out byte by
// byte, and reading resumes at the very next byte. The same table also drives IsValidUtf8, which
// keeps the two functions in agreement.
TEST(NextCodePoint, ReadsWellFormedSequencesAndEveryOtherByteAlone) {
  struct Case {
    std::string text;
    std::u32string read;  // kNotUtf8 + byte for a byte read alone
  };
  // The marker lies above the valid code points, so adding the byte to it keeps the byte's value
  // and can't be confused with a character that was read.
  const char32_t bad = platform::kNotUtf8;
  // A literal with a hex escape is split before a letter such as "a", because the escape would
  // otherwise take that letter as a further hex digit.
  const Case cases[] = {
      {"aÄ€😀", U"aÄ€😀"},
      {"\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF", U"\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
      {"\xC3", {bad + 0xC3}},  // cut short at the end
      {"\xE2\x82"
       "a",
       {bad + 0xE2, bad + 0x82, U'a'}},                                        // cut short before another character
      {"\x80\xBF", {bad + 0x80, bad + 0xBF}},                                  // continuation bytes without a lead
      {"\xC0\xAF", {bad + 0xC0, bad + 0xAF}},                                  // over-long "/"
      {"\xC1\xBF", {bad + 0xC1, bad + 0xBF}},                                  // over-long U+007F
      {"\xE0\x9F\xBF", {bad + 0xE0, bad + 0x9F, bad + 0xBF}},                  // over-long U+07FF
      {"\xF0\x8F\xBF\xBF", {bad + 0xF0, bad + 0x8F, bad + 0xBF, bad + 0xBF}},  // over-long U+FFFF
      {"\xED\xA0\x80", {bad + 0xED, bad + 0xA0, bad + 0x80}},                  // a surrogate
      {"\xF4\x90\x80\x80", {bad + 0xF4, bad + 0x90, bad + 0x80, bad + 0x80}},  // above U+10FFFF
      {"\xF5\xFF", {bad + 0xF5, bad + 0xFF}},
  };
  for (const Case& c : cases) {
    std::u32string read;
    // The loop has no step of its own: NextCodePoint moves i past what it read. For E2 82 "a" it
    // goes from 0 to 1, 2 and 3, giving three entries. A call that left i unchanged would loop
    // forever.
    for (size_t i = 0; i < c.text.size();) read.push_back(platform::NextCodePoint(c.text, i));
    EXPECT_EQ(read, c.read) << c.text;
    // Validity is derived from the expected code points: one marker value among them makes the
    // whole text invalid.
    const bool valid = std::all_of(c.read.begin(), c.read.end(), [bad](char32_t r) { return r < bad; });
    EXPECT_EQ(platform::IsValidUtf8(c.text), valid) << c.text;
  }
  // Checked apart from the table; a text without bytes counts as valid.
  EXPECT_TRUE(platform::IsValidUtf8(""));
}

TEST(CodePoints, InvalidBytesBecomeReplacementCharactersBothWays) {
  // One replacement character stands for one bad byte, not for one broken sequence: the cut-off E2
  // 82 at the end gives two.
  EXPECT_EQ(platform::CodePoints("a\xFF"
                                 "ä\xE2\x82"),
            U"a\uFFFDä\uFFFD\uFFFD");
  EXPECT_EQ(platform::CodePointsToUtf8(U"aÄ€😀"), "aÄ€😀");
  EXPECT_EQ(platform::CodePointsToUtf8(std::u32string{0x61, 0xD800, 0xDFFF, 0x110000}), "a\uFFFD\uFFFD\uFFFD");
}

// The count is in characters while the text is in bytes, so two characters of "äöü" are 4 bytes. A
// count beyond the end gives the whole text. In the last row E2 and 82 use up the count of 2, and
// nothing of "ab" is left.
TEST(FirstCodePoints, CutsBetweenCharactersOnly) {
  struct Case {
    std::string text;
    size_t count;
    std::string first;
  };
  const Case cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"abc", 0, ""},
      {"", 3, ""},
      {"äöü", 2, "äö"},  // 4 bytes
      {"€😀x", 2, "€😀"},  // 7 bytes
      {"\xE2\x82"
       "ab",
       2, "\xE2\x82"},  // a byte that starts no valid sequence counts as one
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FirstCodePoints(c.text, c.count), c.first) << c.text << " " << c.count;
}

// Differs from ParseInt32 in that white space may also trail and no hexadecimal form is accepted.
// The caller passes the range, and both limits belong to it.
TEST(ParseXsdInteger, AcceptsWhiteSpaceASignAndDecimalDigitsWithinTheRange) {
  constexpr std::int64_t kMin = INT64_MIN, kMax = INT64_MAX;
  struct Case {
    const char* text;
    std::int64_t min, max;
    bool ok;
    std::int64_t value;
  };
  const Case cases[] = {
      {"0", kMin, kMax, true, 0},
      {"+7", kMin, kMax, true, 7},
      {"-0042", kMin, kMax, true, -42},
      {" \t\r\n4097\n ", kMin, kMax, true, 4097},
      {"9223372036854775807", kMin, kMax, true, kMax},
      {"-9223372036854775808", kMin, kMax, true, kMin},  // the smallest xsd:long
      {"9223372036854775808", kMin, kMax, false, 0},
      {"-9223372036854775809", kMin, kMax, false, 0},
      {"99999999999999999999", kMin, kMax, false, 0},
      {"2147483647", INT32_MIN, INT32_MAX, true, INT32_MAX},
      {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
      {"2147483648", INT32_MIN, INT32_MAX, false, 0},
      {"", kMin, kMax, false, 0},
      {" \n ", kMin, kMax, false, 0},
      {"-", kMin, kMax, false, 0},
      {"--1", kMin, kMax, false, 0},
      {"40 97", kMin, kMax, false, 0},
      {"12x", kMin, kMax, false, 0},
      {"0x10", kMin, kMax, false, 0},
      {"1e3", kMin, kMax, false, 0},
      {"\f5", kMin, kMax, false, 0},  // form feed and vertical tab are no XML white space
      {"\v5", kMin, kMax, false, 0},
      {"5\xC2\xA0", kMin, kMax, false, 0},  // nor is a no-break space
  };
  for (const Case& c : cases) {
    std::int64_t v = -99;
    EXPECT_EQ(platform::ParseXsdInteger(c.text, c.min, c.max, v), c.ok) << c.text;
    // A rejected text must leave the output as it was, hence the -99 here; callers may rely on a
    // default set beforehand.
    EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
  }
}

// Trimming stops at the first character outside the set, from either end. In the last row the set
// lacks "\r", so the "\r" stays and also shields the blank before it.
TEST(Trim, RemovesTheChosenCharactersAtBothEndsOnly) {
  struct Case {
    std::string_view text, set, trimmed;
  };
  const Case cases[] = {
      {" \t\r\n a b \n\t", platform::kWhiteSpace, "a b"},
      {"a \t b", platform::kWhiteSpace, "a \t b"},
      {" \r\n\t ", platform::kWhiteSpace, ""},
      {"", platform::kWhiteSpace, ""},
      {"\v\fx\f", platform::kWhiteSpace, "\v\fx\f"},                      // form feed and vertical tab stay
      {"\xC2\xA0x\xC2\xA0", platform::kWhiteSpace, "\xC2\xA0x\xC2\xA0"},  // so does a no-break space
      {" \tkey \r", " \t", "key \r"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Trim(c.text, c.set), c.trimmed) << c.text;
}

TEST(Utf16, RoundTripsEveryPlane) {
  const std::string text = "AÄ€😀";  // 1, 2, 3 and 4 bytes
  const std::u16string wide = platform::Utf8ToUtf16(text);
  // The first three characters take one unit each and the emoji takes a surrogate pair: 3 + 2 = 5.
  EXPECT_EQ(wide.size(), 5u);
  EXPECT_EQ(platform::Utf16ToUtf8(wide), text);
}

TEST(Utf16, InvalidBytesBecomeReplacementCharacters) {
  // The literal is split because "b" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(platform::Utf8ToUtf16("a\xFF"
                                  "b"),
            u"a\uFFFDb");
  EXPECT_EQ(platform::Utf8ToUtf16("\xC3"), u"\uFFFD");
}

TEST(AsciiCase, IgnoresOnlyAsciiLetters) {
  EXPECT_TRUE(platform::EqualsIgnoreAsciiCase("IXUser", "ixuser"));
  // In UTF-8 these are C3 84 and C3 A4, which differ by 0x20 just as ASCII cases do. Folding that
  // bit in every byte would wrongly make them equal.
  EXPECT_FALSE(platform::EqualsIgnoreAsciiCase("Ä", "ä"));
  EXPECT_EQ(platform::ToUpperAscii("abcä"), "ABCä");
  struct Case {
    std::string_view text, prefix;
    bool starts;
  };
  const Case cases[] = {
      {"HTTPS://x", "https://", true},
      {"http://x", "http://", true},
      {"http", "http://", false},
      {"", "", true},
      {"x", "", true},
      {"Location\x1A", "location:", false},
      {"Ärzte", "ä", false},
  };
  // The row with \x1A guards against the same shortcut: it differs from ":" (0x3A) by 0x20 but is
  // no letter. A text shorter than the prefix doesn't match, and an empty prefix matches any text
  // here, even an empty one.
  for (const Case& c : cases) EXPECT_EQ(platform::StartsWithIgnoreAsciiCase(c.text, c.prefix), c.starts) << c.text;
}

}  // namespace
