#pragma once
// The file version in the program's own version resource.
#include <cstdint>
#include <optional>
#include <utility>

namespace screens::win32 {

// The two halves of the running program's file version (most significant first); none when the
// program's file carries no version information or it cannot be read.
std::optional<std::pair<std::uint32_t, std::uint32_t>> OwnFileVersion();

}  // namespace screens::win32
