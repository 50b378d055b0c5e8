#pragma once
// The order of the storage-mask list: names upper-cased and compared by code point, a prefix before the
// longer name, sorted by a stable bubble sort so that equal names keep the server's order.
#include <string>
#include <string_view>

#include "ix/elo.h"

namespace ix {

// Upper-cases with the simple (one-to-one) Unicode case mapping for Basic Latin, Latin-1 Supplement and
// Latin Extended-A; every other character stays as it is. "ß" has no one-to-one capital and stays "ß".
std::u32string UpperCaseForSort(std::string_view utf8);

// True when `left` sorts strictly after `right`.
bool MaskNameGreater(std::string_view left, std::string_view right);

void SortMaskNames(TarrMaskEntry& masks);

}  // namespace ix
