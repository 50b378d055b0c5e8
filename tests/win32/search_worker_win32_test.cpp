// The tray program searching on its worker thread under Wine, with its real search dialog and a server
// that holds its answer until the test lets it go: the windows go on answering, the progress window
// comes after a second, and its button stops the search. The configuration window waits for the search
// also when a modal window open at its start ends, and the program ends only after the search.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/program.h"
#include "app_fakes.h"
#include "config/config_path.h"
#include "config/settings.h"
#include "fake_index_server.h"
#include "gate.h"
#include "recording_dialogs.h"
#include "search_template.h"
#include "temp_folder.h"
#include "win32_test_support.h"

namespace {

class SearchWorkerWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    config::TGlobalSettings settings(conf_.Path(config::kGlobalSettingsFileName));
    settings.SetIXUser("ixuser");
    settings.SetIXPasswort("geheim");
    settings.SetIXWSDLLocation("http://127.0.0.1:1/");
    std::string error;
    ASSERT_TRUE(settings.Save(error)) << error;
    auto t = searchtest::MakeTemplate(conf_.Dir(), "Rechnungen", 3, {{0, true}});
    t->SetDefault(true);
    ASSERT_TRUE(t->Save(error)) << error;
    ASSERT_TRUE(searchtest::MakeTemplate(conf_.Dir(), "Akten", 7, {{0, true}})->Save(error)) << error;
    ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
    port_.maskNames = {{3, "Rechnungen"}, {7, "Akten"}};
    port_.masks["Rechnungen"] = {{"Kunde", "KD"}, {"Nummer", "NR"}};
    port_.masks["Akten"] = {{"Partner", "PA"}};
    port_.users["tester"] = ix::UserInfo{0, {}};
    for (int id = 1; id <= 3; ++id) {
      port_.objects.push_back(searchtest::Object(id, {}));
      port_.documentUrls[id] = "https://archiv/doc/" + std::to_string(id);
    }
    port_.onFindFirstSords = [this] { server_->Pass(); };
    MakeProgram();
  }

  void MakeProgram() {
    app::ProgramSetup setup;
    setup.dialogs = &dialogs_;
    setup.shell = &shell_;
    setup.makePortClient = [this] { return std::make_unique<searchtest::FakePortClient>(port_); };
    setup.programDir = program_.Dir();
    program_object_ = std::make_unique<app::TrayProgram>(std::move(setup));
    program_object_->Main().endsMessageLoop = false;
    ASSERT_TRUE(program_object_->Start());
  }

  void TearDown() override {
    server_->Open();  // a run still held must not wait for its deadline
    program_object_.reset();
  }

  app::TrayProgram& Program() { return *program_object_; }

  // A marked-text search with the default template, as the hotkey starts it.
  void StartSearch() {
    app::AppCore& core = Program().Core();
    core.MarkedSearchFree = false;
    core.SearchDialogFree = false;
    ASSERT_TRUE(Program().SearchMarkedText(core.Templates().DefaultTemplate()->SharedTemplate(), "R-2008-0815"));
    ASSERT_TRUE(core.SearchRunning());
  }

  testing_support::TempFolder program_;
  testing_support::TempFolder conf_;
  testing_support::RecordingDialogs dialogs_;
  apptest::RecordingShell shell_;
  searchtest::FakePort port_;
  std::unique_ptr<testing_support::Gate> server_ = std::make_unique<testing_support::Gate>();
  std::unique_ptr<app::TrayProgram> program_object_;
};

TEST_F(SearchWorkerWin32Test, TheWindowsAnswerDuringTheSearchAndAbbrechenStopsIt) {
  app::AppCore& core = Program().Core();
  core.MarkedSearchFree = false;
  core.SearchDialogFree = false;
  ASSERT_TRUE(Program().SearchMarkedText(core.Templates().DefaultTemplate()->SharedTemplate(), "R-2008-0815"));
  ASSERT_TRUE(core.SearchRunning());

  // Another thread asks the program's windows while this one, the window thread, handles its queue.
  const std::vector<HWND> windows{Program().Main().Hwnd(), Program().SearchDialog()->Hwnd(),
                                  Program().Progress()->Hwnd()};
  std::atomic<int> unanswered{0};
  std::atomic<bool> probed{false};
  std::thread prober([&] {
    for (HWND window : windows) {
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &result)) ++unanswered;
    }
    probed = true;
  });
  const bool answered = win32test::PumpUntil([&] { return probed.load(); });
  prober.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(unanswered, 0) << "a window did not answer within 100 ms";

  ASSERT_TRUE(win32test::PumpUntil([&] { return IsWindowVisible(Program().Progress()->Hwnd()) != FALSE; }))
      << "the progress window did not come";
  ASSERT_TRUE(server_->WaitUntilReached());
  screens::win32::ProgressWindow& progress = *Program().Progress();
  EXPECT_EQ(win32test::WindowText(progress.Hwnd()), "Vistrel");
  EXPECT_EQ(progress.L_Searching.Text(), "Suche läuft...");
  EXPECT_EQ(progress.B_Abbrechen.Text(), "Abbrechen");
  EXPECT_FALSE(IsWindowEnabled(Program().Main().Hwnd())) << "the configuration window waits for the session";

  progress.B_Abbrechen.Click();
  wingui::PumpPendingMessages();
  EXPECT_FALSE(IsWindowVisible(progress.Hwnd())) << "the window goes at once";
  server_->Open();  // the cancelled run is let go by the server's answer at the latest
  ASSERT_TRUE(win32test::PumpUntil([&] { return !core.SearchRunning(); })) << "the search did not end";
  EXPECT_FALSE(IsWindowVisible(progress.Hwnd()));
  EXPECT_TRUE(shell_.opened.empty()) << "nothing reaches the browser";
  EXPECT_TRUE(dialogs_.shown.empty()) << "no box";
  EXPECT_TRUE(core.MarkedSearchFree);
  EXPECT_TRUE(core.SearchDialogFree);
  EXPECT_TRUE(IsWindowEnabled(Program().Main().Hwnd()));
}

// The progress window's close box and Esc do what its button does.
TEST_F(SearchWorkerWin32Test, TheCloseBoxAndEscOfTheProgressWindowCancelToo) {
  for (const char* how : {"close box", "Esc"}) {
    SCOPED_TRACE(how);
    server_ = std::make_unique<testing_support::Gate>();  // no run is under way to use the last one
    app::AppCore& core = Program().Core();
    core.MarkedSearchFree = false;
    ASSERT_TRUE(Program().SearchMarkedText(core.Templates().DefaultTemplate()->SharedTemplate(), "x"));
    screens::win32::ProgressWindow& progress = *Program().Progress();
    ASSERT_TRUE(win32test::PumpUntil([&] { return IsWindowVisible(progress.Hwnd()) != FALSE; }));
    if (std::string(how) == "Esc")
      PostMessageW(progress.B_Abbrechen.Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);  // the dialog keys make it IDCANCEL
    else
      SendMessageW(progress.Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    server_->Open();
    ASSERT_TRUE(win32test::PumpUntil([&] { return !core.SearchRunning(); }));
    EXPECT_TRUE(shell_.opened.empty());
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_TRUE(core.MarkedSearchFree);
  }
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A modal window that was open as the search started (it had disabled the configuration window then)
// ends during the search: the window stays disabled, and its handlers refuse what they are sent anyway.
TEST_F(SearchWorkerWin32Test, TheConfigurationWindowWaitsForTheSearchWhenAModalWindowEndsMeanwhile) {
  Program().ShowConfigurationWindow();
  const HWND main = Program().Main().Hwnd();
  std::unique_ptr<app::PasswordPromptWindow> prompt = app::MakePasswordPrompt(main);
  const struct {
    const char* name;
    const wchar_t* windowClass;
    std::function<void()> showModal;
  } modals[] = {
      {"About box", L"TF_Info", [&] { Program().ShowAboutBox(); }},
      {"password prompt", L"Tfrm_Password", [&] { prompt->Ask(); }},
      {"message box", L"#32770", [&] { MessageBoxW(main, L"offen", L"Vistrel", MB_OK); }},
  };
  app::AppCore& core = Program().Core();
  app::ConfigPages& pages = Program().Pages();
  const std::string settingsFile = conf_.Path(config::kGlobalSettingsFileName);
  for (const auto& modal : modals) {
    SCOPED_TRACE(modal.name);
    server_ = std::make_unique<testing_support::Gate>();
    bool disabledByModal = false;
    win32test::PostAction([&] {
      disabledByModal = !IsWindowEnabled(main);
      StartSearch();
      const std::vector<HWND> open = win32test::ThreadWindows(modal.windowClass);
      ASSERT_EQ(open.size(), 1u);
      PostMessageW(open[0], WM_COMMAND, IDCANCEL, 0);
    });
    modal.showModal();
    ASSERT_TRUE(disabledByModal) << "the modal window disabled its owner";
    ASSERT_TRUE(core.SearchRunning());
    EXPECT_FALSE(IsWindowEnabled(main)) << "the modal window's end leaves it disabled";

    // What a click would do, sent to the controls directly.
    const app::TemplateNode* selected = core.SelectedNode();
    const std::string settingsBefore = FileText(settingsFile);
    const int maxDoc = core.Settings()->GetMaxFindDoc();
    const size_t requests = port_.calls.size();
    const HTREEITEM shownItem = Program().Main().TV_Docs.Selected();
    HTREEITEM other = TreeView_GetRoot(Program().Main().TV_Docs.Hwnd());
    if (other == shownItem) other = TreeView_GetNextSibling(Program().Main().TV_Docs.Hwnd(), other);
    TreeView_SelectItem(Program().Main().TV_Docs.Hwnd(), other);
    ASSERT_GT(pages.CListBox_Maske.Count(), 0);
    const bool lineShown = pages.CListBox_Maske.Checked(0);
    pages.CListBox_Maske.SetChecked(0, !lineShown);
    const int mask = pages.CB_Maske.Selected();
    pages.CB_Maske.Select(1 - mask);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(pages.CB_Maske.Id(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(pages.CB_Maske.Hwnd()));
    pages.SEdit_MaxDoc.SetText("77");
    SendMessageW(main, WM_COMMAND, app::MainWindow::MI_Save, 0);
    wingui::PumpPendingMessages();

    EXPECT_EQ(core.SelectedNode(), selected);
    EXPECT_EQ(Program().Main().TV_Docs.Selected(), shownItem) << "the tree keeps its selection";
    EXPECT_EQ(port_.calls.size(), requests) << "no request beside the search's";
    EXPECT_EQ(selected->Template().GetMask()->GetLine(0)->GetShowInMask(), lineShown);
    EXPECT_EQ(pages.CListBox_Maske.Checked(0), lineShown) << "the list shows the template's line again";
    EXPECT_EQ(pages.CB_Maske.Selected(), mask) << "the mask box shows the template's mask again";
    EXPECT_EQ(core.Settings()->GetMaxFindDoc(), maxDoc);
    EXPECT_EQ(pages.SEdit_MaxDoc.Text(), std::to_string(maxDoc));
    EXPECT_EQ(FileText(settingsFile), settingsBefore) << "nothing saved";

    server_->Open();
    ASSERT_TRUE(win32test::PumpUntil([&] { return !core.SearchRunning(); }));
    EXPECT_TRUE(IsWindowEnabled(main)) << "enabled once the search is over";
  }
}

// The thread's windows that were destroyed while the search worker was still running.
struct DestroyWatch {
  HANDLE worker = nullptr;
  int destroyed = 0;
  int whileRunning = 0;
};
DestroyWatch* watch = nullptr;

LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && watch && message->message == WM_DESTROY) {
    ++watch->destroyed;
    if (WaitForSingleObject(watch->worker, 0) != WAIT_OBJECT_0) ++watch->whileRunning;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// "Ende" (as the tray menu, the main menu or the end of the session give it) and the program going away
// during a search: the search is stopped and its thread has ended before any window is destroyed, so its
// last act (waking the main window) finds everything there.
TEST_F(SearchWorkerWin32Test, EndingDuringASearchStopsItBeforeAnyWindowGoes) {
  for (const bool ende : {true, false}) {
    SCOPED_TRACE(ende ? "Ende" : "the program object goes");
    DestroyWatch seen;
    std::atomic<bool> arrived{false}, cut{false};
    port_.onFindFirstSords = [&] {
      DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &seen.worker, SYNCHRONIZE, FALSE,
                      0);
      arrived = true;
      cut = port_.WaitForAbort(testing_support::kThreadDeadline);  // a slow server: only the cut ends the call
    };
    StartSearch();
    ASSERT_TRUE(win32test::PumpUntil([&] { return arrived.load(); }));
    watch = &seen;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchDestroy, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    if (ende) SendMessageW(Program().Main().Hwnd(), WM_COMMAND, MAKEWPARAM(app::ProgramMessages::Ende1, 0), 0);
    program_object_.reset();
    UnhookWindowsHookEx(hook);
    watch = nullptr;
    EXPECT_GE(seen.destroyed, 3) << "the main window, the search dialog and the progress window";
    EXPECT_EQ(seen.whileRunning, 0) << "windows destroyed while the search still ran";
    EXPECT_TRUE(cut) << "the search was cut, not left to its deadline";
    CloseHandle(seen.worker);
    port_.onFindFirstSords = nullptr;
    port_.Resume();
    MakeProgram();
  }
}

}  // namespace
