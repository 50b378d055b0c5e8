/*
 * Searches UTF-8 text, or the numeric references standing in raw markup, for characters outside
 * XML 1.0's range; both searches share one range test, stop at the first hit and set `found` only
 * then.
 */
#include "config/xml_text.h"

#include <cstdio>

#include "platform/text.h"

namespace config::xml {

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool FindNonXmlChar(std::string_view utf8, char32_t& found) {
  for (size_t i = 0; i < utf8.size();) {
    // Moves `i` past what it read; the loop has no step of its own.
    const char32_t c = platform::NextCodePoint(utf8, i);
    if (c < platform::kNotUtf8 && !IsXmlChar(c)) {
      found = c;
      return true;
    }
  }
  return false;
}

bool FindNonXmlReference(std::string_view raw, char32_t& found) {
  constexpr char32_t kTooLarge = 0x7FFFFFFF;
  for (size_t at = raw.find("&#"); at != std::string_view::npos; at = raw.find("&#", at + 2)) {
    size_t i = at + 2;
    const bool hex = i < raw.size() && raw[i] == 'x';
    if (hex) ++i;
    char32_t value = 0;
    size_t digits = 0;
    for (; i < raw.size(); ++i, ++digits) {
      const char c = raw[i];
      unsigned digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (hex && c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else
        break;
      // Past 0x10FFFF the value sticks at kTooLarge, so further digits cannot wrap it round to a
      // permitted character. The largest result, 0x10FFFF * 16 + 15, still fits in 32 bits:
      // "&#x110000;" ends as 0x110000 and is reported.
      value = value > 0x10FFFF ? kTooLarge : value * (hex ? 16 : 10) + digit;
    }
    // Anything else after "&#" is no reference: it is read, and written back, as plain text.
    if (digits == 0 || i >= raw.size() || raw[i] != ';') continue;
    if (!IsXmlChar(value)) {
      found = value;
      return true;
    }
  }
  return false;
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace config::xml
