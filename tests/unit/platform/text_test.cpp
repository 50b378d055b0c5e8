#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseInt32, AcceptsThePlatformsIntegerForms) {
  struct Case { const char* text; bool ok; int value; };
  const Case cases[] = {
      {"0", true, 0},       {"9999", true, 9999}, {"-3", true, -3},    {"+7", true, 7},
      {"  12", true, 12},   {"$1F", true, 31},    {"0x10", true, 16},  {"0XfF", true, 255},
      {"", false, 0},       {" ", false, 0},      {"abc", false, 0},   {"12 ", false, 0},
      {"2a", false, 0},     {"-", false, 0},      {"$", false, 0},     {"99999999999", false, 0},
      {"2147483647", true, 2147483647},           {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
  };
  for (const auto& c : cases) {
    int v = -42;
    EXPECT_EQ(platform::ParseInt32(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Utf16, RoundTripsEveryPlane) {
  const std::string text = "A\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, Ä, €, an emoji
  const std::u16string wide = platform::Utf8ToUtf16(text);
  EXPECT_EQ(wide.size(), 5u);
  EXPECT_EQ(platform::Utf16ToUtf8(wide), text);
}

TEST(Utf16, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(platform::Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(platform::Utf8ToUtf16("\xC3"), u"\uFFFD");
}

TEST(AsciiCase, IgnoresOnlyAsciiLetters) {
  EXPECT_TRUE(platform::EqualsIgnoreAsciiCase("IXUser", "ixuser"));
  EXPECT_FALSE(platform::EqualsIgnoreAsciiCase("\xC3\x84", "\xC3\xA4"));
  EXPECT_EQ(platform::ToUpperAscii("abc\xC3\xA4"), "ABC\xC3\xA4");
}

}  // namespace
