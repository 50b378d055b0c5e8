/*
 * Brings text of either encoding to UTF-8. The choice is made for the text as a whole: a single
 * invalid sequence makes every byte count as Windows-1252.
 */
#include "config/legacy_text.h"

#include "platform/text.h"

namespace config {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252 (0xFFFD where the code page defines none).
constexpr char16_t kHighControls[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Only 0x80 to 0x9F need the table: 0x80 becomes U+20AC, while 0xE4 is already its own code
    // point, U+00E4.
    platform::AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

std::string Utf8OrWindows1252(std::string_view text) {
  return platform::IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}

}  // namespace config
