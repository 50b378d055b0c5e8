#pragma once
// A raw HTTP peer on 127.0.0.1 for the transport tests: it records each request byte for byte, counts
// connections, and answers as scripted, also badly (stalling, closing half-way, oversized).
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ixtest {

class LoopbackServer {
 public:
  struct Reply {
    std::string bytes;        // sent as they are
    bool closeAfter = false;  // close the connection after sending
    bool stall = false;       // never answer (until the client gives up)
  };
  using Handler = std::function<Reply(const std::string& request)>;

  // `replySent`, when given, is called on the server's thread each time a reply's bytes are out.
  explicit LoopbackServer(Handler handler, std::function<void()> replySent = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Connections() const { return connections_; }
  std::vector<std::string> Requests() const;

  // An HTTP/1.1 answer with Content-Length.
  static std::string Ok(const std::string& body, int status = 200, const std::string& contentType = "text/xml");

  // A port on 127.0.0.1 where nothing listens (bound once, then closed).
  static int UnusedPort();

 private:
  void Run();

  Handler handler_;
  std::function<void()> replySent_;
  int port_ = 0;
  std::intptr_t listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace ixtest
