#include "ix/mask_order.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ix/upper_case.h"
#include "platform/text.h"

namespace ix {

std::u32string UpperCaseForSort(std::string_view utf8) {
  std::u32string text = platform::CodePoints(utf8);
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
