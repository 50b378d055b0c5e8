// The tray program's main window under Wine, driven by the messages the system sends it: the tray
// icon's callback message, WM_HOTKEY, WM_SYSCOMMAND and menu choices. The search dialog, the password
// prompt and the About box are stand-ins that record what they were asked.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/program.h"
#include "app_fakes.h"
#include "config/settings.h"
#include "fake_index_server.h"
#include "recording_dialogs.h"
#include "search_template.h"
#include "temp_folder.h"
#include "win32_test_support.h"

namespace {

using app::MainWindow;

struct Recorded {
  std::vector<std::string> openings;  // "show FILE" or "marked FILE TEXT"
  int aboutBoxes = 0;
  bool showing = false;
};

class RecordingSearchDialog final : public app::SearchDialogWindow {
 public:
  explicit RecordingSearchDialog(Recorded& r) : r_(r) {}
  HWND Hwnd() const override { return nullptr; }
  bool Showing() const override { return r_.showing; }
  void ShowSearchDialog(std::shared_ptr<config::TClassification> t) override {
    // The path identifies the template, so a test can tell which one was picked: opening "A.B"
    // adds "show " followed by the path of A.B.xml.
    r_.openings.push_back("show " + t->GetFilePath());
  }
  void SearchMarkedText(std::shared_ptr<config::TClassification> t, const std::string& text) override {
    r_.openings.push_back("marked " + t->GetFilePath() + " " + text);
  }

 private:
  Recorded& r_;
};

class RecordingAboutBox final : public app::AboutBoxWindow {
 public:
  explicit RecordingAboutBox(Recorded& r) : r_(r) {}
  // Counts and returns without running a modal loop, so a test's SendMessageW comes back at once.
  void ShowModalBox() override { ++r_.aboutBoxes; }

 private:
  Recorded& r_;
};

// The recording boxes, with a hook that runs while a box is open: what the box's message loop would
// hand out meanwhile.
class BoxesWithMessages final : public app::Dialogs {
 public:
  explicit BoxesWithMessages(testing_support::RecordingDialogs& recorder) : recorder_(recorder) {}
  std::function<void()> whileOpen;

  void ShowMessage(const std::string& text) override {
    recorder_.ShowMessage(text);
    WhileOpen();
  }
  app::BoxAnswer MessageDlg(const std::string& text, app::BoxType type, app::BoxButtons buttons) override {
    // The recorder is asked before the hook runs: this box is already on record when the messages
    // arrive, and a box that they bring up is recorded after it.
    const app::BoxAnswer answer = recorder_.MessageDlg(text, type, buttons);
    WhileOpen();
    return answer;
  }
  // Directory choice and password prompt go straight to the recorder; the hook runs for the two
  // message boxes alone.
  bool SelectDirectory(const std::string& caption, std::string& directory) override {
    return recorder_.SelectDirectory(caption, directory);
  }
  app::PasswordAnswer AskPassword() override { return recorder_.AskPassword(); }

 private:
  void WhileOpen() {
    // Calling an empty std::function would throw, and tests that set no hook leave it empty.
    if (whileOpen) whileOpen();
  }
  testing_support::RecordingDialogs& recorder_;
};

class TrayProgramTest : public ::testing::Test {
 protected:
  // Writes files and fills port_, but starts nothing. The program is made by the first Program()
  // call, so a test can still change the port, the hook or the password before that.
  void SetUp() override {
    ASSERT_EQ(win32test::WriteConfiguration(program_.Dir(), conf_.Dir(), {},
                                            [this](config::TGlobalSettings& settings) {
                                              settings.SetHotKeyActive(true);
                                              // The WM_HOTKEY messages in the tests carry Ctrl+Q
                                              // here and Ctrl+J for the second hotkey, and the
                                              // checks for a released combination try Ctrl+Q.
                                              // Change the keys in both places.
                                              settings.SetHotKeyValue("Q");
                                              settings.SetHotKeySMMT(true);
                                              settings.SetHotKeyActiveWild(true);
                                              settings.SetHotKeyValueWild(u'J');
                                              // This is appended to the captured text by the
                                              // second hotkey: "markiert" is searched as
                                              // "markiert*".
                                              settings.SetHotKeyWildcard("*");
                                              // The field is read when SetUp runs. A test that
                                              // needs another password assigns it and calls SetUp
                                              // again before the program exists.
                                              settings.SetAdminPasswort(adminPassword_);
                                            }),
              "");
    std::string error;
    for (const auto& [name, isDefault] :
         std::vector<std::pair<std::string, bool>>{{"A", false}, {"A.B", true}, {"C & D", false}}) {
      auto t = searchtest::MakeTemplate(conf_.Dir(), name, 3, {{0, true}});
      t->SetDefault(isDefault);
      ASSERT_TRUE(t->Save(error)) << error;
    }
    port_.maskNames = {{3, "Rechnungen"}};
    port_.masks["Rechnungen"] = {{"Kunde", "KD"}};
  }

  // Makes and starts the program on the first call and returns the same object afterwards. After
  // program_object_ is reset, the next call starts a new one on the same files.
  app::TrayProgram& Program() {
    if (!program_object_) {
      app::ProgramSetup setup;
      setup.dialogs = &boxes_;
      setup.capture = &capture_;
      setup.shell = &shell_;
      // Each client is given the fixture's one port_, which is where the tests count the calls.
      setup.makePortClient = [this] { return std::make_unique<searchtest::FakePortClient>(port_); };
      setup.programDir = program_.Dir();
      setup.makeSearchDialog = [this](app::AppCore&, HWND) {
        return std::make_unique<RecordingSearchDialog>(recorded_);
      };
      setup.makeAboutBox = [this](HWND) { return std::make_unique<RecordingAboutBox>(recorded_); };
      // Stored before Start() runs: a box shown during start-up may call back into Program(),
      // which must find this object and not build a second one.
      program_object_ = std::make_unique<app::TrayProgram>(std::move(setup));
      // Set before Start() because tests here destroy the main window and then keep pumping
      // messages on the same thread.
      program_object_->Main().endsMessageLoop = false;
      // An ASSERT would not compile here, since it returns without a value from a function that
      // has to return a reference.
      EXPECT_TRUE(program_object_->Start());
    }
    return *program_object_;
  }
  HWND Main() { return Program().Main().Hwnd(); }

  // SendMessageW returns only when the handler does, and a handler that opens a menu stays in the
  // menu's loop until the menu closes. ChooseFromNextMenu therefore has to be called first.
  void Tray(UINT mouseMessage) { SendMessageW(Main(), app::ProgramMessages::kTrayMessage, 1, mouseMessage); }

  // Chooses the menu entry at `position` (separators skipped) of the popup menu that opens next, and
  // notes the entries.
  void ChooseFromNextMenu(int position, std::vector<std::string>& entries) {
    // The step runs later, from the menu's own loop. It keeps a reference to `entries`, so that
    // vector must outlive the menu; `position` is copied.
    win32test::ActWhenReady([position, &entries] {
      HWND menuWindow = win32test::OpenMenuWindow();
      // No menu yet: false asks for another try at the next tick.
      if (!menuWindow) return false;
      auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
      entries = win32test::MenuItems(menu);
      // A menu opens with nothing selected, so the first Down reaches entry 0 and position n takes
      // n + 1 presses. Down skips separators: in "Konfiguration", "", "Ende", position 1 means two
      // presses and lands on "Ende".
      for (int i = 0; i <= position; ++i) PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
      // The keys are posted because this code runs inside the menu's loop, which can take them
      // only after the timer callback has returned.
      PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
      return true;
    });
  }

  // Changes the key state of this thread, which GetKeyState reads, and keeps the other keys as
  // they were. The high bit, 0x80, means the key is down. A test that presses Shift has to release
  // it again.
  void SetShift(bool down) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(state);
  }

  std::string adminPassword_;
  testing_support::TempFolder program_;
  testing_support::TempFolder conf_;
  testing_support::RecordingDialogs dialogs_;
  // Wraps dialogs_, so it is declared after it; the tests read the records from dialogs_ itself.
  BoxesWithMessages boxes_{dialogs_};
  apptest::ScriptedCapture capture_;
  apptest::RecordingShell shell_;
  searchtest::FakePort port_;
  Recorded recorded_;
  // Declared last so that it is destroyed first: the program holds pointers to boxes_, capture_
  // and shell_, and its factories use the fixture.
  std::unique_ptr<app::TrayProgram> program_object_;
};

TEST_F(TrayProgramTest, StartUpMakesTheHiddenMainWindowWithItsFrame) {
  MainWindow& main = Program().Main();
  EXPECT_EQ(win32test::ClassOf(Main()), "TF_Main");
  EXPECT_EQ(win32test::WindowText(Main()), "Vistrel Konfiguration");
  EXPECT_FALSE(IsWindowVisible(Main()));
  // Hidden it has no taskbar button; shown, an unowned window that is no tool window has exactly one.
  EXPECT_EQ(GetWindow(Main(), GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(Main(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // Expected sizes go through the window's own Scale, so the check holds at whatever DPI the run
  // uses.
  EXPECT_EQ(main.ClientSizePx(), (wingui::Size{main.Scale(813), main.Scale(551)}));

  HMENU bar = GetMenu(Main());
  EXPECT_EQ(win32test::MenuItems(bar), (std::vector<std::string>{"Datei", "Hilfe"}));
  // The empty string stands for the separator, whose menu text is empty.
  EXPECT_EQ(win32test::MenuItems(GetSubMenu(bar, 0)),
            (std::vector<std::string>{"Einstellungen speichern", "", "Beenden"}));
  EXPECT_EQ(win32test::MenuItems(GetSubMenu(bar, 1)), std::vector<std::string>{"Info"});

  EXPECT_EQ(main.PC_Config.Count(), 3);
  EXPECT_EQ(main.PC_Config.TabText(0), "Suchvorlage");
  EXPECT_EQ(main.PC_Config.TabText(1), "Suchmaske");
  EXPECT_EQ(main.PC_Config.TabText(2), "Einstellungen");
  EXPECT_EQ(main.PC_Config.Selected(), 0);
  EXPECT_EQ(main.FindControl("TV_Docs"), &main.TV_Docs);
  EXPECT_EQ(main.TV_Docs.RectPx(), (wingui::Rect{0, 0, main.Scale(185), main.Scale(551)}));
  // The tree ends at 185 and the tabs begin at 187, which leaves a gap of two unscaled units.
  EXPECT_EQ(main.PC_Config.RectPx().x, main.Scale(187));

  // The tree: A with B under it (expanded), then "C & D"; A selected.
  HWND tree = main.TV_Docs.Hwnd();
  // Sends the wide message itself, so the text arrives as UTF-16 whichever variant the TreeView
  // macros select.
  auto text = [tree](HTREEITEM item) {
    wchar_t buffer[128] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 128;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return platform::WideToUtf8(buffer);
  };
  HTREEITEM a = TreeView_GetRoot(tree);
  EXPECT_EQ(text(a), "A");
  EXPECT_EQ(text(TreeView_GetChild(tree, a)), "B");
  EXPECT_EQ(text(TreeView_GetNextSibling(tree, a)), "C & D");
  // The first entry is selected, not the default template, which is B.
  EXPECT_EQ(TreeView_GetSelection(tree), a);
  EXPECT_TRUE(TreeView_GetItemState(tree, a, TVIS_EXPANDED) & TVIS_EXPANDED);

  EXPECT_TRUE(Program().Messages().Tray().Added());
  EXPECT_TRUE(Program().Core().HotKeyRegistered());
  EXPECT_TRUE(Program().Core().HotKeyWildRegistered());
  // GlobalFindAtomW only looks an atom up and does not raise its count, so the check leaves
  // nothing behind. The other tests send these atoms as the id of WM_HOTKEY.
  EXPECT_EQ(Program().Hotkeys().HotKeyAtom(), GlobalFindAtomW(L"lumivoHotKey"));
  EXPECT_EQ(Program().Hotkeys().HotKeyWildAtom(), GlobalFindAtomW(L"lumivoHotKeyWild"));
  EXPECT_TRUE(Program().Core().Session().Connected);
  EXPECT_TRUE(dialogs_.shown.empty());
}

// Start-up asks the Index server for the storage masks once: one request with the server up; with it
// down one login attempt (a single connect time-out before the program answers) and one message.
TEST_F(TrayProgramTest, StartUpLoadsTheStorageMasksOnce) {
  Program();
  EXPECT_EQ(port_.CountOf("login"), 1);
  EXPECT_EQ(port_.CountOf("createSord"), 1);
  EXPECT_TRUE(dialogs_.shown.empty());

  // Program() builds a new program only when this pointer is empty. Clearing the calls as well
  // makes the counts below cover the second start alone.
  program_object_.reset();
  port_.calls.clear();
  port_.onLogin = [](const std::string&, const std::string&) -> ix::LoginResult {
    throw ix::IxError("Der Indexserver antwortet nicht");
  };
  Program();
  EXPECT_EQ(port_.CountOf("login"), 1);
  // Without a login the masks are not asked for at all.
  EXPECT_EQ(port_.CountOf("createSord"), 0);
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"Der Indexserver antwortet nicht"});
  EXPECT_FALSE(Program().Core().Session().Connected);
}

// The message of a failed login at start-up runs its own message loop, and the hotkeys are registered by
// then: a press already finds the search dialog, and later presses search too.
TEST_F(TrayProgramTest, AHotkeyPressedWhileAStartUpBoxIsOpenSearches) {
  port_.onLogin = [](const std::string&, const std::string&) -> ix::LoginResult {
    throw ix::IxError("Der Indexserver antwortet nicht");
  };
  const auto pressHotkey = [this] {
    // In the hook this runs while Program() is still inside Start(). It is sent, so the search has
    // been recorded before the box returns.
    SendMessageW(Main(), WM_HOTKEY, Program().Hotkeys().HotKeyAtom(), MAKELPARAM(MOD_CONTROL, 'Q'));
  };
  boxes_.whileOpen = pressHotkey;
  Program();
  // Cleared so that a later box does not press the hotkey again.
  boxes_.whileOpen = nullptr;
  ASSERT_EQ(dialogs_.shown.size(), 1u) << "the login failure";
  const std::string searched = "marked " + conf_.Path("A.B.xml") + " markiert";
  EXPECT_EQ(recorded_.openings, std::vector<std::string>{searched});

  Program().Core().SearchDialogClosed();  // the search ends
  pressHotkey();
  EXPECT_EQ(recorded_.openings, (std::vector<std::string>{searched, searched}));
}

TEST_F(TrayProgramTest, WmHotkeyCapturesAndSearchesWithTheDefaultTemplate) {
  const std::string file = conf_.Path("A.B.xml");
  // Posted, as the system delivers it, so it is handled only once PumpUntil runs the queue.
  PostMessageW(Main(), WM_HOTKEY, Program().Hotkeys().HotKeyAtom(), MAKELPARAM(MOD_CONTROL, 'Q'));
  ASSERT_TRUE(win32test::PumpUntil([this] { return !recorded_.openings.empty(); }));
  EXPECT_EQ(recorded_.openings, std::vector<std::string>{"marked " + file + " markiert"});
  EXPECT_FALSE(Program().Core().MarkedSearchFree);

  Program().Core().SearchDialogClosed();
  PostMessageW(Main(), WM_HOTKEY, Program().Hotkeys().HotKeyWildAtom(), MAKELPARAM(MOD_CONTROL, 'J'));
  // Global string atoms start at 0xC000, so 0x1234 can equal neither hotkey's id.
  PostMessageW(Main(), WM_HOTKEY, 0x1234, 0);  // no hotkey of ours
  ASSERT_TRUE(win32test::PumpUntil([this] { return recorded_.openings.size() >= 2; }));
  wingui::PumpPendingMessages();  // and what came after it
  EXPECT_EQ(recorded_.openings.back(), "marked " + file + " markiert*");
  EXPECT_EQ(recorded_.openings.size(), 2u);
  // One capture for each of the two hotkeys; the unknown id caused none.
  EXPECT_EQ(capture_.copies, 2);
}

TEST_F(TrayProgramTest, ALeftClickOpensTheSearchDialogForTheDefaultTemplate) {
  Tray(WM_LBUTTONUP);  // released without having been pressed on the icon: no click
  EXPECT_TRUE(recorded_.openings.empty());
  Tray(WM_LBUTTONDOWN);
  Tray(WM_LBUTTONUP);
  // A single entry: the earlier release added nothing, and press and release together open the
  // dialog once.
  EXPECT_EQ(recorded_.openings, std::vector<std::string>{"show " + conf_.Path("A.B.xml")});
  EXPECT_FALSE(Program().Core().SearchDialogFree);
}

TEST_F(TrayProgramTest, AShiftClickOffersEveryTemplateAndOpensTheChosenOnesFile) {
  Program();
  SetShift(true);
  std::vector<std::string> entries;
  // Position 1 is the second entry, B, whose file is A.B.xml.
  ChooseFromNextMenu(1, entries);
  Tray(WM_LBUTTONDOWN);
  Tray(WM_LBUTTONUP);
  // The key state belongs to the thread, which also runs the tests that follow.
  SetShift(false);
  // A menu takes a single ampersand as the mark of a shortcut letter, so its raw text needs two to
  // display one. The tree holds the same name with one.
  EXPECT_EQ(entries, (std::vector<std::string>{"A", "B", "C && D"})) << "\"&\" is shown as typed";
  EXPECT_EQ(recorded_.openings, std::vector<std::string>{"show " + conf_.Path("A.B.xml")});
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(TrayProgramTest, KonfigurationShowsTheWindowAndMinimiseAndCloseHideIt) {
  Program();
  std::vector<std::string> entries;
  ChooseFromNextMenu(0, entries);
  Tray(WM_RBUTTONUP);
  // A menu choice can arrive as a posted command after the tray call has returned, hence the
  // pumping.
  ASSERT_TRUE(win32test::PumpUntil([this] { return IsWindowVisible(Main()) != FALSE; }));
  EXPECT_EQ(entries, (std::vector<std::string>{"Konfiguration", "", "Ende"}));
  EXPECT_TRUE(IsWindowVisible(Main()));
  EXPECT_TRUE(Program().Core().WindowShownOnce);

  // Windows uses the low four bits of the WM_SYSCOMMAND value itself, so they have to be masked
  // off before comparing: SC_CLOSE with 0x0002 is 0xF062, and 0xF062 & 0xFFF0 gives 0xF060,
  // SC_CLOSE again.
  for (WPARAM command : {SC_MINIMIZE, SC_CLOSE, SC_CLOSE | 0x0002}) {
    Program().Main().ShowConfiguration();
    ASSERT_TRUE(IsWindowVisible(Main()));
    SendMessageW(Main(), WM_SYSCOMMAND, command, 0);
    EXPECT_FALSE(IsWindowVisible(Main())) << command;
    // Hiding must neither destroy the window nor leave it minimised.
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_FALSE(IsIconic(Main()));
  }
  EXPECT_TRUE(Program().Messages().Tray().Added());
}

TEST_F(TrayProgramTest, AWrongPasswordKeepsTheWindowHidden) {
  adminPassword_ = "Geheim1";
  // Runs a second time, before the program is made, to write the settings again with the password.
  SetUp();
  // The first answer differs only in its first letter, which shows that case counts.
  dialogs_.passwords = {std::string("geheim1"), std::string("Geheim1")};
  SendMessageW(Main(), WM_COMMAND, app::ProgramMessages::Konfiguration, 0);
  EXPECT_FALSE(IsWindowVisible(Main()));
  // The prompt is recorded as well as the error box, which is why the error is entry 1.
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, "Falsches Passwort!");
  EXPECT_EQ(dialogs_.shown[1].caption, "Fehler");
  // The second answer is accepted: one wrong attempt does not block the next.
  SendMessageW(Main(), WM_COMMAND, app::ProgramMessages::Konfiguration, 0);
  EXPECT_TRUE(IsWindowVisible(Main()));
}

TEST_F(TrayProgramTest, InfoShowsTheAboutBox) {
  SendMessageW(Main(), WM_COMMAND, MainWindow::MI_Info, 0);
  EXPECT_EQ(recorded_.aboutBoxes, 1);
}

// When Explorer restarts, the new taskbar has lost every icon and broadcasts "TaskbarCreated": the
// program adds its icon again. The shell itself says whether it holds the icon.
TEST_F(TrayProgramTest, TheIconComesBackWhenTheTaskbarIsRecreated) {
  Program();
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof(icon);
  icon.hWnd = Main();
  icon.uID = app::TrayIcon::kId;
  // NIM_MODIFY fails for an icon the shell does not hold, which makes it usable as a question. It
  // changes only the tip, on a copy of the identifying data.
  const auto shellHasIcon = [&icon] {
    NOTIFYICONDATAW probe = icon;
    probe.uFlags = NIF_TIP;
    lstrcpynW(probe.szTip, L"Vistrel", static_cast<int>(std::size(probe.szTip)));
    return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
  };
  ASSERT_TRUE(shellHasIcon());
  // The icon is removed by window and id without telling the program, whose own state still says
  // it was added.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon)) << "the restarted shell has lost the icon";
  ASSERT_FALSE(shellHasIcon());

  DWORD_PTR ignored = 0;
  // The broadcast reaches hidden top-level windows too. The time-out and SMTO_ABORTIFHUNG keep
  // another program's hung window from blocking the test.
  SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                      &ignored);
  EXPECT_TRUE(shellHasIcon());
}

TEST_F(TrayProgramTest, EndeEndsTheProgramAndReleasesTheHotkeys) {
  Program();
  std::vector<std::string> entries;
  // Kept from before the end, so that the wait below asks about the window that existed then.
  const HWND main = Main();
  ChooseFromNextMenu(1, entries);
  Tray(WM_RBUTTONUP);
  ASSERT_TRUE(win32test::PumpUntil([main] { return !IsWindow(main); }));
  EXPECT_FALSE(IsWindow(Program().Main().Hwnd()));
  EXPECT_FALSE(Program().Core().HotKeyRegistered());
  // The combination is free again.
  wingui::Window other;
  ASSERT_TRUE(other.Create({.className = L"VistrelHotkeyProbe", .title = "probe"}));
  // Registering fails while another window holds the combination, so success shows that the
  // program gave it up. The test returns it at once for the programs of later tests.
  EXPECT_TRUE(RegisterHotKey(other.Hwnd(), 1, MOD_CONTROL, 'Q'));
  UnregisterHotKey(other.Hwnd(), 1);
}

// Windows' Restart Manager (an installer replacing the program's file) and the end of a session ask the
// program's top-level windows to end with WM_QUERYENDSESSION and WM_ENDSESSION: it agrees and ends as
// "Ende" does; a session end that was called off leaves it running.
TEST_F(TrayProgramTest, TheProgramEndsWhenTheSessionOrAnInstallerEndsIt) {
  Program();
  const HWND main = Main();
  EXPECT_EQ(SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
  // FALSE in wParam means that the session end was called off, although the query before it was
  // agreed to.
  SendMessageW(main, WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP);
  EXPECT_TRUE(IsWindow(main)) << "a called-off end leaves the program running";
  EXPECT_TRUE(Program().Core().HotKeyRegistered());
  SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  // The window may go only after WM_ENDSESSION has returned, so the test pumps until it is gone.
  ASSERT_TRUE(win32test::PumpUntil([main] { return !IsWindow(main); }));
  EXPECT_FALSE(Program().Core().HotKeyRegistered());
  wingui::Window other;
  ASSERT_TRUE(other.Create({.className = L"VistrelHotkeyProbe", .title = "probe"}));
  EXPECT_TRUE(RegisterHotKey(other.Hwnd(), 1, MOD_CONTROL, 'Q'));
  UnregisterHotKey(other.Hwnd(), 1);
}

}  // namespace
