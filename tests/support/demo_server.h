#pragma once
// The demo Index server that run-with-server started for this test program (DEMO_IX_BASE, DEMO_IX_LOG).
#include <string>
#include <vector>

namespace ixtest {

struct DemoServer {
  std::string base;  // "http://127.0.0.1:PORT/"; empty when the program was not started by run-with-server
  std::string log;

  static DemoServer FromEnvironment();

  // POSTs a JSON control request; false unless the server answered {"ok": true}.
  bool Control(const std::string& json) const;
  // Requests per operation since the last reset ("login", "WSDL", ...).
  int Count(const std::string& operation) const;
  // The request log, one JSON object per line.
  std::vector<std::string> LogLines() const;
};

inline const char* const kDemoUser = "ixdemo";
inline const char* const kDemoPassword = "Demo-Kennwort-2008";

}  // namespace ixtest
