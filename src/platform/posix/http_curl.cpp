// The HTTP transport on POSIX: one libcurl easy handle per transport, so the connection it opened is kept
// alive and reused by the next request to the same server.
#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/http_failure.h"
#include "platform/text.h"

namespace platform {

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasHeader(const HttpRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = (key[i] | 0x20) == (name[i] | 0x20);
    if (same) return true;
  }
  return false;
}

// The header lines of a request as libcurl takes them, kept for the next request with the same headers.
class CurlHeaders {
 public:
  CurlHeaders() = default;
  CurlHeaders(const CurlHeaders&) = delete;
  CurlHeaders& operator=(const CurlHeaders&) = delete;
  ~CurlHeaders() { curl_slist_free_all(list_); }

  // The list for `request`: the caller's headers in order, and empty ones for those libcurl would add.
  curl_slist* For(const HttpRequest& request) {
    if (list_ && request.headers == headers_) return list_;
    curl_slist_free_all(list_);
    list_ = nullptr;
    headers_.clear();
    for (const auto& [name, value] : request.headers) Add(name + ": " + value);
    // libcurl would add these on its own; the request carries exactly the caller's headers.
    if (!HasHeader(request, "Expect")) Add("Expect:");
    if (!HasHeader(request, "Accept")) Add("Accept:");
    headers_ = request.headers;
    return list_;
  }

 private:
  void Add(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_, line.c_str());
    if (!grown) {
      curl_slist_free_all(list_);
      list_ = nullptr;
      throw TransportError("Nicht genug Speicher für die HTTP-Anfrage");
    }
    list_ = grown;
  }

  curl_slist* list_ = nullptr;
  std::vector<std::pair<std::string, std::string>> headers_;  // what list_ was made for
};

class CurlTransport final : public HttpTransport {
 public:
  explicit CurlTransport(const HttpLimits& limits) : limits_(limits) {
    InitCurlOnce();
    curl_ = curl_easy_init();
    if (!curl_) throw TransportError("Die HTTP-Bibliothek konnte nicht gestartet werden");
    // What every request has alike is set once on the kept handle.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Receiver::Write);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Receiver::Header);
    // libcurl asks at least once a second, also while it waits for the server: the abort flag ends the transfer.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlTransport::Progress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  }
  ~CurlTransport() override { curl_easy_cleanup(curl_); }

  void Abort() override { aborted_ = true; }
  void Resume() override { aborted_ = false; }

  HttpResponse Send(const HttpRequest& request) override {
    if (aborted_) throw TransportError(kRequestAbortedText);
    const HttpLimits limits = LimitsFor(limits_, request);
    HttpUrlParts parts;
    if (!ParseHttpUrl(request.url, parts))
      throw TransportError(HttpFailureText(HttpFailure::InvalidAddress, request.url, limits));

    Receiver receiver{limits.maxResponseBytes, {}, {}, {}, false, false};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl_, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxResponseBytes));
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_.For(request));
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &receiver);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &receiver);
    if (request.method == "POST") {
      curl_easy_setopt(curl_, CURLOPT_POST, 1L);
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    }

    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(curl_);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // Nothing of this request may outlive it inside the kept handle.
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, nullptr);
    if (code == CURLE_ABORTED_BY_CALLBACK) throw TransportError(kRequestAbortedText);
    if (code != CURLE_OK)
      throw TransportError(Describe(code, request.url, limits, receiver.tooLarge, errorBuffer, elapsed));
    // libcurl takes a header block that the server cut off by closing the connection as complete.
    if (!receiver.headersComplete) throw TransportError(HttpFailureText(HttpFailure::Closed, request.url, limits));

    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    const char* contentType = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &contentType);
    if (contentType) response.contentType = contentType;
    response.location = std::move(receiver.location);
    response.headers = std::move(receiver.headers);
    response.body = std::move(receiver.body);
    return response;
  }

 private:
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlTransport*>(self)->aborted_ ? 1 : 0;
  }

  struct Receiver {
    std::size_t limit;
    std::string body;
    std::string location;                                      // of the last header block
    std::vector<std::pair<std::string, std::string>> headers;  // of the last header block
    bool tooLarge;
    bool headersComplete;  // the blank line that ends the (last) header block arrived

    static size_t Header(char* data, size_t size, size_t count, void* self) {
      auto* r = static_cast<Receiver*>(self);
      const std::string_view line(data, size * count);
      if (line.rfind("HTTP/", 0) == 0) {
        r->headersComplete = false;
        r->location.clear();
        r->headers.clear();
      }
      const std::size_t colon = line.find(':');
      if (colon != std::string_view::npos && line.rfind("HTTP/", 0) != 0)
        r->headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
      if (line == "\r\n" || line == "\n") r->headersComplete = true;
      constexpr std::string_view kLocation = "location:";
      if (StartsWithIgnoreAsciiCase(line, kLocation)) r->location = Trim(line.substr(kLocation.size()));
      // The body's room in one piece where the server announces it, never beyond the limit.
      constexpr std::string_view kLength = "content-length:";
      if (StartsWithIgnoreAsciiCase(line, kLength)) {
        std::size_t length = 0;
        for (char c : Trim(line.substr(kLength.size()))) {
          if (c < '0' || c > '9' || length > r->limit) break;
          length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (length <= r->limit) r->body.reserve(length);
      }
      return size * count;
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
      auto* r = static_cast<Receiver*>(self);
      const size_t bytes = size * count;
      if (bytes > r->limit - r->body.size()) {
        r->tooLarge = true;
        return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
      }
      r->body.append(data, bytes);
      return bytes;
    }
  };

  std::string Describe(CURLcode code, const std::string& url, const HttpLimits& limits, bool tooLarge,
                       const char* errorBuffer, std::chrono::milliseconds elapsed) {
    const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    switch (code) {
      case CURLE_WRITE_ERROR:
        if (tooLarge) return HttpFailureText(HttpFailure::TooLarge, url, limits);
        break;
      case CURLE_FILESIZE_EXCEEDED:
        return HttpFailureText(HttpFailure::TooLarge, url, limits);
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        return HttpFailureText(HttpFailure::InvalidAddress, url, limits);
      case CURLE_COULDNT_RESOLVE_HOST:
        return HttpFailureText(HttpFailure::UnknownHost, url, limits);
      case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(curl_, CURLINFO_OS_ERRNO, &osError);
        return HttpFailureText(osError == ECONNREFUSED ? HttpFailure::Refused : HttpFailure::Unreachable, url, limits,
                               osError == ECONNREFUSED ? std::string_view() : std::string_view(detail));
      }
      case CURLE_OPERATION_TIMEDOUT:
        // Whichever bound ran out: a time-out before the total one can only be the connect time-out.
        return HttpFailureText(elapsed + std::chrono::milliseconds(100) >= limits.totalTimeout
                                   ? HttpFailure::TotalTimeout
                                   : HttpFailure::ConnectTimeout,
                               url, limits);
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_ISSUER_ERROR:
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpFailureText(HttpFailure::Certificate, url, limits, detail);
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_ENGINE_NOTFOUND:
      case CURLE_SSL_ENGINE_SETFAILED:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_SHUTDOWN_FAILED:
      case CURLE_SSL_CRL_BADFILE:
        return HttpFailureText(HttpFailure::Tls, url, limits, detail);
      case CURLE_GOT_NOTHING:
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_PARTIAL_FILE:
        return HttpFailureText(HttpFailure::Closed, url, limits);
      default:
        break;
    }
    return HttpFailureText(HttpFailure::Other, url, limits, detail);
  }

  CURL* curl_ = nullptr;
  CurlHeaders headers_;  // the last request's header lines, kept for the next one
  HttpLimits limits_;
  std::atomic<bool> aborted_{false};
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpLimits& limits) {
  return std::make_unique<CurlTransport>(limits);
}

}  // namespace platform
