/*
 * Escapes text in one pass, deciding ASCII byte by byte and everything above it by code point.
 * PrintableMessage sends the two halves of a message through Printable separately, so each half
 * has its own length limit.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "platform/text.h"

namespace cli {

namespace {

void AppendEscape(std::string& out, const char* prefix, unsigned value, int digits) {
  char code[16];
  std::snprintf(code, sizeof code, "%s%0*x", prefix, digits, value);
  out += code;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  // The limit is tested before each character, so the last one may overshoot it and no escape is
  // cut in half: five tabs with maxBytes 4 give "\t\t" and the note.
  while (i < text.size() && out.size() < maxBytes) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      AppendEscape(out, "\\x", c, 2);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      std::size_t next = i;
      const char32_t codePoint = platform::NextCodePoint(text, next);
      if (codePoint >= platform::kNotUtf8)
        AppendEscape(out, "\\x", c, 2);  // a byte that is not UTF-8, alone
      else if (codePoint <= 0x9F)
        AppendEscape(out, "\\u", static_cast<unsigned>(codePoint), 4);
      else
        out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    ++i;
  }
  // Unread input, not the output size, shows a cut; text that just fills the limit gets no note.
  if (i < text.size()) out += " ... [gekürzt, insgesamt " + std::to_string(text.size()) + " Bytes]";
  return out;
}

std::string PrintableMessage(std::string_view message) {
  const std::size_t lineBreak = message.find("\r\n");
  if (lineBreak == std::string_view::npos) return Printable(message);
  return Printable(message.substr(0, lineBreak)) + "\n" + Printable(message.substr(lineBreak + 2));
}

}  // namespace cli
