/*
 * Drives app::AppCore from start-up to the end of a search, with a fake behind each of its seams
 * and real configuration files in temporary folders. The files and the pointer to them must be
 * written before Start, which reads them; after that a test presses hotkeys, clicks the tray or
 * starts a search and compares what the fakes recorded. The test's own thread plays the window
 * thread. A search runs on a worker, which signals wakeUps_ at its end, and its result reaches the
 * user when HandBack calls SearchHandBack. Loops over cases drop the core first, so that each case
 * starts a new one from its own files.
 */
#include "app/app_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/search_dialog_services.h"
#include "app_fakes.h"
#include "config/config_path.h"
#include "config/settings.h"
#include "fake_index_server.h"
#include "gate.h"
#include "manual_clock.h"
#include "recording_dialogs.h"
#include "screens/search_dialog_core.h"
#include "search_template.h"
#include "source_file.h"
#include "table_registry.h"
#include "temp_folder.h"

namespace {

using app::BoxType;
using app::HotkeyId;
using testing_support::ShownDialog;
using testing_support::TempFolder;

class AppCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_.maskNames = {{3, "Rechnungen"}, {4, "Verträge"}};
    port_.masks["Rechnungen"] = {{"Kunde", "KD"}, {"Ort", "ORT"}, {"Nummer", "NR"}};
    port_.users["anna"] = ix::UserInfo{5, {}};
    port_.documentMaskLines = {{"Kunde", "KD"}};
    MoveClockWhenSleeping();
  }

  // ManualClock stands still by itself, so a wait measured on it would see no time pass unless
  // each sleep moves it on. The hook is part of capture_: a test that assigns a new
  // ScriptedCapture loses it and has to call this again if its case can wait.
  void MoveClockWhenSleeping() {
    capture_.onSleep = [this](std::chrono::milliseconds d) { clock_.Advance(d); };
  }

  // Builds the core at the first call, not in SetUp, so a test can prepare files, registry and
  // port beforehand. After core_.reset() the next call builds a new one. The seams refer to the
  // fixture's members, so a fake that is assigned anew is still the one the core talks to.
  app::AppCore& Core() {
    if (!core_)
      core_ = std::make_unique<app::AppCore>(app::AppSeams{
          .dialogs = dialogs_,
          .screens = screens_,
          .hotkeys = hotkeys_,
          .capture = capture_,
          .shell = shell_,
          .registry = registry_,
          .clock = clock_,
          .makePortClient = [this] { return std::make_unique<searchtest::FakePortClient>(port_); },
          .accountName = [] { return std::string("anna"); },
          .programDir = program_.Dir(),
          .resultsFolder = [this] { return user_.Dir() + "vistrel" + platform::kPathDelimiter; },
          .wakeWindowThread = [this] { wakeUps_.Wake(); },
          .searchRunningChanged = [this](bool running) { runningChanges_.push_back(running); },
      });
    return *core_;
  }

  // The window thread once the search worker has woken it: the run's end is handed back and shown.
  void HandBack() {
    // The wait ends with the worker's signal or, if none comes, with a failure. A failed ASSERT
    // leaves just this helper, not the test that called it. SearchHandBack then runs on the test's
    // thread, in the window thread's place.
    ASSERT_TRUE(wakeUps_.WaitForNext()) << "the search never ended";
    Core().SearchHandBack();
  }

  // A marked-text search without window, to its end.
  search::SearchRunResult SearchToEnd(std::shared_ptr<config::TClassification> t, const std::string& text) {
    search::SearchRunResult result;
    // EXPECT instead of ASSERT, since ASSERT needs a function that returns void. The callback
    // writes into the local result, so HandBack has to come before the return.
    EXPECT_TRUE(Core().SearchText(std::move(t), text, nullptr,
                                  [&result](const search::SearchRunResult& run, std::exception_ptr) { result = run; }));
    HandBack();
    return result;
  }
  std::shared_ptr<config::TClassification> DefaultTemplate() {
    // Shares ownership with the node in the template list, so a run can go on holding the template
    // after the node is gone. Needs a started core with a default template.
    return Core().Templates().DefaultTemplate()->SharedTemplate();
  }

  // Saves settings whose login the fake port accepts. The edit runs after these values and before
  // the save, so it can override each of them and its changes reach the file that Start reads.
  void WriteSettings(const std::function<void(config::TGlobalSettings&)>& edit = {}) {
    config::TGlobalSettings settings(conf_.Path(config::kGlobalSettingsFileName));
    settings.SetIXUser("ixuser");
    settings.SetIXPasswort("geheim");
    settings.SetIXWSDLLocation("http://127.0.0.1:1/");
    if (edit) edit(settings);
    std::string error;
    ASSERT_TRUE(settings.Save(error)) << error;
  }

  // A template file whose lines 0 and 2 are shown in the dialog.
  void WriteTemplate(const std::string& fileName, bool isDefault, int maskId = 3) {
    // The name becomes the file name with ".xml" added, and a dot in it makes a level of the
    // template tree: "A.B" is shown as "B". Saving under a name already used replaces that
    // template, which the loops over cases rely on.
    auto t = searchtest::MakeTemplate(conf_.Dir(), fileName, maskId, {{0, true}, {1, false}, {2, true}});
    t->SetDefault(isDefault);
    std::string error;
    ASSERT_TRUE(t->Save(error)) << error;
  }

  // A configuration with the settings, a default template "Rechnungen" and "Kunden", started.
  void StartConfigured(const std::function<void(config::TGlobalSettings&)>& edit = {}) {
    // Settings, templates and pointer file come first, because Start looks for them. With two
    // templates the tree order is Kunden, then Rechnungen; tests that choose a menu entry by index
    // depend on it.
    WriteSettings(edit);
    WriteTemplate("Kunden", false);
    WriteTemplate("Rechnungen", true);
    ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
    ASSERT_TRUE(Core().Start());
    // Start has already released or registered hotkeys by its settings. Clearing the record lets a
    // test compare just the calls it causes itself.
    hotkeys_.calls.clear();
  }

  void AddHit(int id, const std::string& url) {
    // The 5 in the access entry is the id that SetUp gives to "anna", the account name the core is
    // told. The id also keys the address under which the document is opened.
    port_.objects.push_back(searchtest::Object(id, {{searchtest::kLurRead, 5, searchtest::kTypeUser}}));
    port_.documentUrls[id] = url;
  }

  // Holds the pointer file and the ini file; conf_ is the folder the pointer leads to, with
  // settings, templates and style sheet.
  TempFolder program_;
  TempFolder conf_;
  TempFolder user_;  // holds the searching user's folder for the results page
  testing_support::RecordingDialogs dialogs_;
  apptest::RecordingScreens screens_;
  apptest::RecordingHotkeys hotkeys_;
  apptest::ScriptedCapture capture_;
  apptest::RecordingShell shell_;
  testing_support::TableRegistry registry_;
  testing_support::ManualClock clock_;
  searchtest::FakePort port_;
  // Signalled from the search's worker thread and waited for by the test's thread in HandBack.
  testing_support::WakeUps wakeUps_;
  std::vector<bool> runningChanges_;
  // Declared last and therefore destroyed first: the core holds references to the members above,
  // and its end cancels and waits for a search that is still running, which may yet call into
  // port_ and wakeUps_.
  std::unique_ptr<app::AppCore> core_;
};

// --- start-up ----------------------------------------------------------------------------------------

TEST_F(AppCoreTest, FirstStartAsksForTheFolderWritesThePointerFileAndLoadsAFreshConfiguration) {
  // The answer has to be scripted before Start, which opens the folder dialog itself. With no
  // pointer file there is no folder to preselect, so the dialog opens on an empty one.
  dialogs_.folders.push_back(conf_.Dir());
  ASSERT_TRUE(Core().Start());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, ShownDialog::Kind::Folder);
  EXPECT_EQ(dialogs_.shown[0].text, "Bitte wählen Sie ein Verzeichnis...");
  EXPECT_EQ(dialogs_.shown[0].directory, "");
  EXPECT_EQ(config::readConfigPath(program_.Dir()), conf_.Dir());
  EXPECT_EQ(Core().ConfigDir(), conf_.Dir());
  ASSERT_NE(Core().Settings(), nullptr);
  EXPECT_TRUE(Core().Templates().Empty());
  EXPECT_FALSE(conf_.Exists(config::kGlobalSettingsFileName)) << "nothing is written at start-up";
}

TEST_F(AppCoreTest, AnInstallationsConfigDirStartsWithoutTheFolderDialogAndWritesNoPointerFile) {
  WriteSettings();
  WriteTemplate("Rechnungen", true);
  // This value lies under LocalMachine, the next test's under CurrentUser, so between them both
  // roots are read. A folder found here makes the pointer file unnecessary, and none is written.
  registry_.Set(platform::RegistryRoot::LocalMachine, "Software\\Vistrel", "ConfigDir", conf_.Dir());
  ASSERT_TRUE(Core().Start());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(Core().ConfigDir(), conf_.Dir());
  EXPECT_EQ(Core().Templates().InTreeOrder().size(), 1u);
  EXPECT_FALSE(program_.Exists(config::kPointerFileName));
}

TEST_F(AppCoreTest, AConfigDirThatNamesNoDirectoryStillAsksAndTheChoiceGoesToThePointerFile) {
  // The folder "weg" is never created, so the registry value leads nowhere. Start then goes on as
  // if there were no value: it asks, and it keeps the choice in the pointer file.
  registry_.Set(platform::RegistryRoot::CurrentUser, "Software\\Vistrel", "ConfigDir", conf_.Dir() + "weg");
  dialogs_.folders.push_back(conf_.Dir());
  ASSERT_TRUE(Core().Start());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, ShownDialog::Kind::Folder);
  EXPECT_EQ(config::readConfigPath(program_.Dir()), conf_.Dir());
}

TEST_F(AppCoreTest, WithoutAUsableFolderTheProgramEndsWithoutAMessage) {
  struct Case {
    const char* what;
    std::string pointer;  // "" for no pointer file
    std::optional<std::string> answer;
  } cases[] = {
      {"no pointer file, dialog cancelled", "", std::nullopt},
      {"pointer to a missing folder, dialog cancelled", "/nicht/da", std::nullopt},
      {"dialog answered with a folder that does not exist", "", std::string("/nicht/da/auch")},
  };
  for (const Case& c : cases) {
    TempFolder program;
    testing_support::RecordingDialogs dialogs;
    // What counts in c.pointer is whether it is empty. The pointer written names "weg" below this
    // case's own new program folder, which is certain not to exist.
    if (!c.pointer.empty()) {
      ASSERT_TRUE(config::saveConfigPath(program.Dir(), program.Dir() + "weg"));
    }
    // One answer per case, nullopt standing for a cancelled dialog. The third case answers with a
    // missing folder; the single box expected below shows that Start gives up then and does not
    // ask a second time.
    dialogs.folders.push_back(c.answer);
    // A core of its own, so that each case has a new program folder and an empty dialog record.
    // The values follow the order of the members of AppSeams; the last two, the wake-up and the
    // running notice, can stay empty because no search is started here.
    app::AppCore core(app::AppSeams{dialogs, screens_, hotkeys_, capture_, shell_, registry_, clock_,
                                    [this] { return std::make_unique<searchtest::FakePortClient>(port_); },
                                    [] { return std::string("anna"); }, program.Dir(), [this] { return user_.Dir(); },
                                    nullptr, nullptr});
    EXPECT_FALSE(core.Start()) << c.what;
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.shown[0].kind, ShownDialog::Kind::Folder) << c.what;
    EXPECT_EQ(dialogs.shown[0].directory, "") << c.what << ": a missing folder is not preselected";
    // The pointer file is left as it was: absent where there was none, and still naming the
    // missing folder where there was one. A folder that cannot be used is not stored either.
    EXPECT_EQ(config::readConfigPath(program.Dir()), c.pointer.empty() ? "" : program.Dir() + "weg") << c.what;
  }
}

TEST_F(AppCoreTest, SettingsThatCannotGiveTheConnectionEndTheStartWithAMessageNamingTheFile) {
  // The password element holds a child element where text belongs, which makes the settings
  // unreadable for the connection although the file is well-formed XML.
  conf_.Write(config::kGlobalSettingsFileName, "<lv_Vistrel><IXPasswort><x/></IXPasswort></lv_Vistrel>");
  ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
  EXPECT_FALSE(Core().Start());
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, ShownDialog::Kind::Plain);
  // rfind with position 0 can match at the start alone, so 0 means the text begins with this
  // sentence. The reason after the colon is left open, as its wording comes from the settings
  // code.
  EXPECT_EQ(
      dialogs_.shown[0].text.rfind(
          "Die Einstellungen in " + conf_.Path(config::kGlobalSettingsFileName) + " können nicht gelesen werden: ", 0),
      0u)
      << dialogs_.shown[0].text;
  EXPECT_TRUE(port_.calls.empty()) << "no login with a half-read connection";
}

TEST_F(AppCoreTest, StartUpLoadsRegistersTheActiveHotkeysAndLogsIn) {
  WriteSettings([](config::TGlobalSettings& s) {
    s.SetHotKeyActive(true);
    s.SetHotKeyValue("K");
    s.SetHotKeyActiveWild(true);
    s.SetHotKeyValueWild(u'W');
  });
  WriteTemplate("Rechnungen", true);
  ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
  ASSERT_TRUE(Core().Start());
  EXPECT_TRUE(dialogs_.shown.empty());
  // Each hotkey is released before it is registered, plain before wildcard. The release comes even
  // at the first start, when nothing is registered yet.
  EXPECT_EQ(hotkeys_.calls,
            (std::vector<std::string>{"release plain", "register plain K", "release wild", "register wild W"}));
  EXPECT_TRUE(Core().HotKeyRegistered());
  EXPECT_TRUE(Core().HotKeyWildRegistered());
  EXPECT_TRUE(Core().Session().Connected);
  EXPECT_EQ(Core().Session().MaskNames.size(), 2u);
  ASSERT_NE(Core().SelectedNode(), nullptr);
  EXPECT_EQ(Core().SelectedNode()->Caption(), "Rechnungen");
  EXPECT_TRUE(Core().SearchDialogFree);
  EXPECT_TRUE(Core().MarkedSearchFree);
  EXPECT_FALSE(Core().WindowShownOnce);
}

TEST_F(AppCoreTest, AFailedLoginAtStartUpIsNotReported) {
  // The fake now expects another password than the one WriteSettings stores. StartConfigured still
  // asserts that Start succeeds, so a refused login must not end the program; it shows in
  // Connected and nowhere else.
  port_.password = "anders";
  StartConfigured();
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_FALSE(Core().Session().Connected);
}

TEST_F(AppCoreTest, InactiveHotkeysAreNotRegisteredAndARefusalIsKeptAsStatus) {
  hotkeys_.refuse = true;
  WriteSettings([](config::TGlobalSettings& s) { s.SetHotKeyActive(true); });
  ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
  ASSERT_TRUE(Core().Start());
  // Just the plain hotkey is switched on, and without a value in the settings it takes the letter
  // D. The inactive wildcard hotkey causes no call at all, not even a release. The refusal changes
  // the status and leaves the setting alone.
  EXPECT_EQ(hotkeys_.calls, (std::vector<std::string>{"release plain", "register plain D"}));
  EXPECT_FALSE(Core().HotKeyRegistered());
  EXPECT_FALSE(Core().HotKeyWildRegistered());
  EXPECT_TRUE(Core().Settings()->GetHotKeyActive()) << "the setting stays as chosen";
}

TEST_F(AppCoreTest, AnInvalidScrambleKeyStopsStartUpWithAMessage) {
  program_.Write("lv_Vistrel.ini", "[SECURITY]\r\nScrambleKey=1,2,3\r\n");
  EXPECT_FALSE(Core().Start());
  // There is no pointer file here, so a start that got further would open the folder dialog. A
  // single plain box shows that the key is checked before the folder is looked for.
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, ShownDialog::Kind::Plain);
  EXPECT_EQ(dialogs_.shown[0].caption, "Vistrel");
}

// --- the hotkeys -------------------------------------------------------------------------------------

TEST_F(AppCoreTest, WithoutADefaultTemplateEitherHotkeyReportsIt) {
  WriteSettings([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
  WriteTemplate("Kunden", false);
  ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
  ASSERT_TRUE(Core().Start());
  // Plain comes twice to show that a press which ends in the message leaves the flags free: the
  // third press reports again instead of being ignored.
  for (HotkeyId hotkey : {HotkeyId::Plain, HotkeyId::Wild, HotkeyId::Plain}) Core().WMHotKey(hotkey);
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  for (const ShownDialog& d : dialogs_.shown) {
    EXPECT_EQ(d.text, "Es wurde keine \"default Suchvorlage\" gesetzt!\"");
    EXPECT_EQ(d.caption, "Informationen");
    EXPECT_EQ(d.buttons, app::BoxButtons::Ok);
  }
  // The template is looked for before any text is captured, so no copy keystroke goes to the
  // application in front.
  EXPECT_EQ(capture_.copies, 0);
}

TEST_F(AppCoreTest, WhatEachHotkeyPressLeadsTo) {
  // The first values set up a press, the ones from copies on say what must follow. Both flags have
  // to be free for a marked text to open from the plain hotkey in marked mode, and it clears both;
  // dialog mode clears just SearchDialogFree, the wildcard hotkey just MarkedSearchFree. A press
  // that finds no text clears neither, so the next one works.
  struct Case {
    const char* what;
    HotkeyId hotkey;
    bool markedTextMode, showing, dialogFree, markedFree;
    bool copiesSomething;
    int copies;
    std::string opening;  // "", "show" or "marked:TEXT"
    std::string message;  // the box shown, "" for none
    bool dialogFreeAfter, markedFreeAfter;
  } cases[] = {
      {"plain, marked text", HotkeyId::Plain, true, false, true, true, true, 1, "marked:markiert", "", false, false},
      {"wildcard", HotkeyId::Wild, false, false, true, true, true, 1, "marked:*markiert*", "", true, false},
      {"plain, dialog mode", HotkeyId::Plain, false, false, true, true, true, 0, "show", "", false, true},
      {"plain, dialog mode, dialog busy", HotkeyId::Plain, false, false, false, true, true, 0, "", "", false, true},
      {"plain, dialog showing", HotkeyId::Plain, true, true, false, true, true, 0, "", "", false, true},
      {"wildcard, dialog showing", HotkeyId::Wild, true, true, false, true, true, 0, "", "", false, true},
      {"plain, a marked search under way", HotkeyId::Plain, true, false, true, false, true, 1, "", "", true, false},
      {"plain, nothing copied: the old text", HotkeyId::Plain, true, false, true, true, false, 1, "marked:alter Text",
       "", false, false},
      {"plain, no text", HotkeyId::Plain, true, false, true, true, true, 1, "",
       "Es kann nur Text zur suche verwendet werden!", true, true},
      {"wildcard, no text", HotkeyId::Wild, true, false, true, true, true, 1, "",
       "Es kann nur Text zur suche verwendet werden!\"", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a core, StartConfigured builds a new one that reads this case's settings. The
    // replaced capture_ has lost its sleep hook, and the case where nothing is copied does wait,
    // so the hook is set again.
    core_.reset();
    dialogs_.shown.clear();
    screens_ = apptest::RecordingScreens();
    capture_ = apptest::ScriptedCapture();
    MoveClockWhenSleeping();
    // With "*" as wildcard and 2 as its setting, the sign goes on both sides of the captured text:
    // "markiert" is searched as "*markiert*". The plain hotkey passes the same text on unchanged.
    StartConfigured([&](config::TGlobalSettings& s) {
      s.SetHotKeySMMT(c.markedTextMode);
      s.SetHotKeyWildcard("*");
      s.SetHotKeySetWild(2);
    });
    // An empty copied means that the application in front does not react to the keystroke. The
    // clipboard then keeps "alter Text", and the search takes that.
    if (!c.copiesSomething) capture_.copied.reset();
    // The cases with a message are those where the clipboard holds something other than text after
    // the copy.
    if (std::string(c.message).size()) capture_.copied = app::ClipboardRead{app::ClipboardState::NoText, ""};
    screens_.showing = c.showing;
    // Set after the start, since a new core begins with both flags true and would hide what the
    // case wants to test.
    Core().SearchDialogFree = c.dialogFree;
    Core().MarkedSearchFree = c.markedFree;

    Core().WMHotKey(c.hotkey);

    EXPECT_EQ(capture_.copies, c.copies);
    std::string opening;
    if (!screens_.openings.empty()) {
      const auto& o = screens_.openings.back();
      opening = o.kind == "show" ? "show" : "marked:" + o.text;
      EXPECT_EQ(o.templateFile, conf_.Path("Rechnungen.xml"));
    }
    EXPECT_EQ(opening, c.opening);
    EXPECT_EQ(dialogs_.Texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // A dialog that is already showing is brought to the front, whichever hotkey was pressed and
    // whatever the flags say, and no text is captured for it.
    EXPECT_EQ(screens_.calls, c.showing ? std::vector<std::string>{"front"} : std::vector<std::string>{});
    EXPECT_EQ(Core().SearchDialogFree, c.dialogFreeAfter);
    EXPECT_EQ(Core().MarkedSearchFree, c.markedFreeAfter);
  }
}

TEST_F(AppCoreTest, BothHotkeysSearchWithTheTemplateOfTheProgramInFront) {
  // The template "Kunden.Mahnung" names "fibu.exe;sap*.exe". "C:\\FiBu\\FIBU.EXE" matches the
  // first, so folder and case do not count; "sap.exe" matches the second, so the star may stand
  // for nothing. Any other program, or none known, leads to the default template Rechnungen.
  const struct {
    const char* what;
    HotkeyId hotkey;
    bool markedTextMode;
    std::string program;
    std::string templateFile;
    std::string opening;
  } cases[] = {
      {"plain, marked text, named program", HotkeyId::Plain, true, "C:\\FiBu\\FIBU.EXE", "Kunden.Mahnung.xml",
       "marked"},
      {"plain, marked text, other program", HotkeyId::Plain, true, "C:\\Windows\\notepad.exe", "Rechnungen.xml",
       "marked"},
      {"plain, dialog mode, named program", HotkeyId::Plain, false, "sap.exe", "Kunden.Mahnung.xml", "show"},
      {"plain, dialog mode, unknown program", HotkeyId::Plain, false, "", "Rechnungen.xml", "show"},
      {"wildcard, named program", HotkeyId::Wild, false, "fibu.exe", "Kunden.Mahnung.xml", "marked"},
      {"wildcard, other program", HotkeyId::Wild, false, "winword.exe", "Rechnungen.xml", "marked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core_.reset();
    screens_ = apptest::RecordingScreens();
    capture_ = apptest::ScriptedCapture();
    capture_.program = c.program;
    MoveClockWhenSleeping();
    WriteTemplate("Kunden.Mahnung", false);
    {
      // WriteTemplate takes no programs, so the saved file is opened again and saved with them.
      // This has to happen before StartConfigured, because the core takes its templates from the
      // files at the start.
      config::TClassification t(conf_.Path("Kunden.Mahnung.xml"));
      t.SetPrograms("fibu.exe;sap*.exe");
      std::string error;
      ASSERT_TRUE(t.Save(error)) << error;
    }
    StartConfigured([&](config::TGlobalSettings& s) { s.SetHotKeySMMT(c.markedTextMode); });
    Core().WMHotKey(c.hotkey);
    ASSERT_EQ(screens_.openings.size(), 1u);
    EXPECT_EQ(screens_.openings[0].kind, c.opening);
    EXPECT_EQ(screens_.openings[0].templateFile, conf_.Path(c.templateFile));
  }
}

TEST_F(AppCoreTest, ANamedProgramFindsItsTemplateWithoutADefaultOne) {
  WriteSettings([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
  WriteTemplate("Kunden", false);
  {
    // The only template names a program but is not the default. A press in that program must
    // therefore find it before the lack of a default is reported.
    config::TClassification t(conf_.Path("Kunden.xml"));
    t.SetPrograms("notepad.exe");
    std::string error;
    ASSERT_TRUE(t.Save(error)) << error;
  }
  ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
  ASSERT_TRUE(Core().Start());
  Core().WMHotKey(HotkeyId::Plain);
  ASSERT_EQ(screens_.openings.size(), 1u);
  EXPECT_EQ(screens_.openings[0].templateFile, conf_.Path("Kunden.xml"));
  EXPECT_TRUE(dialogs_.shown.empty());
  capture_.program = "winword.exe";
  // The first press cleared both flags, and the fake dialog is never closed, so they are set by
  // hand. Otherwise the second press would be ignored and no message would come.
  Core().MarkedSearchFree = Core().SearchDialogFree = true;
  Core().WMHotKey(HotkeyId::Plain);
  EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"Es wurde keine \"default Suchvorlage\" gesetzt!\""});
}

TEST_F(AppCoreTest, TheClipboardIsGivenBackWhenTheSettingSaysSo) {
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore);
    core_.reset();
    screens_ = apptest::RecordingScreens();
    // No sleep hook is needed here: with the copy landing at once, the capture does not wait.
    capture_ = apptest::ScriptedCapture();
    StartConfigured([&](config::TGlobalSettings& s) {
      s.SetHotKeySMMT(true);
      // Set for the second round alone, so the first one also checks that the clipboard is left
      // alone unless the setting asks for more.
      if (restore) s.SetRestoreClipboard(true);
    });
    Core().WMHotKey(HotkeyId::Plain);
    // Stands in for the end of the first search, so that the wildcard press can open as well.
    Core().MarkedSearchFree = Core().SearchDialogFree = true;
    Core().WMHotKey(HotkeyId::Wild);
    // One pair for each of the two presses: the content is saved before the copy and put back
    // afterwards. The opening still receives "markiert", so the text is read before the old
    // content returns.
    const std::vector<std::string> given = {"snapshot", "put alter Text", "snapshot", "put alter Text"};
    EXPECT_EQ(capture_.clipboardCalls, restore ? given : std::vector<std::string>{});
    ASSERT_EQ(screens_.openings.size(), 2u);
    EXPECT_EQ(screens_.openings[0].text, "markiert") << "the captured text goes to the search";
  }
}

TEST_F(AppCoreTest, TheCaptureWaitsOnlyUntilTheCopyHasLanded) {
  StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
  Core().WMHotKey(HotkeyId::Plain);
  // The copy is there at the first look, so the press costs the user no waiting time.
  EXPECT_EQ(capture_.sleptMs, 0);
  core_.reset();
  capture_ = apptest::ScriptedCapture();
  // Nothing will change the clipboard now, and the capture has to give up by itself. The waiting
  // time adds up to 400 ms on the manual clock, so the test does not take that long.
  capture_.copied.reset();  // the application in front copies nothing
  MoveClockWhenSleeping();
  StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
  Core().WMHotKey(HotkeyId::Wild);
  EXPECT_EQ(capture_.sleptMs, 400);
}

TEST_F(AppCoreTest, EverySearchEndSetsTheGuardFlagsAgain) {
  StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
  // In marked-text mode this press clears both flags. Closing the dialog without a search must set
  // both again, or later presses would find them cleared and do nothing.
  Core().WMHotKey(HotkeyId::Plain);
  EXPECT_FALSE(Core().SearchDialogFree);
  EXPECT_FALSE(Core().MarkedSearchFree);
  Core().SearchDialogClosed();
  EXPECT_TRUE(Core().SearchDialogFree);
  EXPECT_TRUE(Core().MarkedSearchFree);

  // A search run sets MarkedSearchFree on every way it ends, also without hits or fields.
  for (const std::vector<search::SearchField>& fields :
       {std::vector<search::SearchField>{}, std::vector<search::SearchField>{{0, "Kunde", "x"}}}) {
    // Cleared by hand as a press would do. The first round has no fields at all, the second one a
    // field that finds nothing because no object was added; in both the worker still signals its
    // end, and the hand-back sets the flag.
    Core().MarkedSearchFree = false;
    ASSERT_TRUE(Core().RunSearch(DefaultTemplate(), fields, nullptr, nullptr));
    HandBack();
    EXPECT_TRUE(Core().MarkedSearchFree);
  }
}

// A press or click that finds no search dialog (it is made after the main window) starts nothing and
// leaves the flags free: nothing would ever set them again, and every later press would be lost.
TEST_F(AppCoreTest, WithoutASearchDialogNoFlagIsCleared) {
  struct Case {
    const char* what;
    bool markedTextMode;
    std::function<void(app::AppCore&)> open;
  };
  const Case cases[] = {
      {"plain hotkey, marked text", true, [](app::AppCore& core) { core.WMHotKey(HotkeyId::Plain); }},
      {"wildcard hotkey", true, [](app::AppCore& core) { core.WMHotKey(HotkeyId::Wild); }},
      {"plain hotkey, dialog mode", false, [](app::AppCore& core) { core.WMHotKey(HotkeyId::Plain); }},
      {"tray click", false, [](app::AppCore& core) { core.TrayIcon_VistrelClick(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core_.reset();
    screens_ = {};
    StartConfigured([&](config::TGlobalSettings& s) { s.SetHotKeySMMT(c.markedTextMode); });
    // The window is taken away after the start, so templates and login are in order and the
    // missing dialog is the one obstacle.
    screens_.dialogExists = false;
    c.open(Core());
    EXPECT_TRUE(Core().SearchDialogFree);
    EXPECT_TRUE(Core().MarkedSearchFree);

    screens_.dialogExists = true;
    // The same action once more, now with a dialog. It can open only if the first try left the
    // flags free, so exactly one opening is expected.
    c.open(Core());
    EXPECT_EQ(screens_.openings.size(), 1u) << "the next press searches";
  }
}

TEST_F(AppCoreTest, AnErrorInTheHotkeyHandlerEndsItSilently) {
  StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeySMMT(false); });
  screens_.throwOnOpen = "kaputt";
  // The opening throws after SearchDialogFree was cleared. WMHotKey catches the exception and
  // shows nothing, unlike a click on the tray icon, which reports the same error in a box.
  Core().WMHotKey(HotkeyId::Plain);
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_FALSE(Core().SearchDialogFree) << "guards already cleared stay cleared";
}

TEST_F(AppCoreTest, HotkeySettingsReRegister) {
  StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeyValueWild(u'Q'); });
  Core().CB_HKActiveClick(true);
  Core().CB_HK_ABCChange('M');
  Core().CB_HKActiveClick(false);
  // Switching on registers the letter D, the new letter M is released and registered again because
  // the hotkey is active, and switching off just releases. The wildcard hotkey, given a letter but
  // not active, does not appear.
  EXPECT_EQ(hotkeys_.calls, (std::vector<std::string>{"release plain", "register plain D", "release plain",
                                                      "register plain M", "release plain"}));
  EXPECT_FALSE(Core().HotKeyRegistered());
  EXPECT_EQ(Core().Settings()->GetHotKeyValue(), "M");
  EXPECT_FALSE(Core().Settings()->GetHotKeyActive());
}

TEST_F(AppCoreTest, TheWildcardLetterBoxTakesOnlyOneOfTheLetters) {
  StartConfigured([](config::TGlobalSettings& s) {
    s.SetHotKeyActiveWild(true);
    s.SetHotKeyValueWild(u'Q');
  });
  // The rows build on each other. "R" replaces Q, "s" is raised to S, and from then on each
  // refused input gives back S, the letter still in force, without a call to the hotkeys. Input is
  // refused when it is empty, longer than one letter or none of the letters offered.
  struct Case {
    std::string typed;
    char shown;
    std::vector<std::string> calls;
  } cases[] = {
      {"R", 'R', {"release wild", "register wild R"}},
      {"s", 'S', {"release wild", "register wild S"}},
      {"1", 'S', {}},
      {"", 'S', {}},
      {"AB", 'S', {}},
      {"Ä", 'S', {}},  // Ä is no hotkey letter
  };
  for (const Case& c : cases) {
    hotkeys_.calls.clear();
    EXPECT_EQ(Core().CB_HK_ABCWildChange(c.typed), c.shown) << c.typed;
    EXPECT_EQ(hotkeys_.calls, c.calls) << c.typed;
    EXPECT_EQ(Core().Settings()->GetHotKeyValueWild(), static_cast<char16_t>(c.shown)) << c.typed;
  }
  EXPECT_TRUE(Core().HotKeyWildRegistered());
}

TEST_F(AppCoreTest, FormDestroyReleasesBothHotkeys) {
  StartConfigured();
  Core().FormDestroy();
  // StartConfigured has cleared the record, so both releases come from FormDestroy.
  EXPECT_EQ(hotkeys_.calls, (std::vector<std::string>{"release plain", "release wild"}));
}

// --- the tray icon -----------------------------------------------------------------------------------

TEST_F(AppCoreTest, WhatAClickOnTheTrayIconDoes) {
  StartConfigured();
  // The argument tells whether Shift was held: without it the click opens the dialog with the
  // default template, with it the template menu.
  Core().TrayIcon_VistrelClick(false);
  ASSERT_EQ(screens_.openings.size(), 1u);
  EXPECT_EQ(screens_.openings[0].kind, "show");
  EXPECT_EQ(screens_.openings[0].templateFile, conf_.Path("Rechnungen.xml"));
  EXPECT_FALSE(Core().SearchDialogFree);

  Core().TrayIcon_VistrelClick(false);  // the dialog is not free: nothing
  EXPECT_EQ(screens_.openings.size(), 1u);

  // The flag is still cleared from the first click, yet the click without Shift brings the visible
  // dialog to the front. So the check for a showing dialog does not depend on the flag.
  screens_.showing = true;
  Core().TrayIcon_VistrelClick(false);
  Core().TrayIcon_VistrelClick(true);  // Shift while the dialog shows: nothing
  EXPECT_EQ(screens_.calls, std::vector<std::string>{"front"});
  EXPECT_TRUE(dialogs_.shown.empty());
}

// The template editor may delete the template while the dialog has it open: the dialog's template
// lives on until the dialog lets it go, and its search still runs.
TEST_F(AppCoreTest, TheDialogsTemplateOutlivesItsNodeInTheTemplateList) {
  struct Case {
    const char* label;
    std::function<void(app::AppCore&)> open;
  };
  const Case cases[] = {
      {"tray click", [](app::AppCore& core) { core.TrayIcon_VistrelClick(false); }},
      {"marked-text hotkey", [](app::AppCore& core) { core.WMHotKey(HotkeyId::Plain); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    core_.reset();
    // Also lets go of the template held from the case before, which would otherwise stay alive
    // beside the new one.
    screens_ = {};
    StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
    c.open(Core());
    ASSERT_EQ(screens_.openings.size(), 1u);
    // Watches the template without owning it. After Remove has dropped the node, heldTemplate is
    // what keeps it alive, and RunSearch gets a share of its own for the worker.
    const std::weak_ptr<config::TClassification> held = screens_.heldTemplate;
    Core().Templates().Remove(*Core().Templates().DefaultTemplate());
    ASSERT_FALSE(held.expired());
    EXPECT_EQ(screens_.heldTemplate->GetFilePath(), conf_.Path("Rechnungen.xml"));
    ASSERT_TRUE(Core().RunSearch(screens_.heldTemplate, {{0, "Kunde", "x"}}, nullptr, nullptr));
    HandBack();
    EXPECT_TRUE(Core().MarkedSearchFree);
    screens_.heldTemplate.reset();
    // With the dialog's share gone nothing may own the template any longer. This also shows that
    // the finished run has given up its share by the hand-back.
    EXPECT_TRUE(held.expired());
  }
}

TEST_F(AppCoreTest, ClicksDoNothingWhileTheSessionIsNotLoggedIn) {
  port_.password = "anders";
  StartConfigured();
  // Default template and dialog are both at hand, so it is the missing login alone that holds back
  // the opening and the menu.
  Core().TrayIcon_VistrelClick(false);
  Core().TrayIcon_VistrelClick(true);
  EXPECT_TRUE(screens_.openings.empty());
  EXPECT_TRUE(screens_.calls.empty());
}

TEST_F(AppCoreTest, TheTemplateMenuListsEveryTemplateInTreeOrderAndOpensItsOwnFile) {
  WriteSettings();
  WriteTemplate("A", false);
  WriteTemplate("A.B", true);
  WriteTemplate("C & D", false);
  ASSERT_TRUE(config::saveConfigPath(program_.Dir(), conf_.Dir()));
  ASSERT_TRUE(Core().Start());

  // Each choice is the index of a menu entry in tree order. "A.B" lies below "A" and comes right
  // after it, with "B" as its caption, while its file keeps the full name.
  struct Case {
    std::size_t choice;
    std::string file;
  } cases[] = {{0, "A.xml"}, {1, "A.B.xml"}, {2, "C & D.xml"}};
  for (const Case& c : cases) {
    screens_.menuChoice = c.choice;
    screens_.openings.clear();
    Core().TrayIcon_VistrelClick(true);
    ASSERT_EQ(screens_.lastMenu.size(), 3u);
    // The item names count up from 65 in the order of the entries, so the third one gets 67. They
    // do not depend on the captions.
    EXPECT_EQ(screens_.lastMenu[0].itemName, "Item_65");
    EXPECT_EQ(screens_.lastMenu[1].itemName, "Item_66");
    EXPECT_EQ(screens_.lastMenu[2].itemName, "Item_67");
    EXPECT_EQ(screens_.lastMenu[0].caption, "A");
    EXPECT_EQ(screens_.lastMenu[1].caption, "B");
    EXPECT_EQ(screens_.lastMenu[2].caption, "C & D");
    ASSERT_EQ(screens_.openings.size(), 1u);
    EXPECT_EQ(screens_.openings[0].templateFile, conf_.Path(c.file));
    // A template object of its own, read from the file, not the list's.
    EXPECT_NE(screens_.heldTemplate.get(),
              &Core().Templates().FindByPath(c.file.substr(0, c.file.size() - 4))->Template());
  }
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(Core().SearchDialogFree) << "a menu entry neither tests nor changes the flag";
}

TEST_F(AppCoreTest, TemplateMenuProblemsAreReported) {
  StartConfigured();
  screens_.menuChoice = 1;  // Rechnungen
  // Checked first because remove reports a file that is not there through its return value alone;
  // a wrong path would otherwise go unnoticed. The menu still lists the template from memory, and
  // the missing file is found when the entry is chosen.
  ASSERT_TRUE(platform::FileExists(conf_.Path("Rechnungen.xml")));
  std::filesystem::remove(platform::PathFromUtf8(conf_.Path("Rechnungen.xml")));
  Core().TrayIcon_VistrelClick(true);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "Kine entsprechende Datei für: Rechnungen.xml gefunden!");
  EXPECT_EQ(dialogs_.shown[0].kind, ShownDialog::Kind::Plain);

  dialogs_.shown.clear();
  // Entry 0 is Kunden, whose file still exists, so this time the error comes from opening the
  // window. The exception's text is added to the message.
  screens_.menuChoice = 0;
  screens_.throwOnOpen = "kein Fenster";
  Core().TrayIcon_VistrelClick(true);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "Fehler beim erstellen der Suchmaske: \n\rkein Fenster");

  dialogs_.shown.clear();
  // The same exception by the other way, a click without Shift. It ends in a different handler
  // with its own wording, and even the order of the line-break characters differs, so the texts
  // cannot be compared as one.
  Core().TrayIcon_VistrelClick(false);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "Es ist ein Fehler aufgetreten. -> OnClickTryIcon \r\nkein Fenster");
}

TEST_F(AppCoreTest, WithoutASelectedTemplateTheMenuKeepsItsLastEntries) {
  StartConfigured();
  Core().TrayIcon_VistrelClick(true);
  ASSERT_EQ(screens_.lastMenu.size(), 2u);
  // The list has one template fewer now, but with no node selected the menu is not built again and
  // keeps both entries. Once a node is selected, the next click builds it from the list and shows
  // one.
  Core().Templates().Remove(*Core().Templates().FindByPath("Kunden"));
  Core().SelectNode(nullptr);
  Core().TrayIcon_VistrelClick(true);
  EXPECT_EQ(screens_.lastMenu.size(), 2u);
  Core().SelectNode(Core().Templates().FindByPath("Rechnungen"));
  Core().TrayIcon_VistrelClick(true);
  EXPECT_EQ(screens_.lastMenu.size(), 1u);
}

TEST_F(AppCoreTest, ThePasswordGate) {
  struct Case {
    std::string configured;
    std::optional<std::string> entered;
    bool asked, shown;
  } cases[] = {
      {"", std::nullopt, false, true},
      {"Geheim1", std::string("Geheim1"), true, true},
      {"Geheim1", std::string("geheim1"), true, false},
      {"Geheim1", std::string(""), true, false},
      {"Geheim1", std::nullopt, true, false},  // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured + "/" + c.entered.value_or("(abgebrochen)"));
    core_.reset();
    dialogs_.shown.clear();
    screens_.calls.clear();
    StartConfigured([&](config::TGlobalSettings& s) { s.SetAdminPasswort(c.configured); });
    // In the case without a password this answer stays unused. Assigning the whole queue keeps it
    // from reaching the next case.
    dialogs_.passwords = {c.entered};
    Core().KonfigurationClick();
    EXPECT_EQ(screens_.calls, c.shown ? std::vector<std::string>{"configuration"} : std::vector<std::string>{});
    std::vector<ShownDialog::Kind> kinds;
    for (const auto& d : dialogs_.shown) kinds.push_back(d.kind);
    // The prompt comes first and the error box after it. The vector keeps this order, so a box
    // shown before the question would fail the test.
    std::vector<ShownDialog::Kind> expected;
    if (c.asked) expected.push_back(ShownDialog::Kind::Password);
    if (!c.shown) expected.push_back(ShownDialog::Kind::Typed);
    EXPECT_EQ(kinds, expected);
    if (!c.shown) {
      EXPECT_EQ(dialogs_.shown.back().text, "Falsches Passwort!");
      EXPECT_EQ(dialogs_.shown.back().type, BoxType::Error);
      EXPECT_EQ(dialogs_.shown.back().caption, "Fehler");
    }
  }
}

// "Konfiguration" chosen again while the prompt waits (the tray works during its loop): the open prompt
// comes to the front and nothing else happens; the waiting prompt's own answer still decides.
TEST_F(AppCoreTest, KonfigurationWhileThePromptIsOpenShowsNoMessage) {
  for (const std::optional<std::string>& entered :
       {std::optional<std::string>("Geheim1"), std::optional<std::string>()}) {
    SCOPED_TRACE(entered.value_or("(abgebrochen)"));
    core_.reset();
    dialogs_.shown.clear();
    screens_.calls.clear();
    StartConfigured([](config::TGlobalSettings& s) { s.SetAdminPasswort("Geheim1"); });
    dialogs_.passwords = {entered};
    std::vector<std::string> whileOpen;
    // RecordingDialogs calls this while the prompt counts as open. The inner KonfigurationClick
    // then gets the answer that a prompt is already open, and whatever it showed or opened would
    // be collected in whileOpen.
    dialogs_.whilePasswordPromptOpen = [&] {
      Core().KonfigurationClick();
      for (const ShownDialog& d : dialogs_.shown) whileOpen.push_back(d.text);
      whileOpen.insert(whileOpen.end(), screens_.calls.begin(), screens_.calls.end());
    };
    Core().KonfigurationClick();
    // The hook refers to whileOpen, which ends with this round, so it is removed before then.
    dialogs_.whilePasswordPromptOpen = nullptr;
    // The prompt is recorded with an empty text, so one empty string means one prompt. A second
    // box or an opened configuration window would add an entry.
    EXPECT_EQ(whileOpen, std::vector<std::string>{""}) << "only the one prompt";
    EXPECT_EQ(screens_.calls, entered ? std::vector<std::string>{"configuration"} : std::vector<std::string>{});
    EXPECT_EQ(dialogs_.shown.size(), entered ? 1u : 2u) << "the prompt, and for a cancelled one its message";
  }
}

TEST_F(AppCoreTest, ShowingTheConfigurationFreesTheDialog) {
  StartConfigured();
  // As if a press had left the flag cleared with no dialog end to set it again. Showing the window
  // is another way to free it.
  Core().SearchDialogFree = false;
  Core().FormShow();
  EXPECT_TRUE(Core().SearchDialogFree);
  EXPECT_TRUE(Core().WindowShownOnce);
}

// --- the search --------------------------------------------------------------------------------------

TEST_F(AppCoreTest, AMarkedTextSearchWithoutWindowOpensTheSingleHit) {
  StartConfigured();
  AddHit(8, "https://archiv/doc/8");
  // The state a marked-text press leaves behind, so the last check shows that the end of the run
  // sets it.
  Core().MarkedSearchFree = false;
  const search::SearchRunResult result = SearchToEnd(DefaultTemplate(), "R-2008-0815");
  EXPECT_EQ(result.outcome, search::SearchOutcome::Document);
  // With one hit the document's own address is opened, and no page of results comes between.
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"https://archiv/doc/8"});
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(Core().MarkedSearchFree);
  ASSERT_TRUE(port_.lastFindInfo.has_value());
}

// The configuration directory is shared; the page goes to the searching user's own folder.
TEST_F(AppCoreTest, TheResultsPageGoesToTheUsersFolderWithTheConfigurationsStyle) {
  StartConfigured([](config::TGlobalSettings& s) { s.SetMaxFindDoc(100); });
  conf_.Write("style.css", "h1 { color: navy; }");
  AddHit(1, "https://archiv/doc/1");
  AddHit(2, "https://archiv/doc/2");
  // Must be the path that the resultsFolder seam gives, the searching user's folder followed by
  // "vistrel" and a delimiter.
  const std::string page = user_.Path("vistrel") + platform::kPathDelimiter + "VistrelIndex.html";
  for (const std::string text : {"R-2008-0815", "nichts"}) {
    SCOPED_TRACE(text);
    // The second text finds nothing because the objects are removed, not because of its wording.
    // An empty result gets its page in the same place, so the user sees an answer in both cases.
    if (text == "nichts") port_.objects.clear();
    shell_.opened.clear();
    const search::SearchRunResult result = SearchToEnd(DefaultTemplate(), text);
    EXPECT_EQ(result.outcome, text == "nichts" ? search::SearchOutcome::NoHit : search::SearchOutcome::HitList);
    EXPECT_EQ(shell_.opened, std::vector<std::string>{page});
    // The administrator's sheet is copied next to the page at each run. Its bytes are compared, so
    // a copy that fell back to the built-in sheet would be noticed.
    EXPECT_EQ(user_.Read("vistrel/style.css"), "h1 { color: navy; }");
    EXPECT_FALSE(conf_.Exists("VistrelIndex.html"));
  }
  EXPECT_TRUE(user_.Exists("vistrel/lumivo.jpg"));
  EXPECT_FALSE(conf_.Exists("lumivo.jpg"));

  // Without the administrator's sheet the page gets Vistrel's own.
  std::filesystem::remove(platform::PathFromUtf8(conf_.Path("style.css")));
  // The user's folder still has the old copy from the runs before. It must be replaced by the
  // built-in sheet and not kept, and nothing is added to the shared folder for it.
  SearchToEnd(DefaultTemplate(), "nichts");
  EXPECT_EQ(user_.Read("vistrel/style.css"), searchtest::SourceFile("src/search/resources/style.css"));
  EXPECT_FALSE(conf_.Exists("style.css"));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(AppCoreTest, ATemplateWithoutFieldsIsReported) {
  StartConfigured();
  // SetUp knows masks 3 and 4, so no line of this template can be matched to a mask line and no
  // field is left to search.
  WriteTemplate("Leer", false, 99);  // a mask the server does not know
  // Written after the start and therefore not in the core's list; it is opened from its file and
  // handed to the search directly.
  auto empty = std::make_shared<config::TClassification>(conf_.Path("Leer.xml"));
  // Both flags are cleared so that the checks below show what the run sets. The end without fields
  // frees the dialog as well as the marked search.
  Core().SearchDialogFree = false;
  Core().MarkedSearchFree = false;
  const auto result = SearchToEnd(empty, "x");
  EXPECT_EQ(result.outcome, search::SearchOutcome::NoFields);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre Konfiguration!");
  EXPECT_EQ(dialogs_.shown[0].caption, "Informationen");
  EXPECT_TRUE(Core().SearchDialogFree);
  EXPECT_TRUE(Core().MarkedSearchFree);
  EXPECT_TRUE(shell_.opened.empty());
}

TEST_F(AppCoreTest, TheRunsMessagesGoThroughTheDialogSeam) {
  StartConfigured();
  // The hit is found like any other, but its address is no web address. The run must tell the user
  // so and leave the shell alone.
  AddHit(8, "file:///C:/Archiv/8.pdf");
  SearchToEnd(DefaultTemplate(), "x");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].caption, "Informationen");
  EXPECT_EQ(dialogs_.shown[0].text,
            "Die Dokumentadresse ist keine Web-Adresse und wird nicht geöffnet: file:///C:/Archiv/8.pdf");
  EXPECT_TRUE(shell_.opened.empty());
}

// The search dialog as the program wires it to the core: the hourglass is gone before the run's
// message box shows (a box under the hourglass looks like a program that hangs).
TEST_F(AppCoreTest, TheDefaultCursorComesBackBeforeTheRunsMessage) {
  struct Case {
    const char* what;
    // Called after the start, so the wrong password of the second case does not touch the login at
    // start-up but the one made for the search.
    std::function<void()> arrange;
    ShownDialog::Kind box;
  };
  const Case cases[] = {
      {"an address that is no web address", [this] { AddHit(8, "file:///C:/Archiv/8.pdf"); }, ShownDialog::Kind::Typed},
      {"the login fails", [this] { port_.password = "anders"; }, ShownDialog::Kind::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core_.reset();
    dialogs_.shown.clear();
    port_.objects.clear();
    // Undoes the second case's change, so that each round begins with a login that works, whatever
    // the order of the cases.
    port_.password = "geheim";
    StartConfigured();
    c.arrange();
    std::vector<std::string> cursor;  // each change, with the number of boxes shown by then
    search::SearchDialogServices services = app::SearchDialogServicesOf(
        Core(), [] { return nullptr; }, [this](const std::string& text) { dialogs_.ShowMessage(text); });
    // Notes how many boxes had been shown at each change of the cursor. "default after 0" together
    // with one box at the end proves that the cursor was changed first.
    services.showBusy = [&](bool busy) {
      cursor.push_back(std::string(busy ? "hourglass" : "default") + " after " + std::to_string(dialogs_.shown.size()));
    };
    bool closed = false;
    services.closeWindow = [&closed] { closed = true; };
    search::SearchDialogCore dialog(services);
    ASSERT_TRUE(dialog.SearchMarkedText(Core().Templates().DefaultTemplate()->SharedTemplate(), "R-2008-0815"));
    dialog.B_SuchenClick({"R-2008-0815", "R-2008-0815"});
    EXPECT_EQ(cursor, (std::vector<std::string>{"hourglass after 0"}));
    HandBack();
    EXPECT_TRUE(closed);
    EXPECT_EQ(cursor, (std::vector<std::string>{"hourglass after 0", "default after 0"}));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, c.box);
  }
}

// --- the search on the worker thread -------------------------------------------------------------------

// The run is held at the server's find while the window thread goes on; everything the user sees of it
// happens at the hand-back, on the window thread.
TEST_F(AppCoreTest, TheRunsResultIsOpenedAndShownOnTheWindowThreadAtTheHandBack) {
  StartConfigured();
  AddHit(8, "https://archiv/doc/8");
  // Holds the worker inside the server's find until Open is called, so the checks in between see a
  // search that is certain to be running.
  testing_support::Gate server;
  port_.onFindFirstSords = [&server] { server.Pass(); };
  std::vector<std::thread::id> openedOn;
  // Notes the thread on which the shell is asked to open the document; the last checks compare it
  // with the test's own.
  shell_.onOpen = [&openedOn] { openedOn.push_back(std::this_thread::get_id()); };
  search::SearchRunResult result;
  Core().MarkedSearchFree = false;
  ASSERT_TRUE(Core().SearchText(DefaultTemplate(), "R-2008-0815", nullptr,
                                [&result](const search::SearchRunResult& run, std::exception_ptr) { result = run; }));
  // Without this wait the checks could come before the worker has reached the server. It also ends
  // by itself if the worker never arrives.
  ASSERT_TRUE(server.WaitUntilReached());
  EXPECT_TRUE(Core().SearchRunning());
  EXPECT_EQ(runningChanges_, std::vector<bool>{true});
  EXPECT_FALSE(Core().SearchText(DefaultTemplate(), "zweite", nullptr)) << "one search at a time";
  Core().SearchHandBack();
  EXPECT_TRUE(Core().SearchRunning()) << "a hand-back before the end changes nothing";

  // Has to come before HandBack, which would otherwise wait for a run that is still held at the
  // gate. The first hand-back above found no finished run and left everything as it was.
  server.Open();
  HandBack();
  EXPECT_FALSE(Core().SearchRunning());
  EXPECT_EQ(runningChanges_, (std::vector<bool>{true, false}));
  EXPECT_EQ(result.outcome, search::SearchOutcome::Document);
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"https://archiv/doc/8"});
  EXPECT_EQ(openedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_TRUE(Core().MarkedSearchFree);
}

TEST_F(AppCoreTest, ACancelledSearchOpensNothingShowsNothingAndFreesTheMarkedSearch) {
  const struct {
    const char* name;
    // One hit per address, with ids from 1: one would open a document, two would make a page, none
    // would make the page without hits. failLogin makes the find throw instead.
    std::vector<std::string> urls;
    bool failLogin;
  } cases[] = {
      {"one document", {"https://archiv/doc/8"}, false},
      {"a hit list", {"https://archiv/doc/1", "https://archiv/doc/2"}, false},
      {"no hit", {}, false},
      {"a failure", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core_.reset();
    shell_.opened.clear();
    dialogs_.shown.clear();
    // The core is gone by now, so no client still uses the old port. The new one is empty, without
    // hooks or hits of the case before, and SetUp fills in masks and users.
    port_ = searchtest::FakePort();
    SetUp();
    StartConfigured();
    for (size_t i = 0; i < c.urls.size(); ++i) AddHit(static_cast<int>(i) + 1, c.urls[i]);
    testing_support::Gate server;
    port_.onFindFirstSords = [&server, &c] {
      server.Pass();
      if (c.failLogin) throw std::runtime_error("Verbindung abgebrochen");
    };
    std::optional<search::SearchRunResult> result;
    Core().MarkedSearchFree = false;
    ASSERT_TRUE(Core().SearchText(DefaultTemplate(), "R-2008-0815", nullptr,
                                  [&result](const search::SearchRunResult& run, std::exception_ptr error) {
                                    // Even where the find threw, the callback gets no exception:
                                    // the cancel outweighs whatever the run brought back.
                                    EXPECT_FALSE(error);
                                    result = run;
                                  }));
    ASSERT_TRUE(server.WaitUntilReached());
    // The cancel comes while the run stands at the gate, so it is certain to be earlier than the
    // run's end.
    Core().CancelSearch();
    server.Open();  // the run may go on to its end: its end counts as cancelled all the same
    HandBack();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, search::SearchOutcome::Cancelled);
    EXPECT_TRUE(shell_.opened.empty());
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_TRUE(Core().MarkedSearchFree);
  }
}

// While a search holds the session and the dialog, a press or click does what it does while the flags
// are cleared: the keystrokes are sent, the dialog comes to the front, nothing opens.
TEST_F(AppCoreTest, WhileASearchRunsNoOtherOpeningStartsAndTheSessionIsLeftAlone) {
  StartConfigured([](config::TGlobalSettings& s) { s.SetHotKeySMMT(true); });
  Core().TrayIcon_VistrelClick(true);  // the template menu, closed without a choice
  // Makes sure there is an entry for TemplateMenuItemClick(0) further down; with an empty menu
  // that call would open nothing for the wrong reason.
  ASSERT_FALSE(Core().TemplateMenu().empty());
  screens_.calls.clear();
  testing_support::Gate server;
  port_.onFindFirstSords = [&server] { server.Pass(); };
  // A search from the shown dialog (opened by the tray) that the user closed: the flags are free again.
  ASSERT_TRUE(Core().RunSearch(DefaultTemplate(), {{0, "Kunde", "x"}}, nullptr, nullptr));
  ASSERT_TRUE(server.WaitUntilReached());
  // Counted once the run is at its find, so a login made by the run itself is already included and
  // a later one could come only from the presses and clicks.
  const int loginsBefore = port_.CountOf("login");

  Core().WMHotKey(HotkeyId::Plain);
  Core().WMHotKey(HotkeyId::Wild);
  EXPECT_EQ(capture_.copies, 2) << "the keystrokes are sent all the same";
  Core().TrayIcon_VistrelClick(false);
  Core().TrayIcon_VistrelClick(true);
  Core().TemplateMenuItemClick(0);
  EXPECT_TRUE(screens_.openings.empty());
  EXPECT_TRUE(screens_.calls.empty()) << "no template menu";
  EXPECT_TRUE(Core().SearchDialogFree);
  EXPECT_TRUE(Core().MarkedSearchFree);
  // Bringing a visible dialog to the front needs neither the session nor a free flag, so it still
  // works during the search.
  screens_.showing = true;
  Core().TrayIcon_VistrelClick(false);
  EXPECT_EQ(screens_.calls, std::vector<std::string>{"front"});

  server.Open();
  HandBack();
  // The session belongs to the worker during the run. An unchanged count shows that no press or
  // click logged in beside it.
  EXPECT_EQ(port_.CountOf("login"), loginsBefore);
  screens_.showing = false;
  Core().WMHotKey(HotkeyId::Plain);
  EXPECT_EQ(screens_.openings.size(), 1u) << "after the hand-back the next search starts";
}

// The fields of a marked-text search load the mask's lines from the server within the run: a cancel, or the
// program's end, cuts that request instead of waiting for it.
TEST_F(AppCoreTest, ACancelOrTheProgramsEndCutsTheLoadingOfTheMaskLines) {
  for (const bool programEnds : {false, true}) {
    SCOPED_TRACE(programEnds ? "the program ends" : "cancel");
    core_.reset();
    port_ = searchtest::FakePort();
    SetUp();
    StartConfigured();
    AddHit(1, "https://archiv/doc/1");
    testing_support::Gate server;
    bool cut = false;
    // Set after StartConfigured, so requests made at start-up do not run into it. It is called on
    // the worker thread and blocks there until the request is aborted; cut stays false if the
    // deadline passes first.
    port_.onArrival = [&](const std::string& operation, const std::string&) {
      if (operation != "checkoutDocMask") return;
      server.Pass();  // the gate is open at once: the test only waits until the request is there
      cut = port_.WaitForAbort(testing_support::kThreadDeadline);
    };
    // Opened in advance, so that Pass does not stop the worker and its waiting is done in
    // WaitForAbort.
    server.Open();
    std::optional<search::SearchRunResult> result;
    ASSERT_TRUE(Core().SearchText(DefaultTemplate(), "R-2008-0815", nullptr,
                                  [&result](const search::SearchRunResult& run, std::exception_ptr error) {
                                    EXPECT_FALSE(error);
                                    result = run;
                                  }));
    ASSERT_TRUE(server.WaitUntilReached());
    if (programEnds) {
      // When this returns the worker has ended, so cut can be read. No hand-back takes place, and
      // the result is therefore not looked at in this branch.
      core_.reset();  // cancels the run and waits for it
    } else {
      Core().CancelSearch();
      HandBack();
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result->outcome, search::SearchOutcome::Cancelled);
    }
    // The hook refers to the gate and the flag of this round, and the next one builds a new port
    // and sets its own.
    port_.onArrival = nullptr;
    EXPECT_TRUE(cut) << "the request was cut, not waited for";
    // The hit added above would have been found. That no find was sent shows that the run ended at
    // the mask's lines and did not go on after the cut.
    EXPECT_EQ(port_.CountOf("findFirstSords"), 0);
    EXPECT_TRUE(shell_.opened.empty());
    EXPECT_TRUE(dialogs_.shown.empty());
  }
}

}  // namespace
