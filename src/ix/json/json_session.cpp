/*
 * Keeps the cookies and the approval header of one login and decides which of them a request
 * carries. Begin reads them from the login answer and replaces what was stored, HeadersFor selects
 * by server, path and scheme, and End empties the store. The mutex guards the cookies and the
 * approval value, since clients on different connections share the object; the base address is
 * const and is read without it.
 */
#include "ix/json/json_session.h"

#include <string_view>

#include "platform/http_failure.h"
#include "platform/text.h"

namespace ix {

namespace {

constexpr std::string_view kApprovedHeader = "ELO-Approved";

// "/ix/a?b=1" gives "/ix/a"; without a "?" the whole text is returned. The view points into
// `parts`, which must outlive it.
std::string_view PathOf(const platform::HttpUrlParts& parts) {
  const std::string_view p = parts.pathAndQuery;
  return p.substr(0, p.find('?'));
}

bool SameServer(const platform::HttpUrlParts& a, const platform::HttpUrlParts& b) {
  return a.secure == b.secure && a.port == b.port && platform::EqualsIgnoreAsciiCase(a.host, b.host);
}

// Whether a cookie of path `cookiePath` goes with a request for `path` (the cookie rules' path-match).
bool PathMatches(std::string_view path, std::string_view cookiePath) {
  // "/ix" matches "/ix" and "/ix/login" but not "/ixtra". Once the prefix fits, a path of another
  // length is longer, so the index below stays in range. The cookie path must not be empty, which
  // Begin ensures.
  if (path.substr(0, cookiePath.size()) != cookiePath) return false;
  return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

// The path a cookie without a Path attribute gets: the request path up to its last "/".
std::string DefaultPath(std::string_view requestPath) {
  // "/ix/port/login" gives "/ix/port". For "/login" the cut would leave an empty path, so "/" is
  // returned.
  const std::size_t slash = requestPath.rfind('/');
  if (requestPath.empty() || requestPath.front() != '/' || slash == 0) return "/";
  return std::string(requestPath.substr(0, slash));
}

}  // namespace

void JsonSession::Begin(const std::string& url, const platform::HttpResponse& response) {
  platform::HttpUrlParts request;
  platform::ParseHttpUrl(url, request);
  // Collected in locals and stored at the end, so other connections see either the old session or
  // the complete new one.
  std::vector<Cookie> cookies;
  std::string approved;
  for (const auto& [name, value] : response.headers) {
    if (platform::EqualsIgnoreAsciiCase(name, kApprovedHeader)) approved = std::string(platform::Trim(value));
    if (!platform::EqualsIgnoreAsciiCase(name, "Set-Cookie")) continue;
    std::string_view rest = value;
    const std::size_t end = rest.find(';');
    // "JSESSIONID=A1; Path=/ix; Secure" splits into the pair "JSESSIONID=A1" and the attributes "
    // Path=/ix; Secure".
    const std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Only the first "=" separates, so a value may contain more of them.
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    Cookie cookie{std::string(platform::Trim(pair.substr(0, equals))),
                  std::string(platform::Trim(pair.substr(equals + 1))), DefaultPath(PathOf(request))};
    if (cookie.name.empty()) continue;
    bool expired = false;
    while (!rest.empty()) {
      const std::size_t next = rest.find(';');
      const std::string_view attribute = platform::Trim(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
      const std::size_t eq = attribute.find('=');
      // An attribute without "=", such as Secure, becomes the key whole, with an empty value.
      const std::string_view key = platform::Trim(attribute.substr(0, eq));
      const std::string_view val =
          eq == std::string_view::npos ? std::string_view() : platform::Trim(attribute.substr(eq + 1));
      // An empty or relative Path leaves the default path in place.
      if (platform::EqualsIgnoreAsciiCase(key, "Path") && !val.empty() && val.front() == '/') cookie.path = val;
      if (platform::EqualsIgnoreAsciiCase(key, "Secure")) cookie.secure = true;
      // A cookie the server withdraws at once is no part of the session.
      if (platform::EqualsIgnoreAsciiCase(key, "Max-Age") && !val.empty() && (val.front() == '-' || val == "0"))
        expired = true;
    }
    // A later cookie of the same name and path replaces an earlier one.
    std::erase_if(cookies, [&](const Cookie& c) { return c.name == cookie.name && c.path == cookie.path; });
    // The erase above also runs for a withdrawn cookie, so it removes an earlier one of the same
    // name and path.
    if (!expired) cookies.push_back(std::move(cookie));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  cookies_ = std::move(cookies);
  approved_ = std::move(approved);
}

void JsonSession::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  cookies_.clear();
  approved_.clear();
}

std::vector<std::pair<std::string, std::string>> JsonSession::HeadersFor(const std::string& url) const {
  std::vector<std::pair<std::string, std::string>> headers;
  platform::HttpUrlParts base, request;
  // A URL that cannot be parsed, or one with another scheme, host or port, gets no headers at all.
  if (!platform::ParseHttpUrl(base_, base) || !platform::ParseHttpUrl(url, request) || !SameServer(base, request))
    return headers;
  std::lock_guard<std::mutex> lock(mutex_);
  std::string cookieLine;
  for (const Cookie& c : cookies_) {
    if (!PathMatches(PathOf(request), c.path) || (c.secure && !request.secure)) continue;
    // All matching cookies share one header, as in "a=1; b=2".
    if (!cookieLine.empty()) cookieLine += "; ";
    cookieLine += c.name + "=" + c.value;
  }
  if (!cookieLine.empty()) headers.emplace_back("Cookie", std::move(cookieLine));
  // Unlike the cookies, this value is not tied to a path.
  if (!approved_.empty()) headers.emplace_back(std::string(kApprovedHeader), approved_);
  return headers;
}

}  // namespace ix
