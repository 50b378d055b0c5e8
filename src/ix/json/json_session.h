#pragma once
// The HTTP session of a login on the Index server's JSON interface: the cookies the login answer set
// (JSESSIONID and whatever else) and its ELO-Approved header. Every later request of the session carries
// them, from any of the session's connections (the clients share one object); nothing goes to another
// server than the one that set them.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace ix {

class JsonSession {
 public:
  // `base`: the JSON interface's base address; the session's cookies go only to its scheme, host and port.
  explicit JsonSession(std::string base) : base_(std::move(base)) {}
  JsonSession(const JsonSession&) = delete;
  JsonSession& operator=(const JsonSession&) = delete;

  const std::string& Base() const { return base_; }
  // Starts the session anew with what the answer `response` to the login request to `url` set.
  void Begin(const std::string& url, const platform::HttpResponse& response);
  // Drops the cookies and the header.
  void End();
  // The Cookie and ELO-Approved headers that a request to `url` carries in this session (none outside it).
  std::vector<std::pair<std::string, std::string>> HeadersFor(const std::string& url) const;

 private:
  struct Cookie {
    std::string name, value, path;
    bool secure = false;
  };
  const std::string base_;
  mutable std::mutex mutex_;
  std::vector<Cookie> cookies_;
  std::string approved_;
};

}  // namespace ix
