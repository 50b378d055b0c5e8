// The template tree's and the template tabs' handlers, with the files on disk checked afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "config_window_fixture.h"

namespace configtest {
namespace {

using app::TemplatePagesView;
using Focus = TemplatePagesView::Focus;

// Adds nothing to the fixture; the class exists so that these tests run as a suite of their own.
class TemplateEditorTest : public ConfigWindowTest {};

// The list {0, 2} given to WriteTemplate comes back as the checked fields 0 and 2 of "Rechnung",
// with field 1 shown but unchecked. For the file "Rechnungen.Alt" the name box holds just the last
// part, "Alt", because the parents' names belong to the path and not to the template's name.
TEST_F(TemplateEditorTest, StartShowsTheFirstTemplateWithItsMaskAndCheckedFields) {
  WriteTemplate("Rechnungen", kRechnungId, false, {0, 2});
  WriteTemplate("Rechnungen.Alt", kAkteId);
  Start();
  EXPECT_EQ(editor->view.maskNames, (std::vector<std::string>{"Akte", "Rechnung"}));
  EXPECT_EQ(editor->view.name, "Rechnungen");
  EXPECT_EQ(editor->view.maskIndex, 1);
  ASSERT_EQ(editor->view.fields.size(), 3u);
  EXPECT_TRUE(editor->view.fields[0].checked);
  EXPECT_FALSE(editor->view.fields[1].checked);
  EXPECT_TRUE(editor->view.fields[2].checked);
  EXPECT_EQ(editor->view.fields[1].name, "Kunde");

  Select("Rechnungen.Alt");
  EXPECT_EQ(editor->view.name, "Alt");
  EXPECT_EQ(editor->view.maskIndex, 0);
  EXPECT_EQ(editor->view.fields.size(), 2u);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TemplateEditorTest, AMaskIdWithoutEntryKeepsTheBoxChoiceAndShowsThatMasksFields) {
  WriteTemplate("A", kAkteId);
  WriteTemplate("B", 999, false, {1});
  Start();
  Select("B");
  EXPECT_EQ(editor->view.maskIndex, 0);  // still "Akte"
  ASSERT_EQ(editor->view.fields.size(), 2u);
  EXPECT_TRUE(editor->view.fields[1].checked);
}

// The messages from Start are cleared, so the one counted at the end comes from selecting A alone,
// although A is the only template and was on show already. Without the server there are no field
// names, so the list of fields stays empty.
TEST_F(TemplateEditorTest, AnUnreachableServerIsReportedEachTimeATemplateIsShown) {
  WriteTemplate("A", kAkteId);
  port.password = "anders";
  Start();
  dialogs.shown.clear();
  Select("A");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, testing_support::ShownDialog::Kind::Plain);
  EXPECT_TRUE(editor->view.fields.empty());
}

// A row expects either a message or a new node. With a message, expectedPath is left "" and is not
// looked at, because the loop goes on to the next row first.
struct NewTemplateCase {
  const char* label;
  const char* selected;  // "" for no selection
  const char* name;
  const char* expectedMessage;  // "" when the template is created
  const char* expectedPath;     // NodePath of the new node
};

TEST_F(TemplateEditorTest, NewTemplate) {
  const NewTemplateCase cases[] = {
      {"sibling of a sub-template", "A.B", "N", "", "A.N"},
      {"sibling of a top-level template", "A", "N", "", "N"},
      {"nothing selected", "", "N", "", "N"},
      {"empty name", "A", "", app::kNewTemplateNoNameMessage, ""},
      {"name of an existing file", "A.B", "C", app::kFileExistsMessage, ""},
      {"existing file on the top level", "A", "A", app::kFileExistsMessage, ""},
      {"the settings file's name", "A", "lumivoGlobal", app::kSettingsFileNameMessage, ""},
      {"the settings file's name in other letters", "", "LUMIVOGLOBAL", app::kSettingsFileNameMessage, ""},
      {"that name below a template is another file", "A.B", "lumivoglobal", "", "A.lumivoglobal"},
  };
  // These three files are shared by all rows. That works because a new template lives in memory
  // until it is saved, and Start reads the folder again for each row, so a node added by one row
  // is gone in the next.
  WriteTemplate("A");
  WriteTemplate("A.B");
  WriteTemplate("A.C");
  for (const NewTemplateCase& c : cases) {
    SCOPED_TRACE(c.label);
    dialogs.shown.clear();
    Start();
    Select(c.selected);
    editor->view.name = c.name;
    editor->NewTemplate();
    // Tests the first character, so "" counts as no message.
    if (*c.expectedMessage) {
      ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{c.expectedMessage});
      EXPECT_EQ(editor->view.focus, Focus::Name);
      // Three is the number of files written above: a refused name must leave no node behind in
      // the tree.
      EXPECT_EQ(Captions().size(), 3u);
      continue;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    app::TemplateNode* node = core->SelectedNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(app::NodePath(node), c.expectedPath);
    // The file path is settled when the node is created, before the file exists. For "N" next to
    // "A.B" it is "A.N.xml" in the configuration folder.
    EXPECT_EQ(node->Template().GetFilePath(), config.Path(std::string(c.expectedPath) + ".xml"));
    EXPECT_EQ(node->ImageIndex, -1);
    EXPECT_TRUE(editor->view.treeChanged);
    // Nothing is written before "Einstellungen speichern".
    EXPECT_FALSE(config.Exists(std::string(c.expectedPath) + ".xml"));
  }
}

// The check for a name already in use looks at the files on disk, not at the tree. The first "N"
// has no file yet, so the second one is accepted and two nodes with the same path stand side by
// side.
TEST_F(TemplateEditorTest, TwoUnsavedTemplatesMayShareAName) {
  WriteTemplate("A");
  Start();
  editor->view.name = "N";
  editor->NewTemplate();
  editor->view.name = "N";
  editor->NewTemplate();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "N", "N"}));
}

struct RenameCase {
  const char* label;
  const char* selected;
  const char* name;
  const char* expectedMessage;             // prefix of the message, "" for none
  std::vector<std::string> expectedFiles;  // template files afterwards
  // Whole paths in tree order, as Captions() returns them. They can differ from the files:
  // renaming "A" to "Z" shows the child as "Z.B", while its file is still called "A.B.xml".
  std::vector<std::string> expectedTree;
};

TEST_F(TemplateEditorTest, RenameWritesAtOnceAndKeepsTheOldFileWhenItFails) {
  const RenameCase cases[] = {
      {"top level, sorted again", "A", "Z", "", {"A.B.xml", "C.xml", "Z.xml"}, {"C", "Z", "Z.B"}},
      {"sub-template", "A.B", "X", "", {"A.X.xml", "A.xml", "C.xml"}, {"A", "A.X", "C"}},
      {"empty name", "A", "", app::kRenameNoNameMessage, {"A.B.xml", "A.xml", "C.xml"}, {"A", "A.B", "C"}},
      {"existing file", "A", "C", app::kFileExistsMessage, {"A.B.xml", "A.xml", "C.xml"}, {"A", "A.B", "C"}},
      {"the new file cannot be written",
       "A",
       "Blocked",
       app::kRenameFailedPrefix,
       {"A.B.xml", "A.xml", "C.xml"},
       {"A", "A.B", "C"}},
      {"the settings file's name",
       "A",
       "lumivoGlobal",
       app::kSettingsFileNameMessage,
       {"A.B.xml", "A.xml", "C.xml"},
       {"A", "A.B", "C"}},
      {"the settings file's name in other letters",
       "C",
       "LumivoGLOBAL",
       app::kSettingsFileNameMessage,
       {"A.B.xml", "A.xml", "C.xml"},
       {"A", "A.B", "C"}},
      {"that name below a template is another file",
       "A.B",
       "lumivoGlobal",
       "",
       {"A.lumivoGlobal.xml", "A.xml", "C.xml"},
       {"A", "A.lumivoGlobal", "C"}},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A rename changes files at once, so each row gets a folder of its own. The path has to be
    // saved before Start, which loads the templates from there.
    testing_support::TempFolder dir;
    config::saveConfigPath(program.Dir(), dir.Dir());
    for (const char* name : {"A", "A.B", "C"}) {
      config::TClassification t(dir.Path(std::string(name) + ".xml"));
      std::string error;
      ASSERT_TRUE(t.Save(error));
    }
    // A folder where the new file would go: writing it fails.
    dir.MakeDir("Blocked.xml");
    dialogs.shown.clear();
    Start();
    Select(c.selected);
    // Taken before the click, so that a refused or failed rename can be shown to leave the old
    // file unchanged byte for byte.
    const std::string oldBytes = dir.Read(std::string(c.selected) + ".xml");
    editor->view.name = c.name;
    editor->B_RenameClick();
    std::vector<std::string> files;
    // The test for regular files matters: the folder "Blocked.xml" has the right extension too and
    // would otherwise be listed as a template.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir()))
      if (entry.is_regular_file() && entry.path().extension() == ".xml")
        files.push_back(entry.path().filename().string());
    // A directory iterator has no fixed order. Sorted by bytes, "A.B.xml" comes before "A.xml"
    // because "B" is smaller than "x", which is why the expected lists are written that way round.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.expectedFiles);
    EXPECT_EQ(Captions(), c.expectedTree);
    if (*c.expectedMessage) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      // rfind with position 0 can match only at the start, so this compares a prefix. The message
      // for a failed write goes on after the prefix, and the whole text is printed if the check
      // fails.
      EXPECT_EQ(dialogs.shown[0].text.rfind(c.expectedMessage, 0), 0u) << dialogs.shown[0].text;
      EXPECT_EQ(dir.Read(std::string(c.selected) + ".xml"), oldBytes);
      // Only after a failed write is the name box expected to show the old name again. Comparing
      // it with the selected path works because that row selects "A", a top-level template whose
      // path and name are the same.
      if (std::string(c.expectedMessage) == app::kRenameFailedPrefix) {
        EXPECT_EQ(editor->view.name, c.selected);
      }
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(core->SelectedNode()->Template().GetName(), c.name);
    }
  }
}

// The files are listed without ".xml". Tree and files are kept apart because they may differ after
// a deletion: removing "A" takes the node "A.X" out of the tree but leaves its file.
struct DeleteCase {
  const char* label;
  const char* selected;
  app::BoxAnswer answer;
  const char* expectedSelection;  // "" for none
  std::vector<std::string> expectedTree;
  std::vector<std::string> expectedFiles;
};

TEST_F(TemplateEditorTest, DeleteAsksThenRemovesTheFileAtOnce) {
  const DeleteCase cases[] = {
      {"answer No", "B", app::BoxAnswer::No, "B", {"A", "A.X", "B", "C"}, {"A", "A.X", "B", "C"}},
      {"sub-template: its parent is selected", "A.X", app::BoxAnswer::Yes, "A", {"A", "B", "C"}, {"A", "B", "C"}},
      {"top level: the next sibling", "B", app::BoxAnswer::Yes, "C", {"A", "A.X", "C"}, {"A", "A.X", "C"}},
      {"last top level: the previous sibling", "C", app::BoxAnswer::Yes, "B", {"A", "A.X", "B"}, {"A", "A.X", "B"}},
      // The nodes below go too, their files stay.
      {"with sub-templates", "A", app::BoxAnswer::Yes, "B", {"B", "C"}, {"A.X", "B", "C"}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempFolder dir;
    config::saveConfigPath(program.Dir(), dir.Dir());
    for (const char* name : {"A", "A.X", "B", "C"}) {
      config::TClassification t(dir.Path(std::string(name) + ".xml"));
      std::string error;
      ASSERT_TRUE(t.Save(error));
    }
    dialogs.shown.clear();
    dialogs.answers = {c.answer};
    Start();
    Select(c.selected);
    // Must be read before the click, since the node may no longer exist afterwards.
    const std::string caption = Node(c.selected)->Caption();
    editor->B_DeleteClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Der Eintrag " + caption + " wird gelöscht!\r\nSind Sie sicher?");
    EXPECT_EQ(dialogs.shown[0].type, app::BoxType::Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, app::BoxButtons::YesNo);
    EXPECT_EQ(Captions(), c.expectedTree);
    EXPECT_EQ(app::NodePath(core->SelectedNode()), c.expectedSelection);
    // The editor has to follow the new selection, not go on showing the deleted template. Each row
    // leaves at least one node, so there is a selected node to ask.
    EXPECT_EQ(editor->view.name, core->SelectedNode()->Caption());
    for (const char* name : {"A", "A.X", "B", "C"}) {
      // Checking each of the four names shows both that the deleted file is gone and that no other
      // file went with it.
      const bool expected = std::find(c.expectedFiles.begin(), c.expectedFiles.end(), name) != c.expectedFiles.end();
      EXPECT_EQ(dir.Exists(std::string(name) + ".xml"), expected) << name;
    }
  }
}

TEST_F(TemplateEditorTest, DeletingTheOnlyTemplateLeavesNoSelection) {
  WriteTemplate("A");
  Start();
  editor->B_DeleteClick();
  EXPECT_TRUE(core->Templates().Empty());
  EXPECT_EQ(core->SelectedNode(), nullptr);
  EXPECT_FALSE(config.Exists("A.xml"));
  // With nothing selected the handlers do nothing.
  dialogs.shown.clear();
  editor->B_DeleteClick();
  editor->B_RenameClick();
  editor->B_SetDefaultClick();
  editor->CB_MaskeChange(0);
  editor->CListBox_MaskeClickCheck(0, true);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Two templates start out as default, so one click has to clear more than one old mark. The
// picture follows the flag: ImageIndex is 0 for the default template and -1 for the others.
TEST_F(TemplateEditorTest, SetDefaultTogglesTheMarkAndClearsItOnAllOthers) {
  WriteTemplate("A", 0, true);
  WriteTemplate("A.B");
  WriteTemplate("C", 0, true);
  Start();
  Select("A.B");
  editor->B_SetDefaultClick();
  for (const char* path : {"A", "A.B", "C"}) {
    const bool expected = std::string(path) == "A.B";
    EXPECT_EQ(Node(path)->Template().IsDefault(), expected) << path;
    EXPECT_EQ(Node(path)->ImageIndex, expected ? 0 : -1) << path;
  }
  EXPECT_EQ(core->Templates().DefaultTemplate(), Node("A.B"));
  // A second click on the same template takes the mark away again, so having no default template
  // at all is a valid state.
  editor->B_SetDefaultClick();
  EXPECT_EQ(core->Templates().DefaultTemplate(), nullptr);
  EXPECT_EQ(Node("A.B")->ImageIndex, -1);
}

TEST_F(TemplateEditorTest, AnotherMaskTakesItsIdDropsSurplusLinesAndClearsTheOldChoice) {
  WriteTemplate("A", kRechnungId, false, {0, 2, 49});
  Start();
  editor->CB_MaskeChange(0);  // "Akte": two fields
  config::TMask& mask = *Node("A")->Template().GetMask();
  EXPECT_EQ(mask.GetMaskId(), kAkteId);
  ASSERT_EQ(editor->view.fields.size(), 2u);
  EXPECT_EQ(editor->view.fields[0].name, "Aktenzeichen");
  EXPECT_FALSE(editor->view.fields[0].checked);
  ASSERT_NE(mask.GetLine(0), nullptr);
  EXPECT_FALSE(mask.GetLine(0)->GetShowInMask());
  for (int k = 2; k < 50; ++k) EXPECT_EQ(mask.GetLine(k), nullptr) << k;
}

TEST_F(TemplateEditorTest, TheProgramsOfEachTemplateAreShownChangedAndSavedWithIt) {
  WriteTemplate("A", kRechnungId);
  WriteTemplate("B", kAkteId);
  {
    // Reads the file just written, adds the programs and saves it again, all before Start, so that
    // the editor finds them on disk.
    config::TClassification b(config.Path("B.xml"));
    b.SetPrograms("outlook.exe");
    std::string error;
    ASSERT_TRUE(b.Save(error)) << error;
  }
  Start();
  EXPECT_EQ(editor->view.programs, "");
  Select("B");
  EXPECT_EQ(editor->view.programs, "outlook.exe");
  EXPECT_TRUE(editor->view.showName) << "the edit is filled";
  editor->E_ProgramsChange("outlook.exe;sap*.exe");
  EXPECT_EQ(Node("B")->Template().GetPrograms(), "outlook.exe;sap*.exe");
  // Moving to A must show A's empty list without carrying B's text over. B's change is already in
  // its template object, so it outlives the change of selection until the save.
  Select("A");
  EXPECT_EQ(editor->view.programs, "");
  page->MI_SaveClick();
  // A new object reads the file again, so this checks what was written and not what is in memory.
  EXPECT_EQ(config::TClassification(config.Path("B.xml")).GetPrograms(), "outlook.exe;sap*.exe");
  EXPECT_EQ(config.Read("A.xml").find("Programs"), std::string::npos) << "a template without programs stays without";
}

TEST_F(TemplateEditorTest, CheckingAFieldCreatesItsLine) {
  WriteTemplate("A", kRechnungId);
  Start();
  config::TMask& mask = *Node("A")->Template().GetMask();
  ASSERT_EQ(mask.GetLine(1), nullptr);
  editor->CListBox_MaskeClickCheck(1, true);
  ASSERT_NE(mask.GetLine(1), nullptr);
  EXPECT_EQ(mask.GetLine(1)->GetIndex(), 1);
  EXPECT_TRUE(mask.GetLine(1)->GetShowInMask());
  EXPECT_TRUE(editor->view.fields[1].checked);
  // Unchecking keeps the line and only turns its flag off, so the line can still be asked for
  // afterwards.
  editor->CListBox_MaskeClickCheck(1, false);
  EXPECT_FALSE(mask.GetLine(1)->GetShowInMask());
  editor->CListBox_MaskeClickCheck(50, true);  // beyond the template's 50 lines: nothing
  EXPECT_EQ(mask.GetLine(49), nullptr);
}

}  // namespace
}  // namespace configtest
