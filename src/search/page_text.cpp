/*
 * Stateless helpers that make text fit for the page and its links, reorder ISO dates and search by
 * 1-based positions.
 */
#include "search/page_text.h"

#include "platform/text.h"

namespace search {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the "&" of an entity just written is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\n':
        out += "&#10;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string MakeDatefromISODate(std::string_view isoDate) {
  // Counted in characters, so that a stray non-ASCII character is never cut in half.
  const std::u32string s = platform::CodePoints(isoDate);
  // substr throws when it starts beyond the end of the string, so a part that a short text does
  // not reach is given as empty instead.
  const auto part = [&s](size_t first, size_t count) {
    return first < s.size() ? s.substr(first, count) : std::u32string();
  };
  return platform::CodePointsToUtf8(part(6, 2) + U"." + part(4, 2) + U"." + part(0, 4));
}

int PosEx(std::string_view wanted, std::string_view text, int start) {
  if (wanted.empty() || start < 1) return 0;
  // find counts from 0, hence the shift by one each way; a start beyond the end finds nothing and
  // gives 0.
  const size_t found = text.find(wanted, static_cast<size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<int>(found + 1);
}

bool IsWebAddress(std::string_view address) {
  return platform::StartsWithIgnoreAsciiCase(address, "http://") ||
         platform::StartsWithIgnoreAsciiCase(address, "https://");
}

std::string EncodeAddress(std::string_view address) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (const char ch : address) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative, pass the test for control
    // characters below and index kHex out of range.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || c == '"') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace search
