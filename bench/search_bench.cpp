// The search against the demo Index server on loopback: a find with 1,000 visible hits (20 pages of 50),
// the hit list page for them (one checkoutDoc per hit), a find with a maximum of 10 over 10,000 matches,
// and a whole one-hit search next to a bare replay of its requests over one socket. The Delayed benchmarks
// build the hit list page against a server that takes 10 ms over each checkoutDoc, with the look-ups one
// after another and side by side, and show what a look-up costs the client in each layer. Run through
// bench/run-search-bench, which makes the archive and starts the servers (DEMO_IX_BASE, DEMO_IX_LOG);
// VISTREL_BENCH_SHORT=1 builds the delayed page of 50 hits only and makes as many look-ups per layer.
// The Json benchmarks do the same over the demo server's JSON interface (the base address ending in
// /rest/) that the others do over SOAP: a one-hit search over each, and the delayed hit list page.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "config/classification.h"
#include "ix/decode.h"
#include "ix/elo.h"
#include "ix/port_client.h"
#include "ix/soap/soap_reader.h"
#include "platform/account.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/http.h"
#include "search/find_documents.h"
#include "search/results_page.h"
#include "search/search_fields.h"
#include "search/search_run.h"

namespace {

constexpr int kMassMaskId = 40;  // "Massendaten" of tools/demo-ix/make_archive.py
constexpr const char* kMassValue = "Massenkunde GmbH";
constexpr int kMatchesMaskId = 41;  // "Massenablage": 10,000 matches
constexpr const char* kMatchesValue = "Großkunde AG";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set: run bench/run-search-bench");
  return value;
}

// Requests the demo server has logged so far (one line per request).
long RequestsSoFar() {
  std::ifstream log(Env("DEMO_IX_LOG"), std::ios::binary);
  long lines = 0;
  for (std::string line; std::getline(log, line);) ++lines;
  return lines;
}

// The demo server's JSON interface, beside its WSDL address DEMO_IX_BASE (tools/demo-ix/README.md).
std::string JsonBase() { return Env("DEMO_IX_BASE") + "ix-Demo/rest/"; }

struct DemoSearch {
  platform::SystemClock clock;
  std::unique_ptr<ix::TElo> session;
  std::filesystem::path dir;
  std::unique_ptr<config::TClassification> searchTemplate;
  search::FindOptions options{[] { return 10000; }, [] { return platform::CurrentAccountName(); }};

  // `address` is the Index server's address as configured: the WSDL's (the default) or the JSON base.
  explicit DemoSearch(int maskId = kMassMaskId, const char* value = kMassValue, int maximum = 10000,
                      const std::string& address = Env("DEMO_IX_BASE")) {
    options.maxFindDoc = [maximum] { return maximum; };
    session = std::make_unique<ix::TElo>(ix::MakePortClient(platform::MakeHttpTransport()), clock);
    session->WSDLLocation = address;
    session->UserName = "ixdemo";
    session->Password = "Demo-Kennwort-2008";
    dir = std::filesystem::temp_directory_path() / ("vistrel-search-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    searchTemplate = std::make_unique<config::TClassification>(platform::PathToUtf8(dir / "Massendaten.xml"));
    searchTemplate->GetMask()->SetMaskId(maskId);
    searchTemplate->GetMask()->AddLine(1);
    searchTemplate->GetMask()->GetLine(1)->SetShowInMask(true);
    std::string error;
    session->LoadMaskNames(error);
    if (!error.empty()) throw std::runtime_error(error);
    if (search::BuildSearchFields(*session, *searchTemplate).size() != 1) throw std::runtime_error("no search field");
    searchTemplate->GetMask()->GetLine(1)->SetValue(value);
  }
  ~DemoSearch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::vector<ix::Sord> Find() {
    const search::SearchDeadline deadline(*session);
    return search::FindDocuments(*session, *searchTemplate, options, deadline);
  }
  std::string ConfigDir() const { return platform::WithTrailingDelimiter(platform::PathToUtf8(dir)); }
};

void Report(benchmark::State& state, long requests, double seconds, size_t hits) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["requests"] = static_cast<double>(requests) / runs;
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["ms_per_hit"] = hits ? seconds * 1000.0 / runs / static_cast<double>(hits) : 0.0;
}

void BM_FindThousandVisibleHits(benchmark::State& state) {
  DemoSearch demo;
  size_t hits = 0;
  const long before = RequestsSoFar();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    hits = demo.Find().size();
    if (hits != 1000) state.SkipWithError("expected 1000 visible hits");
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Report(state, RequestsSoFar() - before, elapsed.count(), hits);
}

void BM_HitListPageForThousandHits(benchmark::State& state) {
  DemoSearch demo;
  const auto hits = demo.Find();
  if (hits.size() != 1000) {
    state.SkipWithError("expected 1000 visible hits");
    return;
  }
  const long before = RequestsSoFar();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    search::WriteHitListPage({demo.ConfigDir(), demo.ConfigDir()}, hits, "Massendaten", {{"Kunde", kMassValue}},
                             *demo.session);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Report(state, RequestsSoFar() - before, elapsed.count(), hits.size());
}

// A small maximum over many matches: what the find costs when the user wants only the first few.
void BM_FindMaximumTenOfTenThousandMatches(benchmark::State& state) {
  DemoSearch demo(kMatchesMaskId, kMatchesValue, 10);
  size_t hits = 0;
  const long before = RequestsSoFar();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    hits = demo.Find().size();
    if (hits != 10) state.SkipWithError("expected 10 hits");
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Report(state, RequestsSoFar() - before, elapsed.count(), hits);
}

bool ShortRun() {
  const char* value = std::getenv("VISTREL_BENCH_SHORT");
  return value && std::string(value) == "1";
}

// The CPU time of the whole process (every thread) so far, in milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The hit list page against a server that delays every checkoutDoc (run-search-bench starts it with
// --delay checkoutDoc=10): arg 0 looks the documents up one after another over the session's connection,
// arg 1 side by side on the run's further connections.
void DelayedHitListPage(benchmark::State& state, const std::string& address) {
  DemoSearch demo(kMassMaskId, kMassValue, 10000, address);
  std::vector<ix::Sord> hits = demo.Find();
  const size_t wanted = ShortRun() ? 50 : 1000;
  if (hits.size() < wanted) {
    state.SkipWithError("expected 1000 visible hits");
    return;
  }
  hits.resize(wanted);
  search::LookupLinks links;
  if (state.range(0) == 1) links.makePortClient = [] { return ix::MakePortClient(platform::MakeHttpTransport()); };
  const long before = RequestsSoFar();
  const double cpuBefore = ProcessCpuMs();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    search::WriteHitListPage({demo.ConfigDir(), demo.ConfigDir()}, hits, "Massendaten", {{"Kunde", kMassValue}},
                             *demo.session, links);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Report(state, RequestsSoFar() - before, elapsed.count(), hits.size());
  state.counters["cpu_ms_per_hit"] =
      (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations()) / static_cast<double>(hits.size());
}

void BM_DelayedHitListPage(benchmark::State& state) { DelayedHitListPage(state, Env("DEMO_IX_BASE")); }
void BM_DelayedHitListPageJson(benchmark::State& state) { DelayedHitListPage(state, JsonBase()); }

// Records what goes over the wire, to replay it.
class RecordingTransport final : public platform::HttpTransport {
 public:
  platform::HttpResponse Send(const platform::HttpRequest& request) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (recording) requests.push_back(request);
    }
    return inner_->Send(request);
  }
  bool recording = false;
  std::vector<platform::HttpRequest> requests;

 private:
  std::mutex mutex_;
  std::unique_ptr<platform::HttpTransport> inner_ = platform::MakeHttpTransport();
};

// One search of the search dialog that finds a single document ("MB-00001" in the line Belegnummer),
// with the browser hand-off left out.
struct OneHitSearch {
  platform::SystemClock clock;
  RecordingTransport* transport = nullptr;
  std::unique_ptr<ix::TElo> session;
  std::filesystem::path dir;
  std::unique_ptr<config::TClassification> searchTemplate;

  explicit OneHitSearch(const std::string& address = Env("DEMO_IX_BASE")) {
    auto recording = std::make_unique<RecordingTransport>();
    transport = recording.get();
    session = std::make_unique<ix::TElo>(ix::MakePortClient(std::move(recording)), clock);
    session->WSDLLocation = address;
    session->UserName = "ixdemo";
    session->Password = "Demo-Kennwort-2008";
    static int made = 0;
    dir = std::filesystem::temp_directory_path() /
          ("vistrel-one-hit-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(dir);
    searchTemplate = std::make_unique<config::TClassification>(platform::PathToUtf8(dir / "Massendaten.xml"));
    searchTemplate->GetMask()->SetMaskId(kMassMaskId);
    searchTemplate->GetMask()->AddLine(0);
    searchTemplate->GetMask()->GetLine(0)->SetShowInMask(true);
  }
  ~OneHitSearch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string ConfigDir() const { return platform::WithTrailingDelimiter(platform::PathToUtf8(dir)); }
  search::SearchRunResult Run() {
    const search::FindOptions find{[] { return 10000; }, [] { return platform::CurrentAccountName(); }};
    search::SearchRunHooks hooks;
    hooks.openInBrowser = [](const std::string&) {};
    return search::RunSearch(*session, *searchTemplate, {{0, "Belegnummer", "MB-00001"}}, find,
                             {ConfigDir(), ConfigDir()}, hooks);
  }
};

// The same requests as bytes over one kept-alive socket: each request written whole, its answer read to
// the end of its Content-Length; no SOAP, no XML, no libcurl.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to the demo server");
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Sends the bytes and returns the answer's HTTP status.
  int Exchange(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, 0);
      if (n <= 0) throw std::runtime_error("send failed");
      sent += static_cast<size_t>(n);
    }
    size_t headerEnd;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) Receive();
    const std::string headers = buffer_.substr(0, headerEnd);
    const size_t at = headers.find("Content-Length: ");
    const size_t length = at == std::string::npos ? 0 : std::stoul(headers.substr(at + 16));
    while (buffer_.size() < headerEnd + 4 + length) Receive();
    buffer_.erase(0, headerEnd + 4 + length);
    return std::stoi(headers.substr(9, 3));
  }

 private:
  void Receive() {
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("the demo server closed the connection");
    buffer_.append(chunk, static_cast<size_t>(n));
  }
  int fd_ = -1;
  std::string buffer_;
};

std::string RequestBytes(const platform::HttpRequest& request, const std::string& hostAndPort) {
  const std::string path = request.url.substr(request.url.find('/', request.url.find("//") + 2));
  std::string bytes = request.method + " " + path + " HTTP/1.1\r\nHost: " + hostAndPort + "\r\n";
  for (const auto& [name, value] : request.headers) bytes += name + ": " + value + "\r\n";
  if (request.method == "POST") bytes += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
  return bytes + "\r\n" + request.body;
}

// A whole one-hit search in-process, and the bytes of its requests replayed over one socket, taking turns
// so that both see the same load: the times of each and their ratio.
void BM_OneHitSearchVersusReplay(benchmark::State& state) {
  // The recorded search has a session of its own, whose ticket the other search's runs leave valid.
  OneHitSearch recorded;
  recorded.Run();  // the WSDL's first fetch and the session as every later search has them
  recorded.transport->recording = true;
  recorded.Run();
  OneHitSearch search;
  search.Run();
  const std::string base = Env("DEMO_IX_BASE");
  const std::string hostAndPort = base.substr(7, base.size() - 8);
  const int port = std::stoi(hostAndPort.substr(hostAndPort.find(':') + 1));
  std::vector<std::string> requests;
  for (const platform::HttpRequest& request : recorded.transport->requests)
    requests.push_back(RequestBytes(request, hostAndPort));
  RawConnection connection(port);
  // The search's logout of the ticket before (a login on an open session ends it first) gets a fault
  // when replayed, the ticket being gone: a whole answer all the same.
  int faults = 0;
  std::chrono::duration<double, std::milli> searching{0}, replaying{0};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (search.Run().outcome != search::SearchOutcome::Document) state.SkipWithError("expected one document");
    auto end = std::chrono::steady_clock::now();
    searching += end - start;
    start = end;
    for (const std::string& bytes : requests) faults += connection.Exchange(bytes) != 200;
    replaying += std::chrono::steady_clock::now() - start;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["requests"] = static_cast<double>(requests.size());
  state.counters["faults"] = faults / runs;
  state.counters["search_ms"] = searching.count() / runs;
  state.counters["replay_ms"] = replaying.count() / runs;
  state.counters["search_per_replay"] = searching.count() / replaying.count();
}

// The same one-hit search over the JSON interface and over SOAP, taking turns so that both see the same
// load: the wall time of each, their ratio, and the client's processor time of each. Arg 0 keeps one
// session per interface across the runs (SOAP's WSDL fetched once, before them); arg 1 starts each run
// with a new client, as the first search after the program's start: SOAP fetches its WSDL first, JSON has
// none to fetch.
void BM_OneHitSearchJsonVersusSoap(benchmark::State& state) {
  const bool fresh = state.range(0) == 1;
  auto overSoap = std::make_unique<OneHitSearch>();
  auto overJson = std::make_unique<OneHitSearch>(JsonBase());
  overSoap->Run();  // the WSDL's first fetch and the sessions as every later search has them
  overJson->Run();
  std::chrono::duration<double, std::milli> soapTime{0}, jsonTime{0};
  double soapCpu = 0, jsonCpu = 0;
  const auto timed = [&](OneHitSearch& search, std::chrono::duration<double, std::milli>& wall, double& cpu) {
    const double cpuBefore = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    const bool found = search.Run().outcome == search::SearchOutcome::Document;
    wall += std::chrono::steady_clock::now() - start;
    cpu += ProcessCpuMs() - cpuBefore;
    return found;
  };
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      overSoap = std::make_unique<OneHitSearch>();
      overJson = std::make_unique<OneHitSearch>(JsonBase());
      state.ResumeTiming();
    }
    if (!timed(*overJson, jsonTime, jsonCpu)) state.SkipWithError("JSON: expected one document");
    if (!timed(*overSoap, soapTime, soapCpu)) state.SkipWithError("SOAP: expected one document");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["json_ms"] = jsonTime.count() / runs;
  state.counters["soap_ms"] = soapTime.count() / runs;
  state.counters["json_per_soap"] = jsonTime.count() / soapTime.count();
  state.counters["json_cpu_ms"] = jsonCpu / runs;
  state.counters["soap_cpu_ms"] = soapCpu / runs;
}

// The page's checkoutDoc request for one hit as the recorded search sends it, its bytes ready for the socket.
struct LookupRequest {
  platform::HttpRequest request;
  std::string bytes;
  int port = 0;
};

LookupRequest RecordLookupRequest() {
  OneHitSearch recorded;
  recorded.Run();  // logged in
  DemoSearch demo;
  std::vector<ix::Sord> hits = demo.Find();
  hits.resize(1);
  recorded.transport->recording = true;
  search::WriteHitListPage({recorded.ConfigDir(), recorded.ConfigDir()}, hits, "Massendaten", {{"Kunde", kMassValue}},
                           *recorded.session);
  if (recorded.transport->requests.size() != 1) throw std::runtime_error("expected one look-up");
  const std::string base = Env("DEMO_IX_BASE");
  const std::string hostAndPort = base.substr(7, base.size() - 8);
  LookupRequest lookup;
  lookup.request = recorded.transport->requests.front();
  lookup.bytes = RequestBytes(lookup.request, hostAndPort);
  lookup.port = std::stoi(hostAndPort.substr(hostAndPort.find(':') + 1));
  return lookup;
}

// What one look-up of the delayed page costs the client, layer by layer: the page's checkoutDoc request
// sent 1,000 times (50 in a short run) by four threads at once, each over a connection of its own, as bare
// bytes over a socket (arg 0), through the HTTP transport (arg 1), and through the transport with each
// answer read into its EditInfo (arg 2). The hit list page adds the SOAP client and the page to arg 2.
void BM_DelayedLookupLayers(benchmark::State& state) {
  const LookupRequest lookup = RecordLookupRequest();
  const int perThread = ShortRun() ? 13 : 250;
  std::atomic<int> failures{0};
  const auto lane = [&] {
    try {
      if (state.range(0) == 0) {
        RawConnection connection(lookup.port);
        for (int i = 0; i < perThread; ++i) failures += connection.Exchange(lookup.bytes) != 200;
        return;
      }
      const std::unique_ptr<platform::HttpTransport> transport = platform::MakeHttpTransport();
      for (int i = 0; i < perThread; ++i) {
        const platform::HttpResponse response = transport->Send(lookup.request);
        failures += response.status != 200;
        if (state.range(0) == 2)
          benchmark::DoNotOptimize(
              ix::DecodeEditInfo(ix::ReadSoapResponse(response.body, "checkoutDoc", ix::EditInfoShape())));
      }
    } catch (const std::exception&) {
      ++failures;
    }
  };
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(lane);
    for (std::thread& thread : threads) thread.join();
  }
  if (failures) state.SkipWithError("a look-up failed");
  const double lookups = 4.0 * perThread * static_cast<double>(state.iterations());
  state.counters["lookups"] = lookups / static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_lookup"] = (ProcessCpuMs() - cpuBefore) / lookups;
}

}  // namespace

BENCHMARK(BM_FindMaximumTenOfTenThousandMatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FindThousandVisibleHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HitListPageForThousandHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OneHitSearchVersusReplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneHitSearchJsonVersusSoap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DelayedHitListPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DelayedHitListPageJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DelayedLookupLayers)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
