#include "ix/mask_order.h"

#include <utility>

#include "platform/text.h"

namespace ix {

namespace {

char32_t UpperCase(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c == 0xB5) return 0x39C;                                     // micro sign -> Greek capital mu
  if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 0x20;      // à..þ without ÷
  if (c == 0xFF) return 0x178;                                     // ÿ -> Ÿ
  if (c == 0x131) return U'I';                                     // dotless i
  if (c == 0x17F) return U'S';                                     // long s
  // Latin Extended-A pairs: capital on the even code point, except 0139-0148 and 0179-017E (capital odd).
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 1) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  return c;
}

std::u32string CodePoints(std::string_view utf8) {
  const std::u16string u16 = platform::Utf8ToUtf16(utf8);
  std::u32string out;
  out.reserve(u16.size());
  for (size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::u32string UpperCaseForSort(std::string_view utf8) {
  std::u32string text = CodePoints(utf8);
  for (char32_t& c : text) c = UpperCase(c);
  return text;
}

bool MaskNameGreater(std::string_view left, std::string_view right) {
  // std::u32string compares code point by code point; a prefix is smaller than the longer text.
  return UpperCaseForSort(left) > UpperCaseForSort(right);
}

void SortMaskNames(TarrMaskEntry& masks) {
  if (masks.size() < 2) return;
  std::vector<std::u32string> keys;
  keys.reserve(masks.size());
  for (const TMaskEntry& m : masks) keys.push_back(UpperCaseForSort(m.Name));
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < masks.size(); ++i) {
      if (keys[i] > keys[i + 1]) {
        std::swap(keys[i], keys[i + 1]);
        std::swap(masks[i], masks[i + 1]);
        swapped = true;
      }
    }
  }
}

}  // namespace ix
