/*
 * Checks the small text functions behind the results page: escaping for HTML, encoding of
 * addresses, date display, substring search and the test for web addresses. Each is called
 * directly with literal input, mostly from a table of cases, and no state is shared. The tables
 * concentrate on the edges: empty input, positions out of range, control characters and characters
 * of several bytes.
 */
#include "search/page_text.h"

#include <gtest/gtest.h>

namespace {

// Single quotes stay as they are, so attribute values must stand in double quotes. Existing
// entities are escaped again: the input is taken as plain text, not as markup.
TEST(EscapeHtml, WritesTheFourMarkupCharactersAsEntities) {
  EXPECT_EQ(search::EscapeHtml("a<b>&\"c\" 'd'"), "a&lt;b&gt;&amp;&quot;c&quot; 'd'");
  EXPECT_EQ(search::EscapeHtml("&amp;"), "&amp;amp;");
  EXPECT_EQ(search::EscapeHtml("Müller"), "Müller");
}

// Carriage return and line feed become character references, while a tab passes unchanged.
TEST(EscapeHtml, LineBreaksNeverSplitAPageLine) {
  EXPECT_EQ(search::EscapeHtml("a\r\nb\nc\rd\te"), "a&#13;&#10;b&#10;c&#13;d\te");
}

// Characters outside ASCII stay as they are. The case with a zero byte gives its length, 19,
// because the literal would otherwise end at that byte.
TEST(EncodeAddress, BlanksControlCharactersAndQuotesArePercentEncoded) {
  const struct {
    std::string address, encoded;
  } cases[] = {
      {"http://x.example/ --help", "http://x.example/%20--help"},
      {"http://x.example/a\r\nSet-Cookie: x", "http://x.example/a%0D%0ASet-Cookie:%20x"},
      {"https://x.example/\x1b[2J\x7f\t", "https://x.example/%1B[2J%7F%09"},
      {std::string("http://x.example/\0x", 19), "http://x.example/%00x"},
      {"http://x.example/\" --new-window \"", "http://x.example/%22%20--new-window%20%22"},
      {"http://x.example/doc?id=1&a=%20b#t", "http://x.example/doc?id=1&a=%20b#t"},  // "%" stays: no double encoding
      {"http://x.example/Grüße", "http://x.example/Grüße"},
  };
  for (const auto& c : cases) EXPECT_EQ(search::EncodeAddress(c.address), c.encoded) << c.encoded;
}

// The parts are cut by position: characters 7 and 8 are the day, 5 and 6 the month, 1 to 4 the
// year. The dots remain even when a part is short or missing, so "200811" gives ".11.2008".
TEST(MakeDatefromISODate, TakesDayMonthAndYearAndLeavesOutWhatIsMissing) {
  const struct {
    const char* iso;
    const char* shown;
  } cases[] = {
      {"20081106120000", "06.11.2008"},
      {"20081106", "06.11.2008"},
      {"", ".."},
      {"2008", "..2008"},
      {"200811", ".11.2008"},
      {"2008110", "0.11.2008"},
      {"Ä0081106", "06.11.Ä008"},  // counted in characters, not bytes
      {"2008110😀", "0😀.11.2008"},  // a character beyond U+FFFF is one character, never cut in half
  };
  for (const auto& c : cases) EXPECT_EQ(search::MakeDatefromISODate(c.iso), c.shown) << c.iso;
}

// Positions count from 1 and 0 means not found. An empty search text, a start of 0 and a start
// past the end all give 0. The result counts from the beginning of the text, not from the start:
// "bc" in "abcbc" from 3 is at 4.
TEST(PosEx, SearchesFromTheStartPosition) {
  const struct {
    const char* wanted;
    const char* text;
    int start;
    int position;
  } cases[] = {
      {"\"", "\"C:\\a b\\iexplore.exe\" -nohome", 1, 1},
      {"\"", "\"C:\\a b\\iexplore.exe\" -nohome", 2, 21},
      {"\"", "\"only one", 2, 0},  // the only occurrence is at position 1
      {"x", "abc", 1, 0},
      {"c", "abc", 3, 3},
      {"c", "abc", 4, 0},
      {"bc", "abcbc", 3, 4},
      {"", "abc", 1, 0},
      {"a", "abc", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(search::PosEx(c.wanted, c.text, c.start), c.position) << c.text << " " << c.start;
}

// The scheme may be in any case but must be the very first thing, followed by both slashes; a
// leading blank is not skipped.
TEST(IsWebAddress, AcceptsOnlyHttpAndHttps) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"http://archiv/doc/1", true},
      {"https://archiv/doc/1", true},
      {"HTTPS://ARCHIV/doc", true},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"\\\\server\\share\\x.exe", false},
      {"javascript:alert(1)", false},
      {"ftp://archiv/doc", false},
      {" http://archiv/doc", false},
      {"http:/archiv", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(search::IsWebAddress(c.address), c.web) << c.address;
}

}  // namespace
