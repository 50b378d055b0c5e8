#pragma once
// The HTTP transport seam: libcurl on POSIX, WinHTTP on Windows, a recorder in tests.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  HttpRequest() = default;
  HttpRequest(std::string method_, std::string url_, std::vector<std::pair<std::string, std::string>> headers_ = {},
              std::string body_ = {})
      : method(std::move(method_)), url(std::move(url_)), headers(std::move(headers_)), body(std::move(body_)) {}

  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent exactly as given, in this order
  std::string body;
  // A shorter bound than the transport's total time-out for this request alone (the caller's own deadline).
  std::optional<std::chrono::milliseconds> timeout;
};

struct HttpResponse {
  HttpResponse() = default;
  HttpResponse(int status_, std::string contentType_, std::string body_, std::string location_ = {})
      : status(status_), contentType(std::move(contentType_)), body(std::move(body_)), location(std::move(location_)) {}

  int status = 0;
  std::string contentType;
  std::string body;
  std::string location;  // the Location header's value without surrounding blanks ("" when none); never followed
  // The header fields of the (final) header block in their order, values without surrounding blanks; one
  // entry per field line, so that each Set-Cookie stays one.
  std::vector<std::pair<std::string, std::string>> headers;
};

// Bounds of every request: a dead or hostile server costs seconds, never the program.
struct HttpLimits {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{60'000};
  std::size_t maxResponseBytes = 64u * 1024u * 1024u;
};

// A failure of the transport itself (no connection, time-out, response too large, TLS failure).
// The message says in German what failed. An HTTP status other than 2xx is not a transport error:
// the response comes back and the caller decides.
class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends one request and returns the whole response. Keeps one connection alive between calls
  // where the server allows it. Throws TransportError.
  virtual HttpResponse Send(const HttpRequest& request) = 0;
  // From any thread: the request in flight ends at once with a TransportError, and so does every later
  // Send until Resume. A transport that cannot be cut ignores both.
  virtual void Abort() {}
  virtual void Resume() {}
};

// What a request that Abort ended fails with.
inline constexpr const char* kRequestAbortedText = "Die Anfrage wurde abgebrochen";

// The platform's transport (libcurl or WinHTTP) with the given bounds.
std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpLimits& limits = {});

}  // namespace platform
