// The tray program searching on its worker thread under Wine, with its real search dialog and a server
// that holds its answer until the test lets it go: the windows go on answering, the progress window
// comes after a second, and its button stops the search.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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
    ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
    port_.maskNames = {{3, "Rechnungen"}};
    port_.masks["Rechnungen"] = {{"Kunde", "KD"}};
    port_.users["tester"] = ix::UserInfo{0, {}};
    for (int id = 1; id <= 3; ++id) {
      port_.objects.push_back(searchtest::Object(id, {}));
      port_.documentUrls[id] = "https://archiv/doc/" + std::to_string(id);
    }
    port_.onFindFirstSords = [this] { server_->Pass(); };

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

}  // namespace
