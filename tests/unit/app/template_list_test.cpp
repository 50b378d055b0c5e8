/*
 * Checks how a folder of template files becomes a tree, what happens to the files on the way, and
 * which template is then picked as default or for a given program. The fixture tests write files
 * into a temporary folder, load it once and compare the tree, as indented text, and the files left
 * on disk. The files must be in place before the load, because the loader may rename a file whose
 * parent is missing. Further tests load the settings together with the templates. The last ones
 * work without files: on a tree built by hand and on the name comparison and case folding that
 * sorting and parent lookup rest on.
 */
#include "app/template_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/configuration_loader.h"
#include "app/name_order.h"
#include "app/program_list.h"
#include "temp_folder.h"

namespace {

using app::TemplateList;
using app::TemplateNode;
using testing_support::TempFolder;

// A small but complete template file. Tests that need to tell two files apart give them different
// mask ids, since the id can be read back from the loaded template.
std::string TemplateFile(bool isDefault, int maskId = 1) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<lv_Vistrel ver=\"1.0\"><mask value=\"" +
         std::to_string(maskId) + "\"/><DefaultProfile>" + (isDefault ? "yes" : "no") +
         "</DefaultProfile></lv_Vistrel>\r\n";
}

// The tree as text: one line per node in tree order, two spaces per level, then the caption.
std::string Outline(const TemplateList& list) {
  std::string out;
  // A parent comes directly before the nodes below it, so indenting by level is enough to show who
  // belongs to whom.
  for (const TemplateNode* node : list.InTreeOrder())
    out += std::string(2 * node->Level(), ' ') + node->Caption() + "\n";
  return out;
}

class TemplateListTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, bool isDefault = false) { folder_.Write(name + ".xml", TemplateFile(isDefault)); }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test's own checks
  // still run after a failed load.
  void Load() {
    std::string error;
    ASSERT_TRUE(app::LoadTemplateList(folder_.Dir(), list_, error)) << error;
  }
  TempFolder folder_;
  TemplateList list_;
};

// The files are written out of order, so the hierarchy cannot depend on the order of creation. "A"
// has children on level 1 and is expanded; "B" has only the deeper "C" and stays closed.
TEST_F(TemplateListTest, DottedNamesBuildTheHierarchy) {
  Put("A.B.C");
  Put("A");
  Put("A.B");
  Put("A.D");
  Put("E");
  Load();
  EXPECT_EQ(Outline(list_), "A\n  B\n    C\n  D\nE\n");
  const auto order = list_.InTreeOrder();
  ASSERT_EQ(order.size(), 5u);
  EXPECT_TRUE(order[0]->Expanded) << "a parent of a level-1 node is expanded";
  EXPECT_FALSE(order[1]->Expanded) << "deeper levels are not";
  EXPECT_FALSE(order[4]->Expanded);
  EXPECT_EQ(app::NodePath(order[2]), "A.B.C");
  EXPECT_EQ(app::NodePath(nullptr), "");
  // When no parent is missing, a node's path and its file name agree, and the load renames
  // nothing.
  for (const TemplateNode* node : order) {
    EXPECT_EQ(node->Template().GetName(), node->Caption());
    EXPECT_EQ(node->Template().GetFilePath(), folder_.Path(app::NodePath(node) + ".xml"));
  }
  for (const char* name : {"A", "A.B", "A.B.C", "A.D", "E"}) EXPECT_TRUE(folder_.Exists(std::string(name) + ".xml"));
}

// There is no "X", so "X.Y.xml" becomes "Y.xml" and its node goes to the top level. Mask id and
// default mark have to survive the move.
TEST_F(TemplateListTest, OrphanMovesToTheTopLevel) {
  folder_.Write("X.Y.xml", TemplateFile(true, 42));
  Put("B");
  Load();
  EXPECT_EQ(Outline(list_), "B\nY\n");
  EXPECT_FALSE(folder_.Exists("X.Y.xml"));
  // The file written here had the mask as an empty element ending in "/>", while this looks for
  // the tag closed by ">" alone. A match therefore shows that the move wrote the template anew
  // from what was read, not just renamed the file.
  EXPECT_EQ(folder_.Read("Y.xml").find("<mask value=\"42\">") != std::string::npos, true) << folder_.Read("Y.xml");
  const TemplateNode* y = list_.FindByPath("Y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->Template().GetFilePath(), folder_.Path("Y.xml"));
  EXPECT_EQ(y->Template().GetParentPath(), "");
  EXPECT_EQ(y->ImageIndex, 0);
}

// Moving "X.Y.xml" would overwrite the existing "Y.xml", so both files stay as they are and two
// nodes called "Y" appear. A node's path therefore does not always lead to its file; GetFilePath()
// does.
TEST_F(TemplateListTest, OrphanWhoseTopLevelNameIsTakenKeepsItsFile) {
  folder_.Write("X.Y.xml", TemplateFile(false, 7));
  folder_.Write("Y.xml", TemplateFile(false, 8));
  Load();
  EXPECT_EQ(Outline(list_), "Y\nY\n");
  EXPECT_EQ(folder_.Read("X.Y.xml"), TemplateFile(false, 7));
  EXPECT_EQ(folder_.Read("Y.xml"), TemplateFile(false, 8));
  const auto order = list_.InTreeOrder();
  EXPECT_EQ(order[0]->Template().GetFilePath(), folder_.Path("X.Y.xml")) << "sorted first, added first";
  EXPECT_EQ(order[0]->Template().GetMask()->GetMaskId(), 7);
  EXPECT_EQ(order[1]->Template().GetMask()->GetMaskId(), 8);
}

// Since a move writes the parsed content, moving a file that could not be parsed would lose
// whatever the parser did not get. Such an orphan is shown under its last name part but keeps its
// old path, so nothing in it is lost.
TEST_F(TemplateListTest, UnreadableOrphanKeepsItsFileAndContent) {
  const std::string broken = "<lv_Vistrel><mask value=\"5\"><index name=\"1\" value=\"worth keeping\"";
  folder_.Write("X.Y.xml", broken);
  Load();
  EXPECT_EQ(Outline(list_), "Y\n");
  EXPECT_EQ(folder_.Read("X.Y.xml"), broken) << "nothing is written over it";
  EXPECT_FALSE(folder_.Exists("Y.xml"));
  EXPECT_EQ(list_.InTreeOrder()[0]->Template().GetFilePath(), folder_.Path("X.Y.xml"));
  EXPECT_FALSE(list_.InTreeOrder()[0]->Template().FileWasRead());
}

// Neither "P" nor "P.Q" exists, so the orphan drops both parts and becomes "R". This happens
// before "R.S" looks for its parent, so "R.S" is placed under the moved template and is not an
// orphan itself.
TEST_F(TemplateListTest, DeepOrphanMovesToItsLeafNameAndLaterChildrenFindIt) {
  Put("P.Q.R");
  Put("R.S");
  Load();
  EXPECT_EQ(Outline(list_), "R\n  S\n");
  EXPECT_TRUE(folder_.Exists("R.xml"));
  EXPECT_TRUE(folder_.Exists("R.S.xml"));
  EXPECT_FALSE(folder_.Exists("P.Q.R.xml"));
}

TEST_F(TemplateListTest, NamesSortIgnoringCaseAndPathsCompareIgnoringCase) {
  Put("beta");
  Put("Alpha");
  Put("alpha.child");
  Put("Zahlen");
  Load();
  // "alpha.child" goes under "Alpha" although the case differs. In plain byte order "Zahlen" would
  // come before "beta"; here it comes last.
  EXPECT_EQ(Outline(list_), "Alpha\n  child\nbeta\nZahlen\n");
  EXPECT_EQ(list_.FindByPath("ALPHA.CHILD"), list_.InTreeOrder()[1]);
  EXPECT_EQ(list_.FindByPath("Alpha.missing"), nullptr);
}

TEST_F(TemplateListTest, SubTemplatesStayWithTheirParentWhateverSortsBetween) {
  // " " and "-" sort before "." by code point; a sub-template must still find its parent.
  Put("Rechnung");
  // A loader that compared a name only with the one before it in byte order would meet this name
  // and "Rechnung-Alt" between "Rechnung" and "Rechnung.Eingang", and would take the sub-template
  // for an orphan.
  Put("Rechnung 2024");
  Put("Rechnung-Alt");
  Put("Rechnung.Eingang");
  Put("Rechnung.Eingang.Alt");
  Put("Rechnungen");
  Load();
  EXPECT_EQ(Outline(list_), "Rechnung\n  Eingang\n    Alt\nRechnung 2024\nRechnung-Alt\nRechnungen\n");
  EXPECT_TRUE(folder_.Exists("Rechnung.Eingang.xml")) << "nothing was renamed";
}

TEST_F(TemplateListTest, UmlautsSortWithTheirBaseLetters) {
  Put("Zahlen", true);
  Put("Ärzte", true);
  Put("Übersicht");
  Put("Ofen");
  Put("öffentlich");
  Put("Straßen");
  Put("Strasse");
  Load();
  // "ß" sorts like "ss", so "Straßen" is compared as "Strassen" and comes after the shorter
  // "Strasse". "Ärzte" comes first although "Zahlen" was written first and "Ä" has a higher code
  // point than any ASCII letter.
  EXPECT_EQ(Outline(list_), "Ärzte\nOfen\nöffentlich\nStrasse\nStraßen\nÜbersicht\nZahlen\n");
  ASSERT_NE(list_.DefaultTemplate(), nullptr);
  EXPECT_EQ(list_.DefaultTemplate()->Caption(), "Ärzte") << "of two defaults the first in tree order is used";
}

// A sub-template belongs under the template its file name names; only when there is none, under one whose
// path differs from it in case. Nothing is taken for an orphan and nothing is renamed.
TEST_F(TemplateListTest, CaseTwinsKeepTheirSubTemplatesApart) {
  struct Case {
    std::vector<std::string> files;
    std::string outline;
    // True for rows with two files whose names differ only in case, which a file system that
    // ignores case cannot hold side by side.
    bool needsCaseSensitiveNames;
  };
  // In the first row "Rechnung.Eingang" has an exact parent and goes there, not under "rechnung".
  // In the fourth there is no "Ä", so "Ä.Kind" falls back to "ä".
  const Case cases[] = {
      {{"Rechnung", "rechnung", "Rechnung.Eingang"}, "Rechnung\n  Eingang\nrechnung\n", true},
      {{"Rechnung", "rechnung", "rechnung.Eingang", "Rechnung.Ausgang"},
       "Rechnung\n  Ausgang\nrechnung\n  Eingang\n",
       true},
      {{"Ä", "ä", "Ä.Kind"}, "Ä\n  Kind\nä\n", true},
      {{"ä", "Ä.Kind"}, "ä\n  Kind\n", false},
      {{"Rechnung", "rechnung.Eingang"}, "Rechnung\n  Eingang\n", false},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (c.needsCaseSensitiveNames) continue;
#endif
    // Each row uses its own folder and list instead of the fixture's, so files and nodes of one
    // row cannot turn up in the next.
    TempFolder folder;
    for (const std::string& name : c.files) folder.Write(name + ".xml", TemplateFile(false));
    TemplateList list;
    std::string error;
    ASSERT_TRUE(app::LoadTemplateList(folder.Dir(), list, error)) << error;
    EXPECT_EQ(Outline(list), c.outline) << c.files.back();
    for (const std::string& name : c.files) EXPECT_TRUE(folder.Exists(name + ".xml")) << name << " keeps its file";
    for (const TemplateNode* node : list.InTreeOrder()) {
      const std::string& file = node->Template().GetFilePath();
      // After a fallback the path takes the parent's spelling: the node is "ä.Kind" while its file
      // is still "Ä.Kind.xml". They agree only once case is folded. In the rows with twins the
      // match was exact, so the stricter check below holds as well.
      EXPECT_TRUE(app::CaseFoldKey(file) == app::CaseFoldKey(folder.Path(app::NodePath(node) + ".xml"))) << file;
      if (c.needsCaseSensitiveNames) {
        EXPECT_EQ(file, folder.Path(app::NodePath(node) + ".xml"));
      }
    }
  }
}

TEST_F(TemplateListTest, ASubTemplateFindsItsParentAfterAnOrphan) {
  Put("X");
  // Its parent would be "X.a", not "X", so it becomes "b" at the top level. The loader must still
  // remember "X" when it comes to "X.c".
  Put("X.a.b");  // an orphan, moved to the top level between X and X.c
  Put("X.c");
  Load();
  EXPECT_EQ(Outline(list_), "b\nX\n  c\n");
  EXPECT_TRUE(folder_.Exists("X.c.xml")) << "not taken for an orphan";
  EXPECT_FALSE(folder_.Exists("c.xml"));
  EXPECT_TRUE(folder_.Exists("b.xml"));
}

TEST_F(TemplateListTest, SubTemplatesGoUnderTheParentTheirFileNames) {
  folder_.Write("X.Y.xml", TemplateFile(false, 7));  // an orphan that cannot move: Y.xml exists
  folder_.Write("Y.xml", TemplateFile(false, 8));
  Put("Y.Z");
  Load();
  EXPECT_EQ(Outline(list_), "Y\nY\n  Z\n");
  // In tree order the orphan from "X.Y.xml" comes first, then the template from "Y.xml", then its
  // child, so index 2 is "Z".
  const TemplateNode* z = list_.InTreeOrder()[2];
  EXPECT_EQ(z->Parent()->Template().GetFilePath(), folder_.Path("Y.xml"));
  // The first "Y" has no child "Z", so the lookup must not stop at the first node whose caption
  // fits.
  EXPECT_EQ(list_.FindByPath("Y.Z"), z);
}

// Orphans whose move could lose or expose something keep their file; the template shows at the top level
// for this run.
TEST_F(TemplateListTest, UnsafeOrphanMovesAreNotMade) {
  struct Case {
    // The file as it is on disk, and the last part of its name, which is the caption expected at
    // the top level and the name that must not turn up as a new file.
    std::string file, leaf;
  };
  std::vector<Case> cases = {
      {"Alt.lumivoGlobal.xml", "lumivoGlobal"},  // would become the settings file or vanish
      {"Alt.LUMIVOGLOBAL.xml", "LUMIVOGLOBAL"},
      {"X.Fixed.xml", "Fixed"},  // write-protected
      {"X.Deep.xml", "Deep"},    // nested too deep to be read
  };
  std::string deep;
  // The result is well-formed XML, 2000 elements deep. The template counts as unreadable because
  // of the nesting and not because of broken syntax, so it must be left alone like any other file
  // that could not be read.
  for (int i = 0; i < 2000; ++i) deep += "<e>";
  for (int i = 0; i < 2000; ++i) deep += "</e>";
  folder_.Write("X.Deep.xml", "<lv_Vistrel>" + deep + "<DefaultProfile>yes</DefaultProfile></lv_Vistrel>");
  folder_.Write("Alt.lumivoGlobal.xml", TemplateFile(true, 1));
#ifndef _WIN32
  folder_.Write("Alt.LUMIVOGLOBAL.xml", TemplateFile(false, 2));
  // A link to a private file elsewhere: the move would copy it into a readable file here.
  TempFolder elsewhere;
  elsewhere.Write("private.xml", TemplateFile(false, 3));
  std::filesystem::permissions(platform::PathFromUtf8(elsewhere.Path("private.xml")),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink(platform::PathFromUtf8(elsewhere.Path("private.xml")),
                                  platform::PathFromUtf8(folder_.Path("X.Secret.xml")));
  cases.push_back({"X.Secret.xml", "Secret"});
#else
  // Removes the row with the name in capitals by its position, so the order of the rows above
  // matters here.
  cases.erase(cases.begin() + 1);  // one name for both on Windows
#endif
  folder_.Write("X.Fixed.xml", TemplateFile(false, 4));
  const auto writeBits =
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write;
  // Removes the write permission for owner, group and others and leaves the remaining permissions
  // as they are.
  std::filesystem::permissions(platform::PathFromUtf8(folder_.Path("X.Fixed.xml")), writeBits,
                               std::filesystem::perm_options::remove);
  std::vector<std::string> before;
  // Read after all files are set up and before the load. The loop below pairs before[i] with
  // cases[i], so the list of cases must not change after this.
  for (const Case& c : cases) before.push_back(folder_.Read(c.file));

  Load();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const TemplateNode* node = list_.FindByPath(c.leaf);
    ASSERT_NE(node, nullptr) << c.file;
    EXPECT_EQ(node->Level(), 0) << c.file;
    EXPECT_EQ(node->Template().GetFilePath(), folder_.Path(c.file)) << c.file;
    EXPECT_EQ(folder_.Read(c.file), before[i]) << c.file << " is untouched";
    EXPECT_FALSE(folder_.Exists(c.leaf + ".xml")) << c.file;
  }
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_symlink(platform::PathFromUtf8(folder_.Path("X.Secret.xml"))));
#endif
  // Windows does not delete a write-protected file, so the permission is given back before the
  // test ends.
  std::filesystem::permissions(platform::PathFromUtf8(folder_.Path("X.Fixed.xml")), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

#ifndef _WIN32
// The move writes a new file, which would normally get the process's default permissions. A
// template only its owner could read must not become readable for others that way.
TEST_F(TemplateListTest, AMovedOrphanKeepsItsPermissions) {
  Put("X.Private");
  const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  std::filesystem::permissions(platform::PathFromUtf8(folder_.Path("X.Private.xml")), ownerOnly);
  Load();
  ASSERT_TRUE(folder_.Exists("Private.xml"));
  // Keeps just the permission bits, so that the comparison covers nothing else.
  EXPECT_EQ(std::filesystem::status(platform::PathFromUtf8(folder_.Path("Private.xml"))).permissions() &
                std::filesystem::perms::mask,
            ownerOnly);
}
#endif

// Both the settings file and "sub/Inner.xml" are marked as default here, so a loader that took
// either for a template would show it in the outline and in DefaultTemplate(). The search does not
// go into subfolders, and ".xml" has to be the end of the name, not just part of it.
TEST_F(TemplateListTest, TheGlobalSettingsFileOtherFilesAndFoldersAreNoTemplates) {
  Put("T");
  folder_.Write("lumivoGlobal.xml", TemplateFile(true));
  folder_.Write("notes.txt", "x");
  folder_.Write("T.xml.bak", "x");
  folder_.MakeDir("Folder.xml");
  folder_.MakeDir("sub");
  folder_.Write("sub/Inner.xml", TemplateFile(true));
  Load();
  EXPECT_EQ(Outline(list_), "T\n");
  EXPECT_EQ(list_.DefaultTemplate(), nullptr);
}

// The settings file's name is compared without regard to case, even where the file system would
// treat the two spellings as different files.
TEST_F(TemplateListTest, TheGlobalSettingsFileInCapitalsIsNoTemplate) {
  Put("T");
  folder_.Write("LUMIVOGLOBAL.xml", TemplateFile(true));
  Load();
  EXPECT_EQ(Outline(list_), "T\n");
}

#ifndef _WIN32
// Unlike the settings file's name, the extension is compared exactly here, so "U.XML" is passed
// over.
TEST_F(TemplateListTest, OnCaseSensitiveFileSystemsOnlyLowerCaseXmlIsATemplate) {
  Put("T");
  folder_.Write("U.XML", TemplateFile(false));
  Load();
  EXPECT_EQ(Outline(list_), "T\n");
}
#endif

// "A" itself is not a default, but its child "A.Z" is reached before "B". So the child wins over a
// top-level default that was written earlier.
TEST_F(TemplateListTest, TheDefaultTemplateIsTheFirstInTreeOrder) {
  Put("B", true);
  Put("A");
  Put("A.Z", true);
  Put("C", false);
  Load();
  const auto order = list_.InTreeOrder();
  ASSERT_EQ(Outline(list_), "A\n  Z\nB\nC\n");
  EXPECT_EQ(order[0]->ImageIndex, -1);
  EXPECT_EQ(order[1]->ImageIndex, 0);
  EXPECT_EQ(order[2]->ImageIndex, 0) << "both defaults show the picture";
  EXPECT_EQ(list_.DefaultTemplate(), order[1]);
}

TEST_F(TemplateListTest, TheProgramInFrontPicksTheFirstTemplateInTreeOrderThatNamesIt) {
  // TemplateFile() writes no list of programs, so this test builds its own files, which also hold
  // one.
  const auto put = [this](const std::string& name, bool isDefault, const std::string& programs) {
    folder_.Write(name + ".xml", "<lv_Vistrel><mask value=\"1\"/><DefaultProfile>" +
                                     std::string(isDefault ? "yes" : "no") + "</DefaultProfile><Programs>" + programs +
                                     "</Programs></lv_Vistrel>");
  };
  put("Akten", true, "");
  put("Buchhaltung", false, "fibu.exe");
  put("Buchhaltung.Mahnungen", false, "sap*.exe");
  put("Buchhaltung.Eingang", false, "SAPgui.exe;outlook.exe");
  put("Mail", false, "outlook.exe");
  Load();
  ASSERT_EQ(Outline(list_), "Akten\nBuchhaltung\n  Eingang\n  Mahnungen\nMail\n");
  // Only the order in the tree decides, not how exactly a list names the program. "saplogon.exe"
  // is not in the list of "Eingang" and goes on to "Mahnungen", where "sap*.exe" fits.
  // "sapgui.exe" would fit there too, but "Eingang" comes first.
  const struct {
    const char* program;
    const char* chosen;
  } kCases[] = {
      {"C:\\Programme\\Fibu\\FIBU.EXE", "Buchhaltung"},
      {"saplogon.exe", "Buchhaltung.Mahnungen"},
      {"sapgui.exe", "Buchhaltung.Eingang"},   // a sub-template comes before its sibling's in tree order
      {"outlook.exe", "Buchhaltung.Eingang"},  // the first in tree order, not the one named alone
      {"notepad.exe", "Akten"},                // no list names it: the default template
      {"", "Akten"},                           // the program in front is unknown
  };
  for (const auto& c : kCases) {
    const TemplateNode* node = list_.TemplateForProgram(c.program);
    ASSERT_NE(node, nullptr) << c.program;
    EXPECT_EQ(app::NodePath(node), c.chosen) << c.program;
  }

  // Without a default template only a named program finds one.
  list_.InTreeOrder()[0]->Template().SetDefault(false);
  EXPECT_EQ(list_.TemplateForProgram("notepad.exe"), nullptr);
  EXPECT_EQ(app::NodePath(list_.TemplateForProgram("fibu.exe")), "Buchhaltung");
}

TEST(ProgramList, MatchesTheFileNameOfTheProgramInFront) {
  // In "*a*b*.exe" the parts must follow one another: "xaxxbx.exe" has a "b" after its "a", while
  // in "xbxxax.exe" the only "b" comes before it. "ü" takes two bytes in UTF-8 but counts as one
  // character for "?". Both kinds of slash separate folders on every platform, and a path that
  // ends in one has no file name, so even "*" does not match it.
  const struct {
    const char* list;
    const char* program;
    bool matches;
  } kCases[] = {
      {"outlook.exe", "outlook.exe", true},
      {"outlook.exe", "OUTLOOK.EXE", true},  // no case
      {"ÄRGER.exe", "ärger.exe", true},      // no case beyond ASCII either
      {"outlook.exe", "outlook.exe.bak", false},
      {"outlook", "outlook.exe", false},  // the whole name counts
      {"buchhaltung.exe;outlook.exe;sap*.exe", "sapgui.exe", true},
      {"sap*.exe", "sap.exe", true},  // "*" also stands for nothing
      {"sap*.exe", "xsap.exe", false},
      {"*", "irgendwas.exe", true},
      {"s?p.exe", "sap.exe", true},
      {"s?p.exe", "sp.exe", false},  // "?" is exactly one character
      {"s?p.exe", "süp.exe", true},  // one character, not one byte
      {"*a*b*.exe", "xaxxbx.exe", true},
      {"*a*b*.exe", "xbxxax.exe", false},
      {"  outlook.exe\t ;  fibu.exe ", "fibu.exe", true},  // blanks around names do not count
      {";;", "outlook.exe", false},                        // empty entries match nothing
      {"", "outlook.exe", false},
      {" ; outlook.exe", "outlook.exe", true},
      {"C:\\Program Files\\Microsoft Office\\OUTLOOK.EXE", "outlook.exe", true},  // a path counts by its name
      {"outlook.exe", "C:\\Program Files\\Microsoft Office\\OUTLOOK.EXE", true},
      {"outlook.exe", "/usr/lib/wine/outlook.exe", true},
      {"*", "", false},  // no program, no match
      {"*", "C:\\Programme\\", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(app::ProgramListMatches(c.list, c.program), c.matches)
        << "\"" << c.list << "\" / \"" << c.program << "\"";
}

// The file needs no move here, but the rule is the same as for orphans: a file that cannot be
// parsed still gets a node and is not written to. Its template has default values, so it is not
// marked as default.
TEST_F(TemplateListTest, UnreadableTemplateFilesStillGetANode) {
  folder_.Write("Broken.xml", "<lv_Vistrel><mask");
  Load();
  EXPECT_EQ(Outline(list_), "Broken\n");
  EXPECT_EQ(folder_.Read("Broken.xml"), "<lv_Vistrel><mask") << "nothing is written";
  EXPECT_FALSE(list_.InTreeOrder()[0]->Template().IsDefault());
}

TEST_F(TemplateListTest, EmptyDirectoryGivesAnEmptyList) {
  Load();
  EXPECT_TRUE(list_.Empty());
  EXPECT_EQ(list_.DefaultTemplate(), nullptr);
}

TEST_F(TemplateListTest, LoadConfigurationCreatesTheDirectoryAndWritesNothing) {
  // Neither "new" nor "config" exists yet, so more than one level has to be created.
  const std::string dir = folder_.Path("new/config");
  app::Configuration configuration;
  std::string error;
  ASSERT_TRUE(app::LoadConfiguration(dir, config::ScrambleKey::BuiltIn(), configuration, error)) << error;
  EXPECT_EQ(configuration.ConfigDir, platform::WithTrailingDelimiter(dir));
  EXPECT_TRUE(platform::DirectoryExists(dir));
  ASSERT_NE(configuration.Settings, nullptr);
  // ConfigDir ends with a delimiter, so a file name can simply be appended to it.
  EXPECT_EQ(configuration.Settings->FilePath(), configuration.ConfigDir + "lumivoGlobal.xml");
  // With no settings file this is the value the settings object starts with. Loading must not
  // write it out.
  EXPECT_EQ(configuration.Settings->GetMaxFindDoc(), 1);
  EXPECT_FALSE(platform::FileExists(configuration.ConfigDir + "lumivoGlobal.xml"));
  EXPECT_TRUE(configuration.Templates.Empty());
}

TEST_F(TemplateListTest, LoadConfigurationReadsSettingsAndTemplates) {
  folder_.Write("lumivoGlobal.xml", "<lv_Vistrel><IXUser>me</IXUser><MaxFindDoc>25</MaxFindDoc></lv_Vistrel>");
  Put("One", true);
  app::Configuration configuration;
  std::string error;
  std::string dir = folder_.Dir();
  dir.pop_back();  // a directory given without its trailing delimiter
  ASSERT_TRUE(app::LoadConfiguration(dir, config::ScrambleKey::BuiltIn(), configuration, error)) << error;
  EXPECT_EQ(configuration.ConfigDir, folder_.Dir());
  EXPECT_EQ(configuration.Settings->GetIXUser(), "me");
  EXPECT_EQ(configuration.Settings->GetMaxFindDoc(), 25);
  // The settings file is in the same folder but must not show up as a template.
  EXPECT_EQ(Outline(configuration.Templates), "One\n");
  EXPECT_EQ(configuration.Templates.DefaultTemplate()->Template().GetFilePath(), folder_.Path("One.xml"));
}

TEST_F(TemplateListTest, UnusableDirectoriesGiveAMessage) {
  folder_.Write("file", "x");
  app::Configuration configuration;
  std::string error;
  // The path exists but is a file, so it cannot serve as the directory; the message has to name
  // it.
  EXPECT_FALSE(app::LoadConfiguration(folder_.Path("file"), config::ScrambleKey::BuiltIn(), configuration, error));
  EXPECT_NE(error.find(folder_.Path("file")), std::string::npos) << error;
  EXPECT_FALSE(
      app::LoadConfiguration(folder_.Path("file/below"), config::ScrambleKey::BuiltIn(), configuration, error));
  // Here a parent of the wanted directory is a file, so the directory cannot be created.
  EXPECT_NE(error.find("kann nicht angelegt werden"), std::string::npos) << error;
  // Filled beforehand to show that the list is emptied even when reading fails, so a caller never
  // goes on with names from an earlier call.
  std::vector<std::string> names{"stale"};
  EXPECT_FALSE(
      app::ListTemplateNames(folder_.Path("missing") + std::string(1, platform::kPathDelimiter), names, error));
  EXPECT_NE(error.find("kann nicht gelesen werden"), std::string::npos) << error;
  EXPECT_TRUE(names.empty());
}

TEST(TemplateListModel, SiblingsStaySortedWhenAddedAndRenamed) {
  TemplateList list;
  // The empty path is enough, because nothing in this test reads or writes a file.
  auto make = [] { return std::make_unique<config::TClassification>(""); };
  // The returned references are used again after more nodes have been added, so adding a node must
  // not move existing ones in memory.
  TemplateNode& b = list.AddTopLevel("b", make());
  list.AddTopLevel("C", make());
  TemplateNode& a = list.AddTopLevel("a", make());
  list.AddChild(a, "y", make());
  TemplateNode& x = list.AddChild(a, "X", make());
  list.AddChild(x, "deep", make());
  EXPECT_EQ(Outline(list), "a\n  X\n    deep\n  y\nb\nC\n");
  // A new caption puts the node in its new place among its siblings: "b" becomes "Z" and moves
  // behind "C", while "X" becomes "z", moves behind "y" and takes "deep" along.
  list.SetCaption(b, "Z");
  list.SetCaption(x, "z");
  EXPECT_EQ(Outline(list), "a\n  y\n  z\n    deep\nC\nZ\n");
  // Takes the child "deep" out as well.
  list.Remove(x);
  EXPECT_EQ(Outline(list), "a\n  y\nC\nZ\n");
  EXPECT_EQ(app::NodePath(list.InTreeOrder()[1]), "a.y");
}

TEST(TemplateNameOrder, GermanOrderIgnoringCaseWithTheDotFirst) {
  // A dot sorts before a blank and a hyphen, so "a.b" comes before "A 1" and a template's children
  // stay next to it. An umlaut sorts with its base letter and not as two letters: "Müller" follows
  // "Muller", not "Mueller". Case decides only between names that are otherwise equal, as with "B"
  // and "b".
  const std::vector<std::string> sorted =
      {
          "A",        "a.b",    "A.B.c", "a.b2",   "A 1",      "A-1",      "a1",
          "ab",       "Ab.c",   "abc",   "Arzt",   "Ärzte",  // Ä sorts with A
          "ärzte.x",  "ärztin", "B",     "b",      "Mueller",  "Muller",   "Müller",
          "Mullerin", "Ofen",   "Ol",    "Öl",     "Om",       "Strasse",  "Straße",
          "Strassen", "Übel",   "Ufer",  "Zahlen", "\xD0\x90", "\xD0\xB1",  // Cyrillic А before б
      };
  for (size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(app::CompareTemplateNames(sorted[i], sorted[i]), 0) << sorted[i];
    // Each name is compared with every later one in both directions. Comparing neighbours alone
    // would miss an order that contradicts itself over a distance, which sorting cannot cope with.
    for (size_t j = i + 1; j < sorted.size(); ++j) {
      EXPECT_LT(app::CompareTemplateNames(sorted[i], sorted[j]), 0) << sorted[i] << " / " << sorted[j];
      EXPECT_GT(app::CompareTemplateNames(sorted[j], sorted[i]), 0) << sorted[j] << " / " << sorted[i];
    }
  }
  // Only equal names are equal; invalid UTF-8 is ordered, not rejected.
  EXPECT_NE(app::CompareTemplateNames("abc", "ABC"), 0);
  EXPECT_NE(app::CompareTemplateNames("Ä", "ä"), 0);
  // Neither byte can occur in valid UTF-8, yet the two must still differ, or two different file
  // names would count as the same.
  EXPECT_NE(app::CompareTemplateNames("\xFF", "\xFE"), 0);
  // The extra letter decides before case is looked at.
  EXPECT_LT(app::CompareTemplateNames("Ärzte", "ärzteX"), 0);
  // A name whose parts differ from another's only in case sorts before every longer path.
  EXPECT_LT(app::CompareTemplateNames("rechnung", "Rechnung.Eingang"), 0);
  // Case is looked at only when everything else is equal, so a parent sorts before its children
  // even if its case differs from theirs. A loader that goes through the sorted names thus meets
  // the parent first.
  EXPECT_LT(app::CompareTemplateNames("ä", "Ä.Kind"), 0);
}

TEST(TemplateNameOrder, CaseFoldKeysEqualOnlyForCaseTwins) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // The key removes differences in case and nothing else. "Strasse" and "Straße" stay different
  // although they sort side by side, and so do "A" and "Ä"; otherwise a sub-template could end up
  // under a parent with a different name.
  const Case cases[] = {
      {"Rechnung", "rechnung", true},
      {"Ä.Kind", "ä.kind", true},
      {"ÜBER", "über", true},
      {"\xD0\x90", "\xD0\xB0", true},  // Cyrillic А, а
      {"A", "Ä", false},
      {"Strasse", "Straße", false},
      {"A.B", "A B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(app::CaseFoldKey(c.a) == app::CaseFoldKey(c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
