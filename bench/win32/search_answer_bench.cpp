// How long the tray program's window thread does not answer while a marked-text search builds a hit list
// page. A second thread sends WM_NULL to the main window every 10 ms (SendMessageTimeout without
// SMTO_ABORTIFHUNG and with a long time-out) and records how long each answer took. Two runs of the same
// search: as the program does it (AppCore::SearchText, the run on its worker thread while the window
// thread goes on with its message loop), and the same search called directly on the window thread
// (SearchCore::SearchText, the window thread answering nothing until it returns).
// Arguments: the number of hits the archive holds for "Massenkunde GmbH" (1000). Needs DEMO_IX_BASE:
// run it through bench/run-tray-bench, which starts the demo Index server with an archive made by
// tools/demo-ix/make_archive.py and every checkoutDoc delayed by 10 ms, and runs this in a Wine desktop
// window. The figures are printed only when both searches gave the hit list.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/program.h"
#include "config/classification.h"
#include "config/config_path.h"
#include "config/settings.h"
#include "ix/port_client.h"
#include "platform/account.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "platform/user_folder.h"
#include "wingui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMassMaskId = 40;  // "Massendaten" of tools/demo-ix/make_archive.py
constexpr const char* kMassValue = "Massenkunde GmbH";
constexpr auto kProbeInterval = std::chrono::milliseconds(10);
constexpr UINT kProbePatienceMs = 600000;                  // long enough never to give up on an answer
constexpr auto kSearchPatience = std::chrono::minutes(5);  // a search that takes longer has gone wrong

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class RecordingDialogs final : public app::Dialogs {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  app::BoxAnswer MessageDlg(const std::string& text, app::BoxType, app::BoxButtons) override {
    shown.push_back(text);
    return app::BoxAnswer::Ok;
  }
  bool SelectDirectory(const std::string&, std::string&) override { return false; }
  app::PasswordAnswer AskPassword() override { return {}; }
  std::vector<std::string> shown;
};

// The browser is never started: the page's path is only noted.
class RecordingShell final : public platform::ShellOpener {
 public:
  bool Open(const std::string& target, const std::string&, platform::WindowHandle) override {
    opened.push_back(target);
    return true;
  }
  std::vector<std::string> opened;
};

// From its own thread, asks `window` with WM_NULL every kProbeInterval and records each answer's time.
class Prober {
 public:
  explicit Prober(HWND window)
      : thread_([this, window] {
          while (!stop_) {
            const Clock::time_point sent = Clock::now();
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kProbePatienceMs, &result)) ++failed_;
            latencies_.push_back(MsSince(sent));
            std::this_thread::sleep_until(sent + kProbeInterval);
          }
          done_ = true;
        }) {}
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;
  ~Prober() {
    if (thread_.joinable()) Stop();
  }

  // Window thread: the last probe may wait for this thread's answer, so the queue is handled meanwhile.
  void Stop() {
    stop_ = true;
    while (!done_) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      wingui::PumpPendingMessages();
    }
    thread_.join();
  }
  // After Stop.
  std::vector<double> Latencies() const { return latencies_; }
  int Failed() const { return failed_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::vector<double> latencies_;
  int failed_ = 0;
  std::thread thread_;
};

struct Figures {
  std::vector<double> latencies;
  int unanswered = 0;  // probes SendMessageTimeout gave up on
  double searchMs = 0;
};

void Print(const char* how, int hits, Figures figures) {
  std::vector<double>& ms = figures.latencies;
  std::sort(ms.begin(), ms.end());
  const size_t p99 = std::max<size_t>(1, (ms.size() * 99 + 99) / 100) - 1;
  std::printf(
      "window thread's answers during a search of %d hits, checkoutDoc delayed 10 ms, %s: longest %.1f ms, "
      "99th percentile %.1f ms, median %.1f ms (%zu probes every %lld ms); search %.0f ms\n",
      hits, how, ms.back(), ms[p99], ms[ms.size() / 2], ms.size(), static_cast<long long>(kProbeInterval.count()),
      figures.searchMs);
}

bool WriteConfiguration(const std::string& programDir, const std::string& confDir, const std::string& server) {
  std::string error;
  config::TGlobalSettings settings(confDir + config::kGlobalSettingsFileName);
  settings.SetIXWSDLLocation(server);
  settings.SetIXUser("ixdemo");
  settings.SetIXPasswort("Demo-Kennwort-2008");
  settings.SetMaxFindDoc(10000);
  if (!settings.Save(error)) {
    std::printf("%s\n", error.c_str());
    return false;
  }
  config::TClassification t(confDir + "Massendaten.xml");
  t.GetMask()->SetMaskId(kMassMaskId);
  t.GetMask()->AddLine(1);
  t.GetMask()->GetLine(1)->SetShowInMask(true);
  t.SetDefault(true);
  if (!t.Save(error)) {
    std::printf("%s\n", error.c_str());
    return false;
  }
  return config::saveConfigPath(programDir, confDir);
}

bool Check(const char* how, const search::SearchRunResult& result, int hits) {
  if (result.outcome == search::SearchOutcome::HitList && result.hitCount == static_cast<size_t>(hits)) return true;
  std::printf("%s: expected a hit list of %d hits, got outcome %d with %zu hits: %s\n", how, hits,
              static_cast<int>(result.outcome), result.hitCount, result.message.c_str());
  return false;
}

// The program's own way: the search on its worker, the window thread in its message loop until the end
// is handed back.
std::optional<Figures> OnTheWorker(app::TrayProgram& program, int hits) {
  app::AppCore& core = program.Core();
  std::optional<search::SearchRunResult> ended;
  bool escaped = false;
  Prober prober(program.Main().Hwnd());
  const Clock::time_point start = Clock::now();
  Clock::time_point end{};
  if (!core.SearchText(core.Templates().DefaultTemplate()->SharedTemplate(), kMassValue, program.Main().Hwnd(),
                       [&](const search::SearchRunResult& result, std::exception_ptr error) {
                         end = Clock::now();
                         ended = result;
                         escaped = error != nullptr;
                       })) {
    std::printf("on the worker: the search did not start\n");
    return std::nullopt;
  }
  while (!ended && Clock::now() - start < kSearchPatience) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    wingui::PumpPendingMessages();
  }
  prober.Stop();
  if (!ended || escaped) {
    std::printf("on the worker: the search %s\n", ended ? "failed with an exception" : "did not end");
    return std::nullopt;
  }
  if (!Check("on the worker", *ended, hits)) return std::nullopt;
  return Figures{prober.Latencies(), prober.Failed(), std::chrono::duration<double, std::milli>(end - start).count()};
}

// The same search called on the window thread: nothing is handled until it returns.
std::optional<Figures> OnTheWindowThread(app::TrayProgram& program, const std::string& confDir, RecordingShell& shell,
                                         int hits) {
  platform::SystemClock clock;
  const std::unique_ptr<platform::RegistryReader> registry = platform::MakeRegistryReader();
  app::SearchCore searchCore(app::SearchSeams{
      .shell = shell,
      .registry = *registry,
      .clock = clock,
      .makePortClient = [] { return ix::MakePortClient(platform::MakeHttpTransport()); },
      .accountName = [] { return platform::CurrentAccountName(); },
      .resultsFolder = [] { return platform::UserResultsFolder(); },
  });
  std::string error;
  if (!searchCore.Load(confDir, config::ScrambleKey::BuiltIn(), error) || !searchCore.ConfigureSession(error)) {
    std::printf("on the window thread: %s\n", error.c_str());
    return std::nullopt;
  }
  searchCore.Connect(error);  // logged in beforehand, as the program is after start-up
  app::TemplateNode* node = searchCore.FindTemplate(std::nullopt);
  if (!error.empty() || !node) {
    std::printf("on the window thread: %s\n", error.empty() ? "no default template" : error.c_str());
    return std::nullopt;
  }
  Prober prober(program.Main().Hwnd());
  const Clock::time_point start = Clock::now();
  const search::SearchRunResult result =
      searchCore.SearchText(*node->SharedTemplate(), kMassValue, app::BrowserHandOff{.open = false});
  const double searchMs = MsSince(start);
  prober.Stop();
  if (!Check("on the window thread", result, hits)) return std::nullopt;
  return Figures{prober.Latencies(), prober.Failed(), searchMs};
}

}  // namespace

int main(int argc, char** argv) {
  const int hits = argc > 1 ? std::atoi(argv[1]) : 1000;
  const char* server = std::getenv("DEMO_IX_BASE");
  if (!server || !*server) {
    std::printf("DEMO_IX_BASE is not set: run bench/run-tray-bench\n");
    return 1;
  }
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "vistrel-search-answer-bench";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "conf");
  const std::string programDir = platform::WithTrailingDelimiter(platform::PathToUtf8(base));
  const std::string confDir = platform::WithTrailingDelimiter(platform::PathToUtf8(base / "conf"));
  if (!WriteConfiguration(programDir, confDir, server)) return 1;

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RecordingDialogs dialogs;
  RecordingShell shell;
  app::ProgramSetup setup;
  setup.dialogs = &dialogs;
  setup.shell = &shell;
  setup.programDir = programDir;
  auto program = std::make_unique<app::TrayProgram>(std::move(setup));
  program->Main().endsMessageLoop = false;
  if (!program->Start()) {
    std::printf("start-up failed\n");
    return 1;
  }
  if (!program->Core().MaskNamesFailure().empty()) {
    std::printf("login failed: %s\n", program->Core().MaskNamesFailure().c_str());
    return 1;
  }

  const std::optional<Figures> worker = OnTheWorker(*program, hits);
  const std::optional<Figures> windowThread = worker ? OnTheWindowThread(*program, confDir, shell, hits) : std::nullopt;
  program.reset();
  std::filesystem::remove_all(base);
  if (!worker || !windowThread) return 1;
  if (!dialogs.shown.empty()) {
    std::printf("a box was shown: %s\n", dialogs.shown.front().c_str());
    return 1;
  }
  if (worker->unanswered + windowThread->unanswered > 0) {
    std::printf("%d probes were not answered\n", worker->unanswered + windowThread->unanswered);
    return 1;
  }
  Print("search on the worker thread", hits, *worker);
  Print("search on the window thread", hits, *windowThread);
  return 0;
}
