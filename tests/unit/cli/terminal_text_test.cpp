// What vistrel-cli makes of text from outside before it reaches the terminal.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlCharactersShowAsEscapes) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Rechnung Müller € 📄", "Rechnung Müller € 📄"},
      {"\x1b]0;Titel\x07\x1b[2J", "\\x1b]0;Titel\\x07\\x1b[2J"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"csi\xC2\x9B"
       "2J \xC2\x85",
       "csi\\u009b2J \\u0085"},  // C1 controls in UTF-8
      {"\x9B"
       "2J \xC3 \xED\xA0\x80 \xC0\xAF",
       "\\x9b2J \\xc3 \\xed\\xa0\\x80 \\xc0\\xaf"},  // bytes that are not UTF-8
      {"C:\\Konfig\\VistrelIndex.html", "C:\\Konfig\\VistrelIndex.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::Printable(c.text), c.shown) << c.shown;
}

TEST(TerminalText, ALongTextIsCutWithItsFullLength) {
  const std::string flood(8u << 20, 'x');
  const std::string shown = cli::Printable(flood);
  EXPECT_EQ(shown, std::string(cli::kMaxPrintedBytes, 'x') + " ... [gekürzt, insgesamt 8388608 Bytes]");
  // A text of exactly the limit is not cut. Below, ä takes bytes 4000 and 4001, so it is kept
  // whole although that passes the limit of 4000 by one.
  EXPECT_EQ(cli::Printable(std::string(cli::kMaxPrintedBytes, 'y')), std::string(cli::kMaxPrintedBytes, 'y'));
  // Never cut inside a character.
  EXPECT_EQ(cli::Printable(std::string(3999, 'a') + "ärest", 4000),
            std::string(3999, 'a') + "ä ... [gekürzt, insgesamt 4005 Bytes]");
}

TEST(TerminalText, AMessageKeepsItsOwnLineBreakOnly) {
  // The first CRLF separates heading and detail and becomes a plain \n. Breaks after it are
  // escaped like other controls.
  EXPECT_EQ(cli::PrintableMessage("Die Suche ist fehlgeschlagen:\r\nFehler\r\n\x1b[2J"),
            "Die Suche ist fehlgeschlagen:\nFehler\\r\\n\\x1b[2J");
  EXPECT_EQ(cli::PrintableMessage("ohne Umbruch\n"), "ohne Umbruch\\n");
}

}  // namespace
