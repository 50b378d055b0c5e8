#include "cli/terminal_text.h"

#include <cstdio>

namespace cli {

namespace {

void AppendEscape(std::string& out, const char* prefix, unsigned value, int digits) {
  char code[16];
  std::snprintf(code, sizeof code, "%s%0*x", prefix, digits, value);
  out += code;
}

// Length of the well-formed UTF-8 sequence at the start of `text` and its code point; 0 when there is none.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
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
      char32_t codePoint = 0;
      const std::size_t length = Utf8Sequence(text.substr(i), codePoint);
      if (length == 0) {
        AppendEscape(out, "\\x", c, 2);
      } else {
        if (codePoint <= 0x9F)
          AppendEscape(out, "\\u", static_cast<unsigned>(codePoint), 4);
        else
          out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    ++i;
  }
  if (i < text.size()) out += " ... [gek\xC3\xBCrzt, insgesamt " + std::to_string(text.size()) + " Bytes]";
  return out;
}

std::string PrintableMessage(std::string_view message) {
  const std::size_t lineBreak = message.find("\r\n");
  if (lineBreak == std::string_view::npos) return Printable(message);
  return Printable(message.substr(0, lineBreak)) + "\n" + Printable(message.substr(lineBreak + 2));
}

}  // namespace cli
