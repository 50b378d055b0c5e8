/*
 * Talks to the demo server's control address over HTTP and reads its log file; both places come
 * from the environment through FromEnvironment, and unset variables leave them empty.
 */
#include "demo_server.h"

#include <cstdlib>
#include <fstream>
#include <regex>

#include "platform/http.h"

namespace ixtest {

namespace {

std::string Post(const std::string& url, const std::string& json) {
  auto transport = platform::MakeHttpTransport();
  return transport->Send(platform::HttpRequest{"POST", url, {{"Content-Type", "application/json"}}, json}).body;
}

}  // namespace

DemoServer DemoServer::FromEnvironment() {
  DemoServer s;
  if (const char* base = std::getenv("DEMO_IX_BASE")) s.base = base;
  if (const char* log = std::getenv("DEMO_IX_LOG")) s.log = log;
#ifdef _WIN32
  // Under Wine the log's POSIX path is reached through the drive that maps the root.
  if (!s.log.empty() && s.log[0] == '/') s.log = "Z:" + s.log;
#endif
  return s;
}

bool DemoServer::Control(const std::string& json) const {
  // Searches the reply as text, so the blank after the colon has to be there; the HTTP status is
  // not looked at.
  return Post(base + "control", json).find("\"ok\": true") != std::string::npos;
}

int DemoServer::Count(const std::string& operation) const {
  const std::string answer = Post(base + "control", "{\"action\": \"counts\"}");
  std::smatch m;
  // The name goes into the pattern unescaped. An answer holding "login": 3 gives 3 for login, and
  // an operation the answer does not list gives 0.
  if (std::regex_search(answer, m, std::regex("\"" + operation + "\": ([0-9]+)"))) return std::stoi(m[1].str());
  return 0;
}

std::vector<std::string> DemoServer::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(log, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace ixtest
