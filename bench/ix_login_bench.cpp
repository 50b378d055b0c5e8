// One full login against the demo Index server on loopback: the WSDL, login, getServerInfo and
// getConstants, over the platform's transport. Run it through the demo server's wrapper:
//   tools/demo-ix/run-with-server -- <build>/bench/ix_login_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "ix/elo.h"
#include "ix/port_client.h"
#include "platform/http.h"

namespace {

// Requests of the demo server per operation since its last reset.
int Count(const std::string& base, const std::string& operation) {
  auto transport = platform::MakeHttpTransport();
  const std::string answer =
      transport
          ->Send(platform::HttpRequest{
              "POST", base + "control", {{"Content-Type", "application/json"}}, "{\"action\": \"counts\"}"})
          .body;
  std::smatch m;
  return std::regex_search(answer, m, std::regex("\"" + operation + "\": ([0-9]+)")) ? std::stoi(m[1].str()) : 0;
}

void BM_FullLogin(benchmark::State& state) {
  const char* base = std::getenv("DEMO_IX_BASE");
  if (!base || !*base) {
    state.SkipWithError("no demo server: run through tools/demo-ix/run-with-server");
    return;
  }
  platform::SystemClock clock;
  ix::TElo session(ix::MakePortClient(platform::MakeHttpTransport()), clock);
  session.WSDLLocation = base;
  session.UserName = "ixdemo";
  session.Password = "Demo-Kennwort-2008";
  const char* operations[] = {"WSDL", "login", "getServerInfo", "getConstants", "logout"};
  int before = 0;
  for (const char* op : operations) before += Count(base, op);
  std::string error;
  for (auto _ : state) {
    // A login on a closed session: no logout goes first.
    state.PauseTiming();
    session.Connected = false;
    state.ResumeTiming();
    if (!session.Login(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  int after = 0;
  for (const char* op : operations) after += Count(base, op);
  state.counters["requests_per_login"] =
      benchmark::Counter(static_cast<double>(after - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullLogin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
