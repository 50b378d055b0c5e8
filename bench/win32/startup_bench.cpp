// Start-up benchmark: from the program object to the tray icon with 1,000 search templates, the login
// left out (no Index server address is configured, so the login fails without a request). Measured
// in-process, so Wine's own process start is not counted. Arguments: the number of templates (1000) and
// of rounds (7). Run it through bench/run-tray-bench.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/program.h"
#include "config/classification.h"
#include "config/config_path.h"
#include "config/settings.h"
#include "platform/files.h"

namespace {

class QuietDialogs final : public app::Dialogs {
 public:
  void ShowMessage(const std::string& text) override { std::printf("message: %s\n", text.c_str()); }
  app::BoxAnswer MessageDlg(const std::string& text, app::BoxType, app::BoxButtons) override {
    std::printf("message: %s\n", text.c_str());
    return app::BoxAnswer::Ok;
  }
  bool SelectDirectory(const std::string&, std::string&) override { return false; }
  app::PasswordAnswer AskPassword() override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  const int templates = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "vistrel-startup-bench";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "conf");
  const std::string programDir = platform::WithTrailingDelimiter(platform::PathToUtf8(base));
  const std::string confDir = platform::WithTrailingDelimiter(platform::PathToUtf8(base / "conf"));
  std::string error;
  config::TGlobalSettings settings(confDir + config::kGlobalSettingsFileName);
  settings.SetHotKeyActive(true);
  settings.SetHotKeyValue("K");
  settings.Save(error);
  for (int i = 0; i < templates; ++i) {
    // Groups of ten: a template with nine sub-templates.
    const std::string name = i % 10 == 0 ? "Vorlage " + std::to_string(i / 10)
                                         : "Vorlage " + std::to_string(i / 10) + ".Unter " + std::to_string(i % 10);
    config::TClassification t(confDir + name + ".xml");
    t.GetMask()->SetMaskId(11);
    t.GetMask()->AddLine(1);
    t.GetMask()->GetLine(1)->SetShowInMask(true);
    t.SetDefault(i == 0);
    if (!t.Save(error)) {
      std::printf("%s\n", error.c_str());
      return 1;
    }
  }
  config::saveConfigPath(programDir, confDir);

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  QuietDialogs dialogs;
  std::vector<double> ms;       // to the tray icon
  std::vector<double> readyMs;  // to the end of start-up: configuration pages and the other windows made
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    app::ProgramSetup setup;
    setup.dialogs = &dialogs;
    double iconAt = 0;
    setup.trayIconAdded = [&] {
      iconAt = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    setup.programDir = programDir;
    auto program = std::make_unique<app::TrayProgram>(std::move(setup));
    program->Main().endsMessageLoop = false;
    const bool started = program->Start();
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!started || !program->Messages().Tray().Added()) {
      std::printf("start-up failed\n");
      return 1;
    }
    ms.push_back(iconAt);
    readyMs.push_back(took);
    program.reset();
  }
  const auto report = [templates](const char* what, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    std::printf(
        "start-up to %s, %d templates, login left out: median %.1f ms, worst %.1f ms, best %.1f ms "
        "(%zu rounds)\n",
        what, templates, times[times.size() / 2], times.back(), times.front(), times.size());
  };
  report("tray icon", ms);
  report("message loop", readyMs);
  std::filesystem::remove_all(base);
  return 0;
}
