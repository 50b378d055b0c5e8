#pragma once
// Web addresses as the WSDL discovery meets them in redirects.
#include <string>
#include <string_view>

namespace ix {

// The address that `reference` (a Location header: absolute, "//host/...", "/path", "?query" or a relative
// path) names when read against `base` (an absolute http:// or https:// address), with "." and ".."
// segments removed and any fragment left out.
std::string ResolveAddress(std::string_view base, std::string_view reference);

}  // namespace ix
