// The HTTP transport on Windows: WinHTTP with one session and one connection handle, so WinHTTP keeps the
// connection alive and reuses it; Windows' proxy settings and certificate store apply. The session is
// asynchronous: Send waits for each step of its request or for Abort, whichever comes first, so that a
// request can be cut from another thread wherever it waits.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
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

// One request as WinHTTP works on it: the memory it reads from and writes into (the request body, the
// response body being read), and what the status callback tells Send: the step that ended, bytes available
// or read, the failure, and what WinHTTP reported about the server's certificate
// (WINHTTP_CALLBACK_STATUS_FLAG_*). The callback holds it until the request handle is gone
// (WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING), so a step that ends after Send gave up touches nothing freed.
struct RequestEvents {
  RequestEvents() : stepEnded(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~RequestEvents() {
    if (stepEnded) CloseHandle(stepEnded);
  }
  RequestEvents(const RequestEvents&) = delete;
  RequestEvents& operator=(const RequestEvents&) = delete;

  HANDLE stepEnded;
  std::string requestBody;   // what WinHttpSendRequest sends
  std::string responseBody;  // what WinHttpReadData reads into; Send takes it once no step is pending
  std::mutex mutex;
  DWORD status = 0;
  DWORD bytesAvailable = 0;
  DWORD bytesRead = 0;
  DWORD error = 0;
  DWORD certificateFlags = 0;
};
using EventsHold = std::shared_ptr<RequestEvents>;

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  auto* hold = reinterpret_cast<EventsHold*>(context);
  if (!hold) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    delete hold;
    return;
  }
  RequestEvents& events = **hold;
  std::lock_guard<std::mutex> lock(events.mutex);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      if (information && length >= sizeof(DWORD)) events.certificateFlags = *static_cast<DWORD*>(information);
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      events.error = static_cast<WINHTTP_ASYNC_RESULT*>(information)->dwError;
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      events.bytesAvailable = information ? *static_cast<DWORD*>(information) : 0;
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      events.bytesRead = length;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      break;
    default:
      return;
  }
  events.status = status;
  SetEvent(events.stepEnded);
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
                               WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session_)
      session_.Reset(WinHttpOpen(L"Vistrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session_) throw TransportError("WinHTTP konnte nicht gestartet werden (" + SystemText(GetLastError()) + ")");
    aborted_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!aborted_) throw TransportError("WinHTTP konnte nicht gestartet werden (" + SystemText(GetLastError()) + ")");
  }
  ~WinHttpTransport() override {
    connection_.Reset();
    session_.Reset();
    CloseHandle(aborted_);
  }
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

  void Abort() override { SetEvent(aborted_); }
  void Resume() override { ResetEvent(aborted_); }

  HttpResponse Send(const HttpRequest& request) override {
    if (Aborted()) throw TransportError(kRequestAbortedText);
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
    events_ = std::make_shared<RequestEvents>();
    if (!events_->stepEnded) Fail(GetLastError(), Phase::Connect);
    // The callback's own hold on the events, which it lets go when the handle closes.
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(new EventsHold(events_));
    if (!WinHttpSetOption(req.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
      delete reinterpret_cast<EventsHold*>(context);
      Fail(GetLastError(), Phase::Connect);
    }
    if (WinHttpSetStatusCallback(req.get(), OnStatus,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE |
                                     WINHTTP_CALLBACK_FLAG_HANDLES,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK)
      Fail(GetLastError(), Phase::Connect);
    // No redirects followed, and no cookies kept behind the caller's back: the caller sends the ones it means.
    DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(req.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
    SetTimeouts(req.get(), active_.totalTimeout);

    std::wstring headers;
    for (const auto& [name, value] : request.headers) headers += Utf8ToWide(name + ": " + value + "\r\n");
    events_->requestBody = request.body;
    std::string& requestBody = events_->requestBody;
    const DWORD bodySize = static_cast<DWORD>(requestBody.size());
    StopIfAborted();
    if (!WinHttpSendRequest(req.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L),
                            bodySize ? requestBody.data() : WINHTTP_NO_REQUEST_DATA, bodySize, bodySize, context))
      Fail(GetLastError(), Phase::Connect);
    Await(deadline, Phase::Connect);

    SetTimeouts(req.get(), Remaining(deadline));
    if (!WinHttpReceiveResponse(req.get(), nullptr)) Fail(GetLastError(), Phase::Receive);
    Await(deadline, Phase::Receive);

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
    response.headers = HeaderFields(QueryText(req.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF));
    const std::string announced = QueryText(req.get(), WINHTTP_QUERY_CONTENT_LENGTH);
    std::uint64_t length = 0;
    for (char c : announced) {
      if (c >= '0' && c <= '9' && length <= active_.maxResponseBytes)
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (length > active_.maxResponseBytes) throw TransportError(HttpFailureText(HttpFailure::TooLarge, url_, active_));

    // Read straight into the body, sized once when the server announced it. Each read takes only what has
    // arrived: a read that waits for more can block inside the call (Wine's WinHTTP does), out of Abort's reach.
    std::string& body = events_->responseBody;
    if (!announced.empty()) body.reserve(static_cast<std::size_t>(length));
    for (;;) {
      SetTimeouts(req.get(), Remaining(deadline));
      if (!WinHttpQueryDataAvailable(req.get(), nullptr)) Fail(GetLastError(), Phase::Receive);
      Await(deadline, Phase::Receive);
      const DWORD available = events_->bytesAvailable;
      if (available == 0) break;
      const std::size_t at = body.size();
      if (available > active_.maxResponseBytes - at)
        throw TransportError(HttpFailureText(HttpFailure::TooLarge, url_, active_));
      body.resize(at + available);
      if (!WinHttpReadData(req.get(), body.data() + at, available, nullptr)) Fail(GetLastError(), Phase::Receive);
      Await(deadline, Phase::Receive);
      body.resize(at + std::min<std::size_t>(events_->bytesRead, available));
    }
    response.body = std::move(body);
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

  bool Aborted() const { return WaitForSingleObject(aborted_, 0) == WAIT_OBJECT_0; }

  void StopIfAborted() {
    if (Aborted()) Fail(ERROR_WINHTTP_OPERATION_CANCELLED, Phase::Receive);
  }

  // Waits until the request's step ends, and fails as the step did. Abort ends the wait at once and wins
  // over a step that ended meanwhile, so no further step starts; the request handle, closed by the
  // caller, then cancels a step still pending. The transport's own bound is the last resort should
  // WinHTTP not report its time-out.
  void Await(std::chrono::steady_clock::time_point deadline, Phase phase) {
    const HANDLE waitFor[] = {aborted_, events_->stepEnded};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const DWORD wait =
        WaitForMultipleObjects(2, waitFor, FALSE, static_cast<DWORD>(std::max<long long>(0, left.count()) + 1000));
    StopIfAborted();
    if (wait != WAIT_OBJECT_0 + 1) Fail(ERROR_WINHTTP_TIMEOUT, Phase::Receive);
    DWORD status = 0, error = 0;
    {
      std::lock_guard<std::mutex> lock(events_->mutex);
      status = events_->status;
      error = events_->error;
    }
    if (status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) Fail(error, phase);
  }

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

  // The fields of a raw header block (status line first, lines ended by CR LF).
  static std::vector<std::pair<std::string, std::string>> HeaderFields(std::string_view block) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (bool first = true; !block.empty(); first = false) {
      const std::size_t end = block.find("\r\n");
      const std::string_view line = block.substr(0, end);
      block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
      const std::size_t colon = line.find(':');
      if (first || colon == std::string_view::npos) continue;
      fields.emplace_back(std::string(Trim(line.substr(0, colon), " \t")),
                          std::string(Trim(line.substr(colon + 1), " \t")));
    }
    return fields;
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
    if (Aborted()) throw TransportError(kRequestAbortedText);
    HttpFailure kind = HttpFailure::Other;
    std::string detail;
    DWORD certificateFlags = 0;
    if (events_) {
      std::lock_guard<std::mutex> lock(events_->mutex);
      certificateFlags = events_->certificateFlags;
    }
    if (certificateFlags != 0) {
      const std::string problems = CertificateProblems(certificateFlags);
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
      case WSAETIMEDOUT:  // Wine hands on its socket's receive time-out where Windows says ERROR_WINHTTP_TIMEOUT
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
  std::shared_ptr<RequestEvents> events_;  // of the request being sent
  HANDLE aborted_ = nullptr;               // manual-reset event: set from Abort until Resume
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpLimits& limits) {
  return std::make_unique<WinHttpTransport>(limits);
}

}  // namespace platform
