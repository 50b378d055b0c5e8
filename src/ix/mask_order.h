#pragma once
// The order of the storage-mask list: names upper-cased and compared by code point, a prefix before the
// longer name, sorted stably so that equal names keep the server's order.
#include <string>
#include <string_view>

#include "ix/elo.h"

namespace ix {

// The name's code points, each upper-cased with the simple (one-to-one) Unicode case mapping; "ß" has no
// one-to-one capital and stays "ß".
std::u32string UpperCaseForSort(std::string_view utf8);

// True when `left` sorts strictly after `right`.
bool MaskNameGreater(std::string_view left, std::string_view right);

void SortMaskNames(TarrMaskEntry& masks);

}  // namespace ix
