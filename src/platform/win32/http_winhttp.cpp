// The HTTP transport on Windows: WinHTTP with one session and one connection handle, so WinHTTP keeps the
// connection alive and reuses it; Windows' proxy settings and certificate store apply.
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/http.h"
#include "platform/http_failure.h"
#include "platform/text.h"
#include "platform/win32/system_message.h"

namespace platform {

namespace {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HINTERNET h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  void Reset(HINTERNET h = nullptr) {
    if (h_) WinHttpCloseHandle(h_);
    h_ = h;
  }
  HINTERNET get() const { return h_; }
  // Gives the handle up without closing it (someone else closed it).
  void Release() { h_ = nullptr; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_ = nullptr;
};

// The system's text without its full stop, and the code after it.
std::string SystemText(DWORD code) {
  std::string text = SystemMessage(code, GetModuleHandleW(L"winhttp.dll"));
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text.empty() ? "Fehler " + std::to_string(code) : text + ", Fehler " + std::to_string(code);
}

// What WinHTTP reports about the server's certificate while it sets up TLS (WINHTTP_CALLBACK_STATUS_FLAG_*).
void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context && information && length >= sizeof(DWORD))
    *reinterpret_cast<DWORD*>(context) = *static_cast<DWORD*>(information);
}

std::string CertificateProblems(DWORD flags) {
  std::string text;
  auto add = [&](DWORD flag, const char* what) {
    if (flags & flag) text += (text.empty() ? "" : ", ") + std::string(what);
  };
  add(WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "unbekannte Zertifizierungsstelle");
  add(WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "Name passt nicht zum Server");
  add(WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "abgelaufen oder noch nicht gültig");
  add(WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "widerrufen");
  add(WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "Widerruf nicht prüfbar");
  add(WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "ungültig");
  add(WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, "falscher Verwendungszweck");
  return text;
}

class WinHttpTransport final : public HttpTransport {
 public:
  explicit WinHttpTransport(const HttpLimits& limits) : limits_(limits), active_(limits) {
    // The automatic proxy (Windows 8.1 and later) follows the system's settings; older systems and Wine
    // take the default proxy configuration.
    session_.Reset(WinHttpOpen(L"Vistrel", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session_)
      session_.Reset(WinHttpOpen(L"Vistrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session_) throw TransportError("WinHTTP konnte nicht gestartet werden (" + SystemText(GetLastError()) + ")");
  }

  // Closing the request handle ends a WinHttpReceiveResponse or WinHttpReadData blocked on another thread.
  void Abort() override {
    std::lock_guard<std::mutex> lock(inFlightMutex_);
    aborted_ = true;
    if (inFlight_) WinHttpCloseHandle(inFlight_);
    inFlight_ = nullptr;
  }
  void Resume() override {
    std::lock_guard<std::mutex> lock(inFlightMutex_);
    aborted_ = false;
  }

  HttpResponse Send(const HttpRequest& request) override {
    if (aborted_) throw TransportError(kRequestAbortedText);
    active_ = LimitsFor(limits_, request);
    HttpUrlParts parts;
    if (!ParseHttpUrl(request.url, parts))
      throw TransportError(HttpFailureText(HttpFailure::InvalidAddress, request.url, active_));
    const auto deadline = std::chrono::steady_clock::now() + active_.totalTimeout;
    url_ = request.url;

    Connect(parts);
    Handle req(WinHttpOpenRequest(connection_.get(), Utf8ToWide(request.method).c_str(),
                                  Utf8ToWide(parts.pathAndQuery).c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, parts.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!req) Fail(GetLastError(), Phase::Connect);
    const InFlight inFlight(*this, req);
    certificateFlags_ = 0;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&certificateFlags_);
    WinHttpSetOption(req.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    WinHttpSetStatusCallback(req.get(), OnStatus, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(req.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
    SetTimeouts(req.get(), active_.totalTimeout);

    std::wstring headers;
    for (const auto& [name, value] : request.headers) headers += Utf8ToWide(name + ": " + value + "\r\n");
    const DWORD bodySize = static_cast<DWORD>(request.body.size());
    if (!WinHttpSendRequest(req.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L),
                            bodySize ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA, bodySize,
                            bodySize, 0))
      Fail(GetLastError(), Phase::Connect);

    SetTimeouts(req.get(), Remaining(deadline));
    if (!WinHttpReceiveResponse(req.get(), nullptr)) Fail(GetLastError(), Phase::Receive);

    HttpResponse response;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(req.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      Fail(GetLastError(), Phase::Receive);
    response.status = static_cast<int>(status);
    response.contentType = QueryText(req.get(), WINHTTP_QUERY_CONTENT_TYPE);
    const std::string location = QueryText(req.get(), WINHTTP_QUERY_LOCATION);
    response.location = Trim(location, " \t");
    const std::string announced = QueryText(req.get(), WINHTTP_QUERY_CONTENT_LENGTH);
    std::uint64_t length = 0;
    for (char c : announced) {
      if (c >= '0' && c <= '9' && length <= active_.maxResponseBytes)
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (length > active_.maxResponseBytes) throw TransportError(HttpFailureText(HttpFailure::TooLarge, url_, active_));

    char buffer[16384];
    for (;;) {
      SetTimeouts(req.get(), Remaining(deadline));
      DWORD read = 0;
      if (!WinHttpReadData(req.get(), buffer, sizeof buffer, &read)) Fail(GetLastError(), Phase::Receive);
      if (read == 0) break;
      if (read > active_.maxResponseBytes - response.body.size())
        throw TransportError(HttpFailureText(HttpFailure::TooLarge, url_, active_));
      response.body.append(buffer, read);
    }
    if (aborted_) throw TransportError(kRequestAbortedText);
    // Some WinHTTP versions end a body that the server cut off without an error.
    if (!announced.empty() && response.body.size() < length) {
      connection_.Reset();
      host_.clear();
      throw TransportError(HttpFailureText(HttpFailure::Closed, url_, active_));
    }
    return response;
  }

 private:
  enum class Phase { Connect, Receive };

  // The request handle that Abort may close while Send runs; Send closes it itself unless Abort did.
  class InFlight {
   public:
    InFlight(WinHttpTransport& transport, Handle& request) : transport_(transport), request_(request) {
      std::lock_guard<std::mutex> lock(transport_.inFlightMutex_);
      if (transport_.aborted_) throw TransportError(kRequestAbortedText);
      transport_.inFlight_ = request_.get();
    }
    ~InFlight() {
      std::lock_guard<std::mutex> lock(transport_.inFlightMutex_);
      if (transport_.inFlight_ == request_.get())
        transport_.inFlight_ = nullptr;
      else
        request_.Release();
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

   private:
    WinHttpTransport& transport_;
    Handle& request_;
  };

  void Connect(const HttpUrlParts& parts) {
    if (connection_ && parts.host == host_ && parts.port == port_) return;
    connection_.Reset(
        WinHttpConnect(session_.get(), Utf8ToWide(parts.host).c_str(), static_cast<INTERNET_PORT>(parts.port), 0));
    host_.clear();
    if (!connection_) Fail(GetLastError(), Phase::Connect);
    host_ = parts.host;
    port_ = parts.port;
  }

  std::chrono::milliseconds Remaining(std::chrono::steady_clock::time_point deadline) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw TransportError(HttpFailureText(HttpFailure::TotalTimeout, url_, active_));
    return left;
  }

  void SetTimeouts(HINTERNET request, std::chrono::milliseconds rest) const {
    const int connect = static_cast<int>(active_.connectTimeout.count());
    const int total = static_cast<int>(rest.count());
    WinHttpSetTimeouts(request, connect, connect, total, total);
    DWORD receive = static_cast<DWORD>(total);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receive, sizeof receive);
  }

  static std::string QueryText(HINTERNET request, DWORD what) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, WINHTTP_NO_HEADER_INDEX))
      return {};
    return WideToUtf8(std::wstring_view(text.c_str(), size / sizeof(wchar_t)));
  }

  [[noreturn]] void Fail(DWORD code, Phase phase) {
    // A broken connection must not be offered to the next request.
    connection_.Reset();
    host_.clear();
    if (aborted_) throw TransportError(kRequestAbortedText);
    HttpFailure kind = HttpFailure::Other;
    std::string detail;
    if (certificateFlags_ != 0) {
      const std::string problems = CertificateProblems(certificateFlags_);
      throw TransportError(
          HttpFailureText(HttpFailure::Certificate, url_, active_, problems.empty() ? SystemText(code) : problems));
    }
    switch (code) {
      case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      case ERROR_WINHTTP_INVALID_URL:
        kind = HttpFailure::InvalidAddress;
        break;
      case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        kind = HttpFailure::UnknownHost;
        break;
      case ERROR_WINHTTP_CANNOT_CONNECT:
        kind = HttpFailure::Refused;
        break;
      case ERROR_WINHTTP_TIMEOUT:
        kind = phase == Phase::Connect ? HttpFailure::ConnectTimeout : HttpFailure::TotalTimeout;
        break;
      case ERROR_WINHTTP_SECURE_FAILURE:
      case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
      case ERROR_WINHTTP_SECURE_INVALID_CA:
      case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
      case ERROR_WINHTTP_SECURE_INVALID_CERT:
      case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        kind = HttpFailure::Certificate;
        detail = SystemText(code);
        break;
      case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        kind = HttpFailure::Tls;
        detail = SystemText(code);
        break;
      case ERROR_WINHTTP_CONNECTION_ERROR:
      case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        kind = HttpFailure::Closed;
        break;
      default:
        detail = SystemText(code);
        break;
    }
    throw TransportError(HttpFailureText(kind, url_, active_, detail));
  }

  HttpLimits limits_;
  HttpLimits active_;  // the bounds of the request being sent
  Handle session_;
  Handle connection_;
  std::string host_;
  int port_ = 0;
  std::string url_;
  DWORD certificateFlags_ = 0;
  std::mutex inFlightMutex_;
  std::atomic<bool> aborted_{false};
  HINTERNET inFlight_ = nullptr;  // guarded by inFlightMutex_
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpLimits& limits) {
  return std::make_unique<WinHttpTransport>(limits);
}

}  // namespace platform
