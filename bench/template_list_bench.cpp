// Loading a configuration directory of 1,000 template files into the template list, as start-up does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/configuration_loader.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTopLevel = 100;
constexpr int kChildrenEach = 9;  // 100 top-level templates with 9 sub-templates each: 1,000 files

// A template as the configuration window writes it: a mask with eight lines.
std::string TemplateFile(int maskId, bool isDefault) {
  std::string lines;
  // Odd line numbers are written with ShowInMask "yes" and even ones with "no", so a loaded mask
  // has four shown and four hidden lines.
  for (int i = 0; i < 8; ++i)
    lines += "    <index name=\"" + std::to_string(i) + "\" ShowInMask=\"" + (i % 2 ? "yes" : "no") +
             "\" value=\"\"></index>\r\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<lv_Vistrel ver=\"1.0\">\r\n  <mask "
         "value=\"" +
         std::to_string(maskId) +
         "\">\r\n    <KB></KB>\r\n    <DocDate></DocDate>\r\n    <DocDateTo></DocDateTo>\r\n    <ArcDate></ArcDate>\r\n"
         "    <ArcDateTo></ArcDateTo>\r\n" +
         lines + "  </mask>\r\n  <DefaultProfile>" + (isDefault ? "yes" : "no") +
         "</DefaultProfile>\r\n</lv_Vistrel>\r\n";
}

// Owns the files on disk for one benchmark: the constructor writes them and the destructor deletes
// the whole folder, so an instance must outlive every load from Dir(). The process id in the
// folder's name keeps simultaneous runs apart.
class Directory {
 public:
  Directory() : path_(fs::temp_directory_path() / ("vistrel-bench-" + std::to_string(::getpid()))) {
    // A run that was killed leaves its folder behind, and process ids come round again; stale
    // files would change the number of templates.
    fs::remove_all(path_);
    fs::create_directories(path_);
    std::string error;
    for (int t = 0; t < kTopLevel; ++t) {
      const std::string parent = "Vorlage " + std::to_string(t);
      // Only t == 50 is written as the default, so exactly one file carries the "yes".
      platform::WriteFileAtomically(platform::PathToUtf8(path_ / (parent + ".xml")), TemplateFile(t, t == 50), error);
      // A sub-template's file name is its parent's name, a dot and its own: t = 3 and c = 4 give
      // "Vorlage 3.Unter 4.xml" with mask id 34.
      for (int c = 0; c < kChildrenEach; ++c)
        platform::WriteFileAtomically(platform::PathToUtf8(path_ / (parent + ".Unter " + std::to_string(c) + ".xml")),
                                      TemplateFile(t * 10 + c, false), error);
    }
  }
  ~Directory() { fs::remove_all(path_); }
  std::string Dir() const { return platform::WithTrailingDelimiter(platform::PathToUtf8(path_)); }

 private:
  fs::path path_;
};

void BM_LoadTemplateList(benchmark::State& state) {
  // Made before the loop, so writing the files is not timed.
  const Directory directory;
  std::size_t templates = 0;
  for (auto _ : state) {
    app::TemplateList list;
    std::string error;
    if (!app::LoadTemplateList(directory.Dir(), list, error)) state.SkipWithError(error.c_str());
    templates = list.InTreeOrder().size();
    benchmark::DoNotOptimize(list.DefaultTemplate());
  }
  state.counters["templates"] = static_cast<double>(templates);
  // The rate is templates times iterations over elapsed time, then inverted to seconds per
  // template: 1,000 templates in 10 iterations taking 2 s give 5,000 per second, shown as 200
  // microseconds each.
  state.counters["per_template"] = benchmark::Counter(
      static_cast<double>(templates), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadTemplateList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
