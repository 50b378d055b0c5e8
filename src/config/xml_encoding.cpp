#include "config/xml_encoding.h"

#include <cstdint>
#include <initializer_list>

#include "platform/text.h"

namespace config::xml {

namespace {

enum class Family { kUtf8, kLatin1, kUtf16, kUtf32, kOther };

Family FamilyOf(pugi::xml_encoding encoding) {
  switch (encoding) {
    case pugi::encoding_utf8:
      return Family::kUtf8;
    case pugi::encoding_latin1:
      return Family::kLatin1;
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be:
    case pugi::encoding_utf16:
      return Family::kUtf16;
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be:
    case pugi::encoding_utf32:
      return Family::kUtf32;
    default:
      return Family::kOther;
  }
}

// The encoding names the reader knows; any other name is kOther.
Family FamilyNamed(std::string_view name) {
  auto isOneOf = [name](std::initializer_list<std::string_view> names) {
    for (const std::string_view n : names)
      if (platform::EqualsIgnoreAsciiCase(name, n)) return true;
    return false;
  };
  if (isOneOf({"UTF-8", "UTF8"})) return Family::kUtf8;
  if (isOneOf({"ISO-8859-1", "latin1"})) return Family::kLatin1;
  if (isOneOf({"UTF-16", "UTF-16LE", "UTF-16BE"})) return Family::kUtf16;
  if (isOneOf({"UTF-32", "UTF-32LE", "UTF-32BE"})) return Family::kUtf32;
  return Family::kOther;
}

bool StartsWithMark(std::string_view data) {
  for (const std::string_view mark : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE"),
                                      std::string_view("\xFE\xFF"), std::string_view("\0\0\xFE\xFF", 4)})
    if (data.substr(0, mark.size()) == mark) return true;
  return false;
}

// The code unit of `width` bytes at `at`.
std::uint32_t UnitAt(std::string_view data, size_t at, int width, bool bigEndian) {
  std::uint32_t unit = 0;
  for (int i = 0; i < width; ++i) {
    const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i]));
    unit |= byte << (bigEndian ? 8 * (width - 1 - i) : 8 * i);
  }
  return unit;
}

bool IsValidUtf16(std::string_view data, bool bigEndian) {
  if (data.size() % 2 != 0) return false;
  for (size_t at = 0; at < data.size(); at += 2) {
    const std::uint32_t unit = UnitAt(data, at, 2, bigEndian);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate without its high one
    if (unit < 0xD800 || unit > 0xDBFF) continue;
    at += 2;
    if (at >= data.size()) return false;
    const std::uint32_t low = UnitAt(data, at, 2, bigEndian);
    if (low < 0xDC00 || low > 0xDFFF) return false;
  }
  return true;
}

bool IsValidUtf32(std::string_view data, bool bigEndian) {
  if (data.size() % 4 != 0) return false;
  for (size_t at = 0; at < data.size(); at += 4) {
    const std::uint32_t unit = UnitAt(data, at, 4, bigEndian);
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace

bool IsValidIn(std::string_view data, pugi::xml_encoding encoding) {
  switch (encoding) {
    case pugi::encoding_utf8:
      return platform::IsValidUtf8(data);
    case pugi::encoding_latin1:
      return true;
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be:
      return IsValidUtf16(data, encoding == pugi::encoding_utf16_be);
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be:
      return IsValidUtf32(data, encoding == pugi::encoding_utf32_be);
    default:
      // Reading detects the byte order, so it never reports another encoding.
      return false;
  }
}

bool DeclarationAgrees(std::string_view data, pugi::xml_encoding encoding, std::string_view declared) {
  if (declared.empty()) return true;
  const Family named = FamilyNamed(declared), read = FamilyOf(encoding);
  // A name the reader does not know: an 8-bit file without a mark is read as UTF-8 (its bytes must be
  // valid UTF-8); with a mark or in 16 or 32 bits the file is certainly in another encoding than named.
  if (named == Family::kOther) return read == Family::kUtf8 && !StartsWithMark(data);
  return named == read;
}

}  // namespace config::xml
