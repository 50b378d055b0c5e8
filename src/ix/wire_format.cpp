#include "ix/wire_format.h"

#include <cctype>

namespace ix {

namespace {

std::string_view WithoutQueryAndFragment(std::string_view address) {
  return address.substr(0, address.find_first_of("?#"));
}

// The path of an address ("" when it has none): what follows the host, or the first "/" of an address
// written without a scheme.
std::string_view PathOf(std::string_view address) {
  const std::size_t scheme = address.find("://");
  const std::size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t slash = address.find('/', from);
  return slash == std::string_view::npos ? std::string_view() : address.substr(slash);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != ending[i]) return false;
  return true;
}

}  // namespace

WireFormat WireFormatOf(std::string_view address) {
  std::string_view path = PathOf(WithoutQueryAndFragment(address));
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return EndsWithIgnoringCase(path, "/rest") ? WireFormat::Json : WireFormat::Soap;
}

std::string JsonBaseOf(std::string_view address) {
  std::string base(WithoutQueryAndFragment(address));
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

}  // namespace ix
