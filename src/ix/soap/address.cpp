/*
 * Works out which address a reference names when read against an absolute base. The base is cut
 * into scheme, authority, path and query, and the way the reference begins decides which of these
 * parts are kept. Everything is done on the text alone: nothing is decoded or looked up.
 */
#include "ix/soap/address.h"

#include <algorithm>
#include <vector>

namespace ix {

namespace {

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Length of the scheme before ":" (0 when the text starts with none).
size_t SchemeLength(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ':') return i;
    if (!IsSchemeChar(text[i], i == 0)) return 0;
  }
  return 0;
}

// A path with its "." and ".." segments resolved, as a browser reads it.
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> kept;
  bool trailingSlash = false;
  // Skips the leading slash, which would otherwise count as an empty first segment.
  size_t start = path.empty() || path.front() != '/' ? 0 : 1;
  // The comparison includes the end so that a path ending in "/" yields one last empty segment,
  // the one that sets trailingSlash.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    trailingSlash = false;
    if (segment == "..") {
      // A ".." at the root has nothing to remove and is dropped. "/a/b/../c" becomes "/a/c", and
      // "/a/b/.." becomes "/a/".
      if (!kept.empty()) kept.pop_back();
      trailingSlash = true;
    } else if (segment == ".") {
      trailingSlash = true;
    } else if (!last || !segment.empty()) {
      // Empty segments inside the path are kept, so "/a//b" keeps both slashes.
      kept.push_back(segment);
    } else {
      trailingSlash = true;
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : kept) {
    out += '/';
    out += segment;
  }
  if (trailingSlash || out.empty()) out += '/';
  return out;
}

}  // namespace

std::string ResolveAddress(std::string_view base, std::string_view reference) {
  reference = reference.substr(0, reference.find('#'));
  base = base.substr(0, base.find('#'));
  // An absolute reference of any scheme comes back as it is, without its fragment; FetchWsdl then
  // checks that it is an http or https address.
  if (SchemeLength(reference) > 0) return std::string(reference);

  const size_t schemeEnd = base.find("://");
  const std::string_view scheme = base.substr(0, schemeEnd);
  const size_t authorityStart = schemeEnd == std::string_view::npos ? base.size() : schemeEnd + 3;
  const size_t pathStart = std::min(base.find_first_of("/?", authorityStart), base.size());
  const std::string_view authority = base.substr(authorityStart, pathStart - authorityStart);
  const std::string_view basePathAndQuery = base.substr(pathStart);
  const std::string_view basePath = basePathAndQuery.substr(0, basePathAndQuery.find('?'));

  if (reference.substr(0, 2) == "//") return std::string(scheme) + ":" + std::string(reference);
  const std::string origin = std::string(scheme) + "://" + std::string(authority);
  // An empty reference, or one that was only a fragment, names the base with its query.
  if (reference.empty()) return origin + std::string(basePathAndQuery);

  const size_t queryStart = std::min(reference.find('?'), reference.size());
  const std::string_view refPath = reference.substr(0, queryStart);
  const std::string_view refQuery = reference.substr(queryStart);
  // A reference of only a query keeps the base's path and replaces its query.
  if (refPath.empty()) return origin + (basePath.empty() ? "/" : std::string(basePath)) + std::string(refQuery);
  if (refPath.front() == '/') return origin + RemoveDotSegments(refPath) + std::string(refQuery);
  // A relative path replaces the last segment of the base's path.
  const size_t lastSlash = basePath.rfind('/');
  // Base path "/ws/a.wsdl" with reference "../b" gives "/ws/../b", resolved to "/b".
  const std::string directory =
      lastSlash == std::string_view::npos ? "/" : std::string(basePath.substr(0, lastSlash + 1));
  return origin + RemoveDotSegments(directory + std::string(refPath)) + std::string(refQuery);
}

}  // namespace ix
