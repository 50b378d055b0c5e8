#include "ix/mask_order.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ix/upper_case.h"
#include "platform/text.h"

namespace ix {

namespace {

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
  for (char32_t& c : text) c = SimpleUpperCase(c);
  return text;
}

bool MaskNameGreater(std::string_view left, std::string_view right) {
  // std::u32string compares code point by code point; a prefix is smaller than the longer text.
  return UpperCaseForSort(left) > UpperCaseForSort(right);
}

void SortMaskNames(TarrMaskEntry& masks) {
  if (masks.size() < 2) return;
  // A stable sort: equal names keep the server's order, exactly as a bubble sort that swaps only strictly
  // greater neighbours would leave them, without its quadratic time on a long list.
  std::vector<std::pair<std::u32string, TMaskEntry>> keyed;
  keyed.reserve(masks.size());
  for (TMaskEntry& m : masks) keyed.emplace_back(UpperCaseForSort(m.Name), std::move(m));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < masks.size(); ++i) masks[i] = std::move(keyed[i].second);
}

}  // namespace ix
