#include "loopback_server.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using NativeSocket = SOCKET;
namespace {
void CloseSocket(NativeSocket s) { closesocket(s); }
// Winsock has to be started before the first socket call; this namespace-scope object does it
// during static initialization.
struct WinsockStartup {
  WinsockStartup() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
} winsockStartup;
}  // namespace
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using NativeSocket = int;
namespace {
void CloseSocket(NativeSocket s) { close(s); }
}  // namespace
#endif

namespace ixtest {

namespace {

NativeSocket Native(std::intptr_t s) { return static_cast<NativeSocket>(s); }

NativeSocket Listen(int& port) {
  NativeSocket s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 16) != 0)
    throw std::runtime_error("loopback server: cannot listen");
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return s;
}

// The length of the first complete request in `buffer`, or 0 while it is incomplete.
size_t CompleteRequest(const std::string& buffer) {
  const size_t headEnd = buffer.find("\r\n\r\n");
  if (headEnd == std::string::npos) return 0;
  size_t bodyLength = 0;
  const std::string head = buffer.substr(0, headEnd);
  for (size_t at = 0; (at = head.find("\r\n", at)) != std::string::npos;) {
    // Steps over the line break to the start of a header line; the request line itself is never
    // compared.
    at += 2;
    if (head.compare(at, 15, "Content-Length:") == 0 || head.compare(at, 15, "content-length:") == 0)
      bodyLength = static_cast<size_t>(std::strtoul(head.c_str() + at + 15, nullptr, 10));
  }
  // The 4 is the blank line's "\r\n\r\n". With headEnd 40 and Content-Length 5 the request is 49
  // bytes long; without that header the body counts as empty.
  const size_t total = headEnd + 4 + bodyLength;
  return buffer.size() >= total ? total : 0;
}

struct Connection {
  NativeSocket socket;
  std::string buffer;
  bool stalled = false;
};

}  // namespace

LoopbackServer::LoopbackServer(Handler handler, std::function<void()> replySent)
    : handler_(std::move(handler)), replySent_(std::move(replySent)) {
  // Listening starts before the thread does, so the port is known when the constructor returns and
  // early clients wait in the backlog.
  listener_ = static_cast<std::intptr_t>(Listen(port_));
  thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // The thread uses the listener until it ends, so the socket is closed only after the join.
  thread_.join();
  CloseSocket(Native(listener_));
}

std::vector<std::string> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::string LoopbackServer::Ok(const std::string& body, int status, const std::string& contentType) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
         "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

int LoopbackServer::UnusedPort() {
  int port = 0;
  // The socket is closed again at once, which leaves a port number that nothing here listens on.
  CloseSocket(Listen(port));
  return port;
}

void LoopbackServer::Run() {
  std::vector<Connection> connections;
  while (!stop_) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Native(listener_), &readable);
    NativeSocket highest = Native(listener_);
    for (const Connection& c : connections) {
      FD_SET(c.socket, &readable);
      if (c.socket > highest) highest = c.socket;
    }
    // Waits at most 20 ms, so that a quiet server still notices stop_ soon.
    timeval tick{0, 20000};
    if (select(static_cast<int>(highest) + 1, &readable, nullptr, nullptr, &tick) <= 0) continue;

    if (FD_ISSET(Native(listener_), &readable)) {
      const NativeSocket accepted = accept(Native(listener_), nullptr, nullptr);
      connections.push_back(Connection{accepted, {}, false});
      ++connections_;
    }
    for (size_t i = 0; i < connections.size();) {
      Connection& c = connections[i];
      bool open = true;
      if (FD_ISSET(c.socket, &readable)) {
        char chunk[65536];
        const int got = static_cast<int>(recv(c.socket, chunk, sizeof chunk, 0));
        if (got <= 0) {
          open = false;
        } else if (!c.stalled) {
          c.buffer.append(chunk, static_cast<size_t>(got));
          // One read may bring several requests, or only part of one; whole ones are answered in
          // order and the rest stays in the buffer.
          while (open && !c.stalled) {
            const size_t length = CompleteRequest(c.buffer);
            if (length == 0) break;
            const std::string request = c.buffer.substr(0, length);
            c.buffer.erase(0, length);
            {
              std::lock_guard<std::mutex> lock(mutex_);
              requests_.push_back(request);
            }
            // Called outside the lock, so the handler may itself call Requests(), which already
            // includes this request.
            const Reply reply = handler_(request);
            if (reply.stall) {
              c.stalled = true;
              break;
            }
            // send may take only part of the bytes, so it is repeated from where it stopped.
            for (size_t sent = 0; sent < reply.bytes.size();) {
              const int n = static_cast<int>(
                  send(c.socket, reply.bytes.data() + sent, static_cast<int>(reply.bytes.size() - sent), 0));
              if (n <= 0) break;
              sent += static_cast<size_t>(n);
            }
            if (replySent_) replySent_();
            if (reply.closeAfter) open = false;
          }
        }
      }
      if (!open) {
        CloseSocket(c.socket);
        // The next connection moves to position i, so i advances only when nothing was erased.
        connections.erase(connections.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
  for (const Connection& c : connections) CloseSocket(c.socket);
}

}  // namespace ixtest
