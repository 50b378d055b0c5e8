// The settings page's handlers and "Einstellungen speichern", with the files on disk checked afterwards.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>

#include <csignal>
#endif

#include <filesystem>

#include "config/settings.h"
#include "platform/files.h"
#include "config_window_fixture.h"

namespace configtest {
namespace {

class SettingsPageTest : public ConfigWindowTest {
 protected:
  // The settings held in memory by the core, not those on disk. Usable only after Start().
  config::TGlobalSettings& Settings() { return *core->Settings(); }
};

// While it lives, writing `file` fails half-way, for any account (also one that may write into read-only
// folders). POSIX: files may not grow beyond a few bytes, so every write stops with EFBIG. Windows: another
// program holds the file open without letting it be replaced.
class WritesFail {
 public:
  explicit WritesFail(const std::string& file) {
#ifdef _WIN32
    // Sharing for deletion is not granted, so the file cannot be replaced or removed while the
    // handle is open. Reading and writing stay possible. The file has to exist already.
    held_ = CreateFileW(platform::PathFromUtf8(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held_, INVALID_HANDLE_VALUE) << file;
#else
    (void)file;
    // The limit belongs to the process and not to one file, so every file written while the object
    // lives is affected.
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // code under test can handle. It has to be ignored before the limit drops.
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    small.rlim_cur = 16;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
#endif
  }
  ~WritesFail() {
#ifdef _WIN32
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
#else
    // The limit goes back first, so that no write can meet the default signal action while the
    // limit is still low.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
#endif
  }
  // A copy would close the handle or restore the limit a second time.
  WritesFail(const WritesFail&) = delete;
  WritesFail& operator=(const WritesFail&) = delete;

 private:
#ifdef _WIN32
  HANDLE held_ = INVALID_HANDLE_VALUE;
#else
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
#endif
};

TEST_F(SettingsPageTest, LoadShowsTheSettingsAndTheHotkeysState) {
  {
    // Written before Start(), because the core and the page take their values from this file.
    config::TGlobalSettings s(config.Path("lumivoGlobal.xml"));
    s.SetIXUser("ixuser");
    s.SetIXWSDLLocation("http://127.0.0.1:1/ix");
    s.SetMaxFindDoc(250);
    s.SetHotKeyActive(true);
    s.SetHotKeyValue("K");
    s.SetHotKeyActiveWild(true);
    s.SetHotKeyValueWild(u'Q');
    s.SetHotKeyWildcard("*");
    s.SetHotKeySetWild(2);
    std::string error;
    ASSERT_TRUE(s.Save(error)) << error;
  }
  // Also set before Start(), which already tries to register the active hotkeys.
  hotkeys.takenByOthers = "Q";
  Start();
  const app::SettingsView& v = page->view;
  EXPECT_EQ(v.configDir, config.Dir());
  EXPECT_EQ(v.ixUser, "ixuser");
  EXPECT_EQ(v.ixWsdlLocation, "http://127.0.0.1:1/ix");
  EXPECT_EQ(v.maxDoc, 250);
  EXPECT_TRUE(v.hotKeyActive);
  // The letter boxes count from A, so K is entry 10 and Q is entry 16.
  EXPECT_EQ(v.hotKeyLetter, 'K' - 'A');
  EXPECT_TRUE(v.hotKeyRegistered);
  EXPECT_TRUE(v.hotKeyWildActive);
  EXPECT_EQ(v.hotKeyWildLetter, 'Q' - 'A');
  EXPECT_FALSE(v.hotKeyWildRegistered);  // another program has Ctrl+Q
  EXPECT_EQ(v.wildcard, "*");
  EXPECT_EQ(v.insertPosition, 2);
}

// The current password is what the settings hold beforehand. The next three values go into the
// page's edits, and the expected password is what the settings hold in memory afterwards.
struct PasswordCase {
  const char* label;
  const char* current;
  const char* newPassword;
  const char* repeat;
  const char* old;
  const char* expectedMessage;
  app::BoxType expectedType;
  const char* expectedPassword;
};

// Either error leaves the stored password alone: with "alt" stored and "falsch" typed as the old
// one, "alt" remains. The repetition is compared with regard to case, so "Neu" does not match
// "neu".
TEST_F(SettingsPageTest, PasswordChange) {
  const PasswordCase cases[] = {
      {"repetition differs", "alt", "neu", "Neu", "alt", app::kPasswordMismatchMessage, app::BoxType::Error, "alt"},
      {"old password wrong", "alt", "neu", "neu", "falsch", app::kOldPasswordWrongMessage, app::BoxType::Error, "alt"},
      {"changed", "alt", "neu", "neu", "alt", app::kPasswordChangedMessage, app::BoxType::Information, "neu"},
      {"first password", "", "neu", "neu", "", app::kPasswordChangedMessage, app::BoxType::Information, "neu"},
      {"protection removed", "alt", "", "", "alt", app::kPasswordChangedMessage, app::BoxType::Information, ""},
  };
  Start();
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Set directly for each case, so that no case depends on the password the one before it left
    // behind.
    Settings().SetAdminPasswort(c.current);
    dialogs.shown.clear();
    page->view.newPassword = c.newPassword;
    page->view.repeatPassword = c.repeat;
    page->view.oldPassword = c.old;
    page->B_PasswortAendernClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, c.expectedMessage);
    EXPECT_EQ(dialogs.shown[0].type, c.expectedType);
    EXPECT_EQ(Settings().GetAdminPasswort(), c.expectedPassword);
    EXPECT_EQ(page->view.newPassword, c.newPassword);  // the edits are not cleared
  }
  // Only "Einstellungen speichern" writes it.
  EXPECT_FALSE(config.Exists("lumivoGlobal.xml"));
}

// Leading blanks and a sign are accepted. Text that is not entirely a number, or too large for an
// int such as 99999999999, gives 1. A negative number is not raised to 1: "-3" is stored as -3.
TEST_F(SettingsPageTest, MaximumNumberOfHitsTakesTheSpinEditsText) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"5", 5},   {"10000", 10000}, {"  42", 42}, {"", 1},           {"abc", 1},
               {"12x", 1}, {"-3", -3},       {"+7", 7},    {"99999999999", 1}};
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    page->SEdit_MaxDocChange(c.text);
    EXPECT_EQ(Settings().GetMaxFindDoc(), c.expected);
  }
}

TEST_F(SettingsPageTest, ConnectWithValidValuesRefillsTheMaskBox) {
  Start();
  // An old entry, selected, so that the refill can be told from a box left alone: the entry has to
  // go and the selection has to become -1.
  editor->view.maskNames = {"alt"};
  editor->view.maskIndex = 0;
  page->view.ixUser = "ixuser";
  page->view.ixPasswort = "geheim";
  page->view.ixWsdlLocation = "http://127.0.0.1:1/ix";
  page->B_IXConnectionClick();
  EXPECT_TRUE(page->view.connected);
  EXPECT_EQ(editor->view.maskNames, (std::vector<std::string>{"Akte", "Rechnung"}));
  EXPECT_EQ(editor->view.maskIndex, -1);
  EXPECT_EQ(Settings().GetIXUser(), "ixuser");
  EXPECT_EQ(Settings().GetIXPasswort(), "geheim");
  EXPECT_EQ(Settings().GetIXWSDLLocation(), "http://127.0.0.1:1/ix");
  EXPECT_TRUE(dialogs.shown.empty());
  // Connecting changes the settings in memory only; the file waits for the save.
  EXPECT_FALSE(config.Exists("lumivoGlobal.xml"));
}

TEST_F(SettingsPageTest, ConnectWithAWrongPasswordShowsOnlyThePictureAndKeepsThePassword) {
  Start();
  editor->view.maskNames = {"alt"};
  // Counted as a difference, so that logins made during Start() do not matter.
  const int loginsBefore = port.CountOf("login");
  page->view.ixUser = "ixuser";
  page->view.ixPasswort = "falsch";
  page->B_IXConnectionClick();
  EXPECT_FALSE(page->view.connected);
  // One click with a rejected password costs two login requests.
  EXPECT_EQ(port.CountOf("login") - loginsBefore, 2);
  EXPECT_EQ(editor->view.maskNames, std::vector<std::string>{"alt"});
  // The rejected password is kept in the settings all the same.
  EXPECT_EQ(Settings().GetIXPasswort(), "falsch");
  EXPECT_TRUE(dialogs.shown.empty());
}

// A running search holds the session: "Connect..." and the mask list leave it alone; Connect works again
// once the search is over.
TEST_F(SettingsPageTest, ConnectIsRefusedWhileASearchHoldsTheSession) {
  Start();
  WriteTemplate("Suche", kRechnungId, true, {0});
  testing_support::Gate server;
  port.onFindFirstSords = [&server] { server.Pass(); };
  // The template was written after Start(), so it is read from its file here and not looked up in
  // the core's tree.
  auto searched = std::make_shared<config::TClassification>(config.Path("Suche.xml"));
  ASSERT_TRUE(core->SearchText(searched, "x", nullptr));
  ASSERT_TRUE(server.WaitUntilReached());
  editor->view.maskNames = {"alt"};
  page->view.ixUser = "ixuser";
  page->view.ixPasswort = "geheim";
  page->view.ixWsdlLocation = "http://127.0.0.1:1/ix";
  // Taken once the run stands at the gate, so the run itself adds no more calls to the number.
  const size_t callsBefore = port.calls.size();
  page->B_IXConnectionClick();
  editor->FillMaskNames();
  EXPECT_EQ(port.calls.size(), callsBefore) << "no request beside the run's";
  // The refused connect did not empty the box, and FillMaskNames() added the names to the old
  // entry without asking the server.
  EXPECT_EQ(editor->view.maskNames, (std::vector<std::string>{"alt", "Akte", "Rechnung"}));

  server.Open();
  ASSERT_TRUE(wakeUps.WaitForNext());
  core->SearchHandBack();
  // The same click now empties and refills the box, and the old entry is gone.
  page->B_IXConnectionClick();
  EXPECT_TRUE(page->view.connected);
  EXPECT_EQ(editor->view.maskNames, (std::vector<std::string>{"Akte", "Rechnung"}));
}

TEST_F(SettingsPageTest, SaveWritesTheSettingsAndEveryTemplate) {
  WriteTemplate("A");
  WriteTemplate("A.B");
  Start();
  editor->view.name = "N";
  // The new template becomes the selected one, so the check mark and the default flag set next
  // belong to it.
  editor->NewTemplate();
  editor->CListBox_MaskeClickCheck(0, true);
  editor->B_SetDefaultClick();
  page->SEdit_MaxDocChange("77");
  page->MI_SaveClick();
  EXPECT_TRUE(dialogs.shown.empty());
  // Read back through a new object, so that the check is on the file and not on the settings in
  // memory.
  EXPECT_EQ(config::TGlobalSettings(config.Path("lumivoGlobal.xml")).GetMaxFindDoc(), 77);
  config::TClassification saved(config.Path("N.xml"));
  EXPECT_TRUE(saved.IsDefault());
  ASSERT_NE(saved.GetMask()->GetLine(0), nullptr);
  EXPECT_TRUE(saved.GetMask()->GetLine(0)->GetShowInMask());
}

// The answers are queued for the boxes the save shows. The flag tells whether template C, the last
// to be saved, reaches the disk.
struct SaveFailureCase {
  const char* label;
  std::vector<app::BoxAnswer> answers;
  bool lastTemplateSaved;
};

// The settings file is saved first, then A, B and C. After OK, A's failure brings no second box,
// and B and C are still written. After Cancel nothing more is written, so C's file keeps its old
// content.
TEST_F(SettingsPageTest, OnlyTheFirstSaveFailureIsReportedAndCancelStops) {
  const SaveFailureCase cases[] = {
      {"OK goes on without further boxes", {app::BoxAnswer::Ok}, true},
      {"Cancel stops", {app::BoxAnswer::Cancel}, false},
  };
  for (const SaveFailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempFolder dir;
    // Points the program at this case's own folder in place of the fixture's. It has to happen
    // before Start(), which reads the pointer file.
    config::saveConfigPath(program.Dir(), dir.Dir());
    for (const char* name : {"A", "B", "C"}) {
      config::TClassification t(dir.Path(std::string(name) + ".xml"));
      std::string error;
      ASSERT_TRUE(t.Save(error));
    }
    Start();
    Settings().SetMaxFindDoc(5);
    // The mark by which the file tells afterwards whether C was saved: the flag is set in memory
    // only.
    Node("C")->Template().SetDefault(true);
    // Folders in the way of the settings file and of A's file: both saves fail.
    dir.MakeDir("lumivoGlobal.xml");
    // The file has to go before a folder can take its name.
    std::filesystem::remove(platform::PathFromUtf8(dir.Path("A.xml")));
    dir.MakeDir("A.xml");
    const std::string cBefore = dir.Read("C.xml");
    dialogs.shown.clear();
    dialogs.answers.assign(c.answers.begin(), c.answers.end());
    page->MI_SaveClick();
    // What was not saved is left as it was.
    if (!c.lastTemplateSaved) {
      EXPECT_EQ(dir.Read("C.xml"), cBefore);
    }
    EXPECT_TRUE(dir.Exists("B.xml"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind(app::kSaveFailedPrefix, 0), 0u);
    EXPECT_EQ(dialogs.shown[0].type, app::BoxType::Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, app::BoxButtons::OkCancel);
    // C's file is default only if the save got as far as C.
    EXPECT_EQ(config::TClassification(dir.Path("C.xml")).IsDefault(), c.lastTemplateSaved);
  }
}

TEST_F(SettingsPageTest, AFailedSaveKeepsTheOldFiles) {
  WriteTemplate("A", kAkteId, true);
  Start();
  const std::string before = config.Read("A.xml");
  // Makes the template differ from its file, so a save that went through would be noticed.
  Node("A")->Template().SetDefault(false);
  {
    const WritesFail fault(config.Path("A.xml"));
    page->MI_SaveClick();
  }
  // On POSIX the settings file fails as well as A, on Windows only A does. One box is right for
  // both, because only the first failure is reported.
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(config.Read("A.xml"), before);
}

TEST_F(SettingsPageTest, HotkeyBoxesRegisterAndRelease) {
  Start();
  page->CB_HKActiveClick(true);
  EXPECT_TRUE(page->view.hotKeyRegistered);
  // No letter has been chosen yet, so D is the one the settings start with.
  EXPECT_EQ(hotkeys.registered.at(app::HotkeyId::Plain), 'D');
  // The box passes an index counted from A, here 10. The new letter takes the place of D under the
  // same hotkey.
  page->CB_HK_ABCChange('K' - 'A');
  EXPECT_EQ(hotkeys.registered.at(app::HotkeyId::Plain), 'K');
  EXPECT_EQ(Settings().GetHotKeyValue(), "K");
  // From here on L cannot be registered, which separates the setting, kept as chosen, from the
  // registration, shown as failed.
  hotkeys.takenByOthers = "L";
  page->CB_HK_ABCChange('L' - 'A');
  EXPECT_FALSE(page->view.hotKeyRegistered);
  EXPECT_EQ(Settings().GetHotKeyValue(), "L");  // stored all the same
  page->CB_HKActiveClick(false);
  EXPECT_EQ(hotkeys.registered.count(app::HotkeyId::Plain), 0u);
  EXPECT_FALSE(Settings().GetHotKeyActive());
  page->CB_HK_SMMTClick(true);
  EXPECT_TRUE(Settings().GetHotKeySMMT());
}

TEST_F(SettingsPageTest, TheClipboardOptionIsShownSetAndSaved) {
  Start();
  EXPECT_FALSE(page->view.restoreClipboard);
  page->CB_RestoreClipboardClick(true);
  EXPECT_TRUE(page->view.restoreClipboard);
  EXPECT_TRUE(Settings().GetRestoreClipboard());
  EXPECT_TRUE(hotkeys.registered.empty()) << "no hotkey is registered again";
  page->MI_SaveClick();
  EXPECT_TRUE(config::TGlobalSettings(config.Path("lumivoGlobal.xml")).GetRestoreClipboard());
  // Spoils the view on purpose, so that Load() has to bring the value back from the settings.
  page->view.restoreClipboard = false;
  page->Load();
  EXPECT_TRUE(page->view.restoreClipboard);
}

// The cases build on each other. "g" becomes G, and what follows is refused and leaves that G in
// place: a digit, no text, two letters, and a letter outside A to Z. The order of the rows
// therefore matters.
TEST_F(SettingsPageTest, WildcardLetterBoxTakesOnlyALetter) {
  const struct {
    const char* typed;
    char expectedLetter;
  } cases[] = {{"F", 'F'}, {"g", 'G'}, {"7", 'G'}, {"", 'G'}, {"AB", 'G'}, {"Ä", 'G'}};
  Start();
  page->CB_HKActiveWildClick(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    page->CB_HK_ABCWildChange(c.typed);
    EXPECT_EQ(page->view.hotKeyWildLetter, c.expectedLetter - 'A');
    // The refused inputs must not release the hotkey either: at() throws if the entry is missing.
    EXPECT_EQ(hotkeys.registered.at(app::HotkeyId::Wild), c.expectedLetter);
    EXPECT_TRUE(page->view.hotKeyWildRegistered);
    EXPECT_EQ(Settings().GetHotKeyValueWild(), static_cast<char16_t>(c.expectedLetter));
  }
  page->LEdit_HotKeyWildZeichenChange("%");
  page->RGroup_HotKeyWildClick(0);
  EXPECT_EQ(Settings().GetHotKeyWildcard(), "%");
  EXPECT_EQ(Settings().GetHotKeySetWild(), 0);
}

TEST_F(SettingsPageTest, DirectoryButton) {
  testing_support::TempFolder other;
  Start();
  page->B_ConfigDirClick();  // before the window was shown: nothing
  EXPECT_TRUE(dialogs.shown.empty());
  core->FormShow();
  // The folder the dialog will return; an empty optional stands for a cancelled dialog.
  dialogs.folders = {other.Dir()};
  page->B_ConfigDirClick();
  EXPECT_EQ(page->view.configDir, other.Dir());
  EXPECT_EQ(core->ConfigDir(), other.Dir());
  // The choice is written to the pointer file at once, without a save. The path is brought to the
  // form with a closing delimiter that Dir() uses.
  EXPECT_EQ(platform::WithTrailingDelimiter(config::readConfigPath(program.Dir())), other.Dir());
  // Cancelled: the directory of the pointer file again.
  dialogs.folders = {std::nullopt};
  page->B_ConfigDirClick();
  EXPECT_EQ(core->ConfigDir(), other.Dir());
  // Cancelled with a pointer file that names nothing: the directory in use stays.
  config::saveConfigPath(program.Dir(), config.Path("fehlt"));
  dialogs.folders = {std::nullopt};
  page->B_ConfigDirClick();
  EXPECT_EQ(core->ConfigDir(), other.Dir());
  EXPECT_EQ(page->view.configDir, other.Dir());
}

// An installation's ConfigDir in the registry, no pointer file: the dialog opens on the directory in use,
// a cancelled dialog keeps it, and a chosen folder goes to the pointer file.
TEST_F(SettingsPageTest, DirectoryButtonWithTheDirectoryFromTheRegistry) {
  testing_support::TempFolder other;
  // The fixture's constructor has written a pointer file, and it has to go for the directory to
  // come from the registry.
  std::filesystem::remove(platform::PathFromUtf8(program.Path(config::kPointerFileName)));
  // Set before Start(), which looks for the configuration directory.
  registry.Set(platform::RegistryRoot::CurrentUser, "Software\\Vistrel", "ConfigDir", config.Dir());
  Start();
  core->FormShow();
  dialogs.folders = {std::nullopt};
  page->B_ConfigDirClick();
  // The folder dialog is recorded among the boxes, together with the directory it opened on.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(platform::WithTrailingDelimiter(dialogs.shown[0].directory), config.Dir());
  EXPECT_EQ(page->view.configDir, config.Dir());
  // Cancelling may not create a pointer file, so the registry entry stays in charge.
  EXPECT_FALSE(program.Exists(config::kPointerFileName));
  dialogs.folders = {other.Dir()};
  page->B_ConfigDirClick();
  EXPECT_EQ(page->view.configDir, other.Dir());
  // The chosen folder is found through a new pointer file, as without a registry entry.
  EXPECT_EQ(platform::WithTrailingDelimiter(config::readConfigPath(program.Dir())), other.Dir());
}

}  // namespace
}  // namespace configtest
