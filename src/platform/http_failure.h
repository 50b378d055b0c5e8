#pragma once
// What both HTTP transports share: the parts of an address they need, and the German texts of their failures.
#include <string>
#include <string_view>

#include "platform/http.h"

namespace platform {

struct HttpUrlParts {
  bool secure = false;  // https
  std::string host;     // without brackets for IPv6 literals
  int port = 0;         // explicit port, or 80 / 443
  std::string pathAndQuery = "/";
};

// The bounds of one request: `limits`, with the request's own time-out when that is shorter (the connect
// time-out never longer than the total one).
HttpLimits LimitsFor(const HttpLimits& limits, const HttpRequest& request);

// Splits an http:// or https:// address (scheme letters in any case). False for anything else.
bool ParseHttpUrl(std::string_view url, HttpUrlParts& parts);

enum class HttpFailure {
  InvalidAddress,  // not an http:// or https:// address
  UnknownHost,     // the host name does not resolve
  Refused,         // nothing listens on the port
  Unreachable,     // no route, network down, other connect failures
  ConnectTimeout,  // no connection within the connect time-out
  TotalTimeout,    // no complete answer within the total time-out
  TooLarge,        // the response exceeds the byte limit
  Certificate,     // the server's certificate does not verify
  Tls,             // any other TLS failure
  Closed,          // the server closed the connection before the answer was complete
  Other,
};

// The German text that says what failed. `detail` is the platform's own wording, added where it helps.
std::string HttpFailureText(HttpFailure kind, std::string_view url, const HttpLimits& limits,
                            std::string_view detail = {});

}  // namespace platform
