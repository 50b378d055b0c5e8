/*
 * Splits an address into the parts a connection needs, fits the bounds to a single request and
 * words the failures of a transfer. HttpFailureText runs ParseHttpUrl on the address again to name
 * host and port, so its callers pass the address as text. Give it the bounds that LimitsFor
 * returned, because the time-out texts quote their numbers from them.
 */
#include "platform/http_failure.h"

#include <algorithm>

#include "platform/text.h"

namespace platform {

namespace {

std::string Duration(std::chrono::milliseconds ms) {
  // 60000 ms reads "60 s", while 1500 ms stays "1500 ms", so nothing is rounded.
  if (ms.count() % 1000 == 0) return std::to_string(ms.count() / 1000) + " s";
  return std::to_string(ms.count()) + " ms";
}

std::string Size(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024u * 1024u;
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " Bytes";
}

}  // namespace

bool ParseHttpUrl(std::string_view url, HttpUrlParts& parts) {
  // Blanks and control characters have no place in an address; they would change the request line.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  std::string_view rest;
  if (StartsWithIgnoreAsciiCase(url, "http://")) {
    parts.secure = false;
    rest = url.substr(7);
  } else if (StartsWithIgnoreAsciiCase(url, "https://")) {
    parts.secure = true;
    rest = url.substr(8);
  } else {
    return false;
  }
  const size_t pathStart = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathStart);
  std::string_view path = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  path = path.substr(0, path.find('#'));  // the fragment never goes to the server
  std::string fullPath(path);
  if (fullPath.empty() || fullPath.front() != '/') fullPath = '/' + fullPath;
  parts.pathAndQuery = std::move(fullPath);
  // User name and password end at the last '@'; without this cut they would become part of the
  // host.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view portText;
  // An IPv6 literal contains colons itself, so the port is looked for only behind the bracket:
  // "[::1]:8080" gives "::1" and 8080.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    parts.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      portText = after.substr(1);
    }
  } else {
    const size_t colon = authority.rfind(':');
    parts.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (parts.host.empty()) return false;
  parts.port = parts.secure ? 443 : 80;
  if (!portText.empty()) {
    int port = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + (c - '0');
      // Checked after each digit, so `port` never exceeds 655359 and a long row of digits cannot
      // overflow it.
      if (port > 65535) return false;
    }
    if (port == 0) return false;
    parts.port = port;
  }
  return true;
}

HttpLimits LimitsFor(const HttpLimits& limits, const HttpRequest& request) {
  HttpLimits bounds = limits;
  // A request can only shorten the total time. Zero or less becomes 1 ms, because libcurl takes 0
  // as no time-out at all.
  if (request.timeout && *request.timeout < bounds.totalTimeout)
    bounds.totalTimeout = std::max(*request.timeout, std::chrono::milliseconds(1));
  // With a total of 5 s, a connect time-out of 10 s becomes 5 s.
  bounds.connectTimeout = std::min(bounds.connectTimeout, bounds.totalTimeout);
  return bounds;
}

std::string HttpFailureText(HttpFailure kind, std::string_view url, const HttpLimits& limits, std::string_view detail) {
  HttpUrlParts parts;
  std::string server;
  // `server` stays empty when the address does not parse; the general text at the end then shows
  // the address as given.
  if (ParseHttpUrl(url, parts)) server = parts.host + ":" + std::to_string(parts.port);
  const std::string tail = detail.empty() ? std::string() : " (" + std::string(detail) + ")";
  switch (kind) {
    case HttpFailure::InvalidAddress:
      return "Ungültige Adresse \"" + std::string(url) + "\": nur http:// und https:// werden unterstützt";
    case HttpFailure::UnknownHost:
      // The host without its port, since the port plays no part in looking up a name.
      return "Der Servername " + parts.host + " ist unbekannt" + tail;
    case HttpFailure::Refused:
      return "Die Verbindung zu " + server + " wurde abgelehnt" + tail;
    case HttpFailure::Unreachable:
      return "Keine Verbindung zu " + server + " möglich" + tail;
    case HttpFailure::ConnectTimeout:
      return "Zeitüberschreitung beim Verbindungsaufbau zu " + server + " (nach " + Duration(limits.connectTimeout) +
             ")";
    case HttpFailure::TotalTimeout:
      return "Zeitüberschreitung: " + server + " hat nicht innerhalb von " + Duration(limits.totalTimeout) +
             " geantwortet";
    case HttpFailure::TooLarge:
      return "Die Antwort von " + server + " ist größer als " + Size(limits.maxResponseBytes) + " und wurde abgewiesen";
    case HttpFailure::Certificate:
      return "Das Zertifikat des Servers " + server + " ist nicht vertrauenswürdig" + tail;
    case HttpFailure::Tls:
      return "Die TLS-Verbindung zu " + server + " ist fehlgeschlagen" + tail;
    case HttpFailure::Closed:
      return "Der Server " + server + " hat die Verbindung vor dem Ende der Antwort geschlossen" + tail;
    case HttpFailure::Other:
      break;
  }
  return "Die HTTP-Anfrage an " + (server.empty() ? std::string(url) : server) + " ist fehlgeschlagen" + tail;
}

}  // namespace platform
