// The configuration window's handlers while a search holds the session, the templates and the settings:
// each refuses, changes nothing in memory, on disk or at the server, and leaves its view as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/template_tree.h"
#include "config/settings.h"
#include "config_window_fixture.h"

namespace configtest {
namespace {

// Adds a text snapshot of the whole state to the fixture, taken before and after each handler. A
// value that is not written into State() can change without the test noticing, so a new setting or
// view field belongs there too.
class HeldBySearchTest : public ConfigWindowTest {
 protected:
  // Everything a handler could change, as one text.
  std::string State() const {
    std::ostringstream out;
    const config::TGlobalSettings& s = *core->Settings();
    out << "settings: " << s.GetMaxFindDoc() << ' ' << s.GetHotKeyActive() << s.GetHotKeyValue() << s.GetHotKeySMMT()
        << s.GetRestoreClipboard() << ' ' << s.GetHotKeyActiveWild() << static_cast<int>(s.GetHotKeyValueWild())
        << s.GetHotKeyWildcard() << s.GetHotKeySetWild() << ' ' << s.GetAdminPasswort() << ' ' << s.GetIXUser()
        << s.GetIXWSDLLocation() << '\n';
    out << "directory: " << core->ConfigDir() << " selected: " << app::NodePath(core->SelectedNode()) << '\n';
    for (app::TemplateNode* node : core->Templates().InTreeOrder()) {
      config::TClassification& t = node->Template();
      out << app::NodePath(node) << ": " << t.GetFilePath() << ' ' << t.IsDefault() << ' ' << t.GetPrograms()
          << " mask " << t.GetMask()->GetMaskId();
      for (int k = 0; k < config::TMask::kLineCount; ++k)
        if (const config::TMaskLine* line = t.GetMask()->GetLine(k)) out << ' ' << k << line->GetShowInMask();
      out << '\n';
    }
    // File names and contents are both in the text, so a new, missing or changed file shows. A
    // file rewritten with the same bytes would not, which is why the test makes unsaved changes
    // first.
    for (const auto& entry : std::filesystem::directory_iterator(config.Dir())) {
      std::ifstream file(entry.path(), std::ios::binary);
      out << entry.path().filename().string() << ":\n" << file.rdbuf() << '\n';
    }
    // The name, user and password edits and showName are left out, because the cases set them
    // themselves as input for the handler.
    const app::TemplatePagesView& t = editor->view;
    out << "mask box " << t.maskIndex << " programs " << t.programs << " fields";
    for (const app::MaskFieldEntry& field : t.fields) out << ' ' << field.name << field.checked;
    const app::SettingsView& v = page->view;
    out << "\npage " << v.configDir << ' ' << v.connected << ' ' << v.maxDoc << ' ' << v.hotKeyActive << v.hotKeyLetter
        << v.markedText << v.restoreClipboard << ' ' << v.hotKeyWildActive << v.hotKeyWildLetter << v.wildcard
        << v.insertPosition << '\n';
    // The folder dialog is counted among the boxes too, so a refusing handler may not even open
    // it.
    out << "requests " << port.calls.size() << " boxes " << dialogs.shown.size() << '\n';
    return out.str();
  }
};

TEST_F(HeldBySearchTest, EveryHandlerRefusesWhileASearchRuns) {
  // The first template is the one searched with, the second is there to be selected instead.
  WriteTemplate("Suche", kRechnungId, true, {0});
  WriteTemplate("Weitere", kAkteId, false, {1});
  Start();
  app::CoreTemplateTree tree(*core);
  // Unsaved changes in memory: a save would write them.
  page->SEdit_MaxDocChange("55");
  editor->E_ProgramsChange("vorher.exe");
  // Before the window has been shown the directory button does nothing anyway, and its case would
  // pass without testing the refusal.
  core->WindowShownOnce = true;

  testing_support::Gate server;
  // Holds the run inside its request to the server, so that the search lasts until the gate is
  // opened further down.
  port.onFindFirstSords = [&server] { server.Pass(); };
  ASSERT_TRUE(core->SearchText(Node("Suche")->SharedTemplate(), "x", nullptr));
  // Without this wait the run could still send requests between two snapshots, and their number
  // would differ through no fault of the handler.
  ASSERT_TRUE(server.WaitUntilReached());

  // The inputs differ from what is set, such as 77 against 55 or a checkbox's opposite, so a
  // handler that went through would show in the snapshot.
  const struct {
    const char* name;
    std::function<void()> handler;
  } cases[] = {
      {"a click in the template tree",
       [&] {
         EXPECT_FALSE(tree.MaySelect());
         tree.Select(Node("Weitere"));
         editor->SelectedTemplateChanged(true);
       }},
      {"TV_DocsChange", [&] { editor->TV_DocsChange(Node("Weitere"), false); }},
      {"ShowSelectedTemplate", [&] { editor->ShowSelectedTemplate(); }},
      {"neue Suchvorlage",
       [&] {
         editor->view.name = "Neu";
         editor->NewTemplate();
       }},
      {"umbenennen",
       [&] {
         editor->view.name = "Anders";
         editor->B_RenameClick();
       }},
      {"Eintrag löschen", [&] { editor->B_DeleteClick(); }},
      {"default Suchvorlage", [&] { editor->B_SetDefaultClick(); }},
      {"CB_MaskeChange", [&] { editor->CB_MaskeChange(0); }},
      {"CListBox_MaskeClickCheck", [&] { editor->CListBox_MaskeClickCheck(1, true); }},
      {"Programme",
       [&] {
         // Set to false first, so that the check below proves the handler itself switched it back
         // on.
         editor->view.showName = false;
         editor->E_ProgramsChange("neu.exe");
         EXPECT_TRUE(editor->view.showName) << "the edit shows the template's programs again";
       }},
      {"the directory button",
       [&] {
         // An answer is ready, so a handler that did not refuse would really change the directory.
         // It is cleared afterwards and cannot serve a later dialog.
         dialogs.folders.push_back(results.Dir());
         page->B_ConfigDirClick();
         dialogs.folders.clear();
       }},
      {"Connect...",
       [&] {
         page->view.ixUser = "anderer";
         page->B_IXConnectionClick();
       }},
      {"Passwort ändern",
       [&] {
         // The new password and its repetition agree, so a mismatch is not what stops the change.
         page->view.newPassword = page->view.repeatPassword = "neu";
         page->view.oldPassword = "";
         page->B_PasswortAendernClick();
       }},
      {"SEdit_MaxDocChange", [&] { page->SEdit_MaxDocChange("77"); }},
      {"Einstellungen speichern", [&] { page->MI_SaveClick(); }},
      {"Hotkey Aktiv", [&] { page->CB_HKActiveClick(!page->view.hotKeyActive); }},
      {"the hotkey's letter", [&] { page->CB_HK_ABCChange(5); }},
      {"Suche mit markiertem Text", [&] { page->CB_HK_SMMTClick(!page->view.markedText); }},
      {"Zwischenablage wiederherstellen", [&] { page->CB_RestoreClipboardClick(!page->view.restoreClipboard); }},
      {"Hotkey Aktiv (Wildcard)", [&] { page->CB_HKActiveWildClick(!page->view.hotKeyWildActive); }},
      {"the wildcard hotkey's letter", [&] { page->CB_HK_ABCWildChange("K"); }},
      {"the wildcard", [&] { page->LEdit_HotKeyWildZeichenChange("%"); }},
      {"Einfügen", [&] { page->RGroup_HotKeyWildClick(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so one handler that changes something does not make the following
    // cases fail as well.
    const std::string before = State();
    c.handler();
    EXPECT_EQ(State(), before);
  }

  server.Open();
  ASSERT_TRUE(wakeUps.WaitForNext());
  // The run has ended by now, and this call collects its end in the window thread's place. The
  // handlers are tried again only after it.
  core->SearchHandBack();
  EXPECT_TRUE(tree.MaySelect());
  // The same inputs as in two of the refused cases, so only the end of the search can make the
  // difference.
  page->SEdit_MaxDocChange("77");
  editor->CListBox_MaskeClickCheck(1, true);
  EXPECT_EQ(core->Settings()->GetMaxFindDoc(), 77) << "once the search is over the handlers work again";
  EXPECT_TRUE(Node("Suche")->Template().GetMask()->GetLine(1)->GetShowInMask());
}

}  // namespace
}  // namespace configtest
