// The search against the demo Index server on loopback: a find with 1,000 visible hits (20 pages of 50),
// the hit list page for them (one checkoutDoc per hit), and a find with a maximum of 10 over 10,000
// matches. Run through bench/run-search-bench, which makes the archive and starts the server
// (DEMO_IX_BASE, DEMO_IX_LOG).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "config/classification.h"
#include "ix/elo.h"
#include "ix/soap_client.h"
#include "platform/account.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/http.h"
#include "search/find_documents.h"
#include "search/results_page.h"
#include "search/search_fields.h"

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

struct DemoSearch {
  platform::SystemClock clock;
  std::unique_ptr<ix::TElo> session;
  std::filesystem::path dir;
  std::unique_ptr<config::TClassification> searchTemplate;
  search::FindOptions options{[] { return 10000; }, [] { return platform::CurrentAccountName(); }};

  explicit DemoSearch(int maskId = kMassMaskId, const char* value = kMassValue, int maximum = 10000) {
    options.maxFindDoc = [maximum] { return maximum; };
    session = std::make_unique<ix::TElo>(ix::MakeSoapClient(platform::MakeHttpTransport()), clock);
    session->WSDLLocation = Env("DEMO_IX_BASE");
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

}  // namespace

BENCHMARK(BM_FindMaximumTenOfTenThousandMatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FindThousandVisibleHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HitListPageForThousandHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
