// window_gallery SHOT RECTFILE: shows one of the program's windows as the tray program makes it, over a
// fake Index server, for scripts/screenshots. SHOT is search1, search3, password, about, progress, menu (the
// template menu), traymenu (the tray icon's right-button menu), or one of
// the configuration window's tabs: suchvorlage, suchmaske, einstellungen. Once the
// window is on screen its outer rectangle goes into RECTFILE ("left top right bottom"); the program ends
// when the file has been taken away again (or after a minute).
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "screens/win32/config_pages.h"
#include "screens/win32/main_window.h"
#include "app/win32/program.h"
#include "app/win32/program_messages.h"
#include "config/classification.h"
#include "config/settings.h"
#include "fake_index_server.h"
#include "platform/files.h"
#include "platform/text.h"
#include "win32_test_support.h"

namespace {

std::wstring g_shot;
std::wstring g_rectFile;
bool g_written = false;
int g_ticks = 0;

HWND ShotWindow() {
  if (g_shot == L"search1" || g_shot == L"search3") return FindWindowW(L"TF_EingabeSuchen", nullptr);
  if (g_shot == L"password") return FindWindowW(L"Tfrm_Password", nullptr);
  if (g_shot == L"about") return FindWindowW(L"TF_Info", nullptr);
  if (g_shot == L"progress") return FindWindowW(screens::win32::ProgressWindow::kClassName, nullptr);
  if (g_shot == L"suchvorlage" || g_shot == L"suchmaske" || g_shot == L"einstellungen")
    return FindWindowW(app::MainWindow::kClassName, nullptr);
  return FindWindowW(L"#32768", nullptr);  // the popup menu
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  ++g_ticks;
  if (g_ticks > 300) ExitProcess(1);
  if (!g_written) {
    HWND window = ShotWindow();
    if (!window || !IsWindowVisible(window)) return;
    static int shownTicks = 0;
    if (++shownTicks < 4) return;  // let it paint
    RECT r{};
    GetWindowRect(window, &r);
    std::ofstream out{std::filesystem::path(g_rectFile)};
    out << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
    g_written = true;
  } else if (GetFileAttributesW(g_rectFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    ExitProcess(0);
  }
}

bool WriteConfiguration(const std::string& programDir, const std::string& configDir) {
  std::string error = win32test::WriteConfiguration(
      programDir, configDir, {}, [](config::TGlobalSettings& settings) { settings.SetAdminPasswort("admin"); });
  if (!error.empty()) return false;
  const struct {
    const char* file;
    int mask;
    std::vector<std::pair<int, bool>> lines;
    bool isDefault;
  } templates[] = {
      {"Rechnungen.xml", 3, {{2, true}, {0, false}}, true},
      {"Rechnungen.Nummer.xml", 3, {{7, true}}, false},
      {"Lieferscheine.xml", 4, {{0, true}, {2, true}, {4, true}}, false},
      {"Kunden & Partner.xml", 4, {{0, true}}, false},
  };
  for (const auto& wanted : templates) {
    config::TClassification t(configDir + wanted.file);
    t.GetMask()->SetMaskId(wanted.mask);
    for (const auto& [line, shown] : wanted.lines) {
      t.GetMask()->AddLine(line);
      t.GetMask()->GetLine(line)->SetShowInMask(shown);
    }
    t.SetDefault(wanted.isDefault);
    if (!t.Save(error)) return false;
  }
  return true;
}

// The configuration window on one tab, with "Lieferscheine" selected and the default template's branch
// open, as a user sees it after choosing a template.
void ShowConfigurationTab(app::TrayProgram& program, int tab) {
  app::AppCore& core = program.Core();
  if (app::TemplateNode* parent = core.Templates().FindByPath("Rechnungen")) parent->Expanded = true;
  core.SelectNode(core.Templates().FindByPath("Lieferscheine"));
  program.Main().FillTemplateTree();
  program.Pages().TV_DocsChange();
  program.ShowConfigurationWindow();
  TabCtrl_SetCurSel(program.Main().PC_Config.Hwnd(), tab);
  program.Pages().ShowPage(tab);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_shot = argv[1];
  g_rectFile = argv[2];
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return 1;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  // A fixed folder, so that the pictures show the same path on every machine and run (the gallery runs one
  // window at a time).
  const std::string programDir = "C:\\Vistrel\\";
  std::error_code ignored;
  std::filesystem::remove_all(platform::PathFromUtf8(programDir), ignored);
  const std::string configDir = programDir + "Konfiguration\\";
  std::filesystem::create_directories(platform::PathFromUtf8(configDir));
  if (!WriteConfiguration(programDir, configDir)) return 1;

  // The archive: two storage masks with the index fields a user would see.
  searchtest::FakePort port;
  port.maskNames = {{3, "Rechnung"}, {4, "Lieferschein"}};
  port.masks["Rechnung"] = {{"Kunde", "KD"}, {"Betrag", "BT"},  {"Kundennummer", "KN"}, {"Datum", "DT"},
                            {"Ort", "OR"},   {"Projekt", "PR"}, {"Belegart", "BA"},     {"Rechnungsnummer", "RN"}};
  port.masks["Lieferschein"] = {
      {"Kunde", "KD"}, {"Betrag", "BT"}, {"Lieferscheinnummer", "LN"}, {"Datum", "DT"}, {"Lieferdatum", "LD"}};
  app::ProgramSetup setup;
  setup.makePortClient = [&port] { return std::make_unique<searchtest::FakePortClient>(port); };
  setup.programDir = programDir;
  int exitCode = 0;
  {
    app::TrayProgram program(setup);
    if (!program.Start()) return 1;
    SetTimer(nullptr, 0, 200, Tick);
    app::AppCore& core = program.Core();
    if (g_shot == L"search1") {
      core.TrayIcon_VistrelClick(false);
    } else if (g_shot == L"search3") {
      core.SearchDialogFree = false;
      program.ShowSearchDialog(std::make_shared<config::TClassification>(configDir + "Lieferscheine.xml"));
    } else if (g_shot == L"password") {
      core.KonfigurationClick();
    } else if (g_shot == L"about") {
      program.ShowAboutBox();
    } else if (g_shot == L"progress") {
      // A long search building its hit list page.
      program.Progress()->ShowProgress({1234, 5000});
    } else if (g_shot == L"suchvorlage" || g_shot == L"suchmaske" || g_shot == L"einstellungen") {
      ShowConfigurationTab(program, g_shot == L"suchvorlage" ? 0 : g_shot == L"suchmaske" ? 1 : 2);
    } else if (g_shot == L"menu") {
      SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
      core.TrayIcon_VistrelClick(true);
    } else if (g_shot == L"traymenu") {
      // The tray icon's right-button menu, brought by the icon's own message.
      SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
      PostMessageW(FindWindowW(app::MainWindow::kClassName, nullptr), app::ProgramMessages::kTrayMessage, 0,
                   WM_RBUTTONUP);
    }
    exitCode = wingui::RunMessageLoop();
  }
  std::filesystem::remove_all(platform::PathFromUtf8(programDir), ignored);
  return exitCode;
}
