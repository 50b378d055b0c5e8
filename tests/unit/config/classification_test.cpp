/*
 * Checks how a template is read from an XML file, changed in memory and written back. A
 * TClassification wraps the document of one path, its mask gives access to lines by slot number,
 * and each line reads and writes its own XML element. Constructing the object only reads; Save,
 * Rename and Delete touch the disk and report failure through a bool and an error text. The
 * fixture puts a file into a temporary folder, builds the object on it and compares the saved
 * bytes, often with the text of a fresh template.
 */
#include "config/classification.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/system_message.h"
#endif

namespace {

using config::TClassification;
using config::TMaskLine;
using testing_support::TempFolder;

// Compared byte for byte, so CRLF line ends, two spaces of indentation and separate end tags on
// empty elements are all part of the file format here.
const char* const kFreshTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<lv_Vistrel ver=\"1.0\">\r\n"
    "  <mask value=\"0\">\r\n"
    "    <KB></KB>\r\n"
    "    <DocDate></DocDate>\r\n"
    "    <DocDateTo></DocDateTo>\r\n"
    "    <ArcDate></ArcDate>\r\n"
    "    <ArcDateTo></ArcDateTo>\r\n"
    "  </mask>\r\n"
    "  <DefaultProfile>no</DefaultProfile>\r\n"
    "</lv_Vistrel>\r\n";

// Gives deliberately plain input with LF and no indentation. A saved file in the format above
// therefore shows that the program wrote it and did not copy it.
std::string File(const std::string& children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<lv_Vistrel ver=\"1.0\">" + children +
         "</lv_Vistrel>\n";
}

class TemplateTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& content) {
    folder_.Write(name, content);
    return folder_.Path(name);
  }
  // Reads from the object's current path, not from the name the test began with, and returns the
  // raw bytes so that line ends can be compared.
  std::string SaveAndRead(TClassification& t) {
    std::string error;
    EXPECT_TRUE(t.Save(error)) << error;
    return TempFolder::ReadAbsolute(t.GetFilePath());
  }
  TempFolder folder_;
};

TEST_F(TemplateTest, NewTemplateWritesTheFreshFileByteForByte) {
  TClassification t(folder_.Path("Rechnungen.xml"));
  EXPECT_FALSE(folder_.Exists("Rechnungen.xml")) << "construction writes nothing";
  // Tells a template loaded from a file from one that starts with the built-in content.
  EXPECT_FALSE(t.FileWasRead());
  EXPECT_EQ(t.GetMask()->GetMaskId(), 0);
  EXPECT_FALSE(t.IsDefault());
  EXPECT_EQ(SaveAndRead(t), kFreshTemplate);
}

TEST_F(TemplateTest, LinesAreWrittenInsideTheMaskInTheOrderAdded) {
  TClassification t(folder_.Path("T.xml"));
  t.GetMask()->SetMaskId(17);
  // Slot 5 is added before slot 0, and the file below keeps that order instead of sorting by
  // number.
  t.GetMask()->AddLine(5);
  t.GetMask()->AddLine(0);
  t.GetMask()->GetLine(5)->SetShowInMask(true);
  // Holds the characters that need care in an attribute. In the file, <, & and the quotes are
  // escaped while > stays, and reading gives the same text back.
  t.GetMask()->GetLine(5)->SetValue("R-<1>&\"2\"");
  // Setting false writes the attribute with "no"; a line that was never set has no such attribute.
  t.GetMask()->GetLine(0)->SetShowInMask(false);
  t.SetDefault(true);
  EXPECT_EQ(SaveAndRead(t),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<lv_Vistrel ver=\"1.0\">\r\n"
            "  <mask value=\"17\">\r\n"
            "    <KB></KB>\r\n"
            "    <DocDate></DocDate>\r\n"
            "    <DocDateTo></DocDateTo>\r\n"
            "    <ArcDate></ArcDate>\r\n"
            "    <ArcDateTo></ArcDateTo>\r\n"
            "    <index name=\"5\" ShowInMask=\"yes\" value=\"R-&lt;1>&amp;&quot;2&quot;\"></index>\r\n"
            "    <index name=\"0\" ShowInMask=\"no\"></index>\r\n"
            "  </mask>\r\n"
            "  <DefaultProfile>yes</DefaultProfile>\r\n"
            "</lv_Vistrel>\r\n");
  // A second object on the same path shows that the values come from the file and not from memory.
  TClassification again(t.GetFilePath());
  EXPECT_EQ(again.GetMask()->GetMaskId(), 17);
  EXPECT_TRUE(again.IsDefault());
  ASSERT_NE(again.GetMask()->GetLine(5), nullptr);
  EXPECT_EQ(again.GetMask()->GetLine(5)->GetValue(), "R-<1>&\"2\"");
  EXPECT_TRUE(again.GetMask()->GetLine(5)->GetShowInMask());
  EXPECT_FALSE(again.GetMask()->GetLine(0)->GetShowInMask());
  EXPECT_EQ(again.GetMask()->GetLine(1), nullptr);
}

TEST(TemplateNames, NameAndParentPathComeFromTheFileName) {
  const std::string d(1, platform::kPathDelimiter);
  struct Case {
    std::string path, name, parent;
  };
  // First the folder goes, then everything from the last dot, and the last dot that remains splits
  // parent from name. "A.B.C.xml" gives "A.B.C", hence name C and parent A.B. In "A.B" the ".B"
  // counts as the extension, so only A is left. A dot in the folder name has no effect.
  const Case cases[] = {
      {"dir" + d + "A.xml", "A", ""},
      {"dir" + d + "A.B.xml", "B", "A"},
      {"dir" + d + "A.B.C.xml", "C", "A.B"},
      {"dir.x" + d + "Plain.xml", "Plain", ""},
      {"A.B", "A", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TClassification t(c.path);
    EXPECT_EQ(t.GetName(), c.name) << c.path;
    EXPECT_EQ(t.GetParentPath(), c.parent) << c.path;
  }
}

TEST_F(TemplateTest, DefaultProfileMustBeExactlyYes) {
  struct Case {
    const char* text;
    bool isDefault;
  };
  // Only the element's name ignores case, not its value: "Yes" does not make a template the
  // default.
  const Case cases[] = {{"yes", true}, {"Yes", false}, {"YES", false}, {"no", false}, {"", false}};
  for (const Case& c : cases) {
    TClassification t(
        Put("T.xml", File(std::string("<mask value=\"1\"/><DefaultProfile>") + c.text + "</DefaultProfile>")));
    EXPECT_EQ(t.IsDefault(), c.isDefault) << c.text;
  }
  TClassification last(Put("T.xml", File("<DefaultProfile>no</DefaultProfile><defaultprofile>yes</defaultprofile>")));
  EXPECT_TRUE(last.IsDefault()) << "the last one counts, names ignoring case";
  // An element inside the text makes the value unreadable, and an unreadable flag counts as no.
  TClassification odd(Put("T.xml", File("<DefaultProfile>yes<x/></DefaultProfile>")));
  EXPECT_FALSE(odd.IsDefault());
  odd.SetDefault(true);  // errors of the document are ignored
  EXPECT_FALSE(odd.IsDefault());
}

TEST_F(TemplateTest, ProgramsFollowDefaultProfileAndSurviveASave) {
  // A template of an older version has no programs and is written back byte for byte, also when the
  // editor sets its empty list.
  {
    TClassification older(Put("T.xml", kFreshTemplate));
    EXPECT_EQ(older.GetPrograms(), "");
    // Setting an empty list adds no element where there is none; otherwise a mere save from the
    // editor would change every older file.
    older.SetPrograms("");
    EXPECT_EQ(SaveAndRead(older), kFreshTemplate);
  }
  {
    TClassification t(folder_.Path("T.xml"));
    t.SetPrograms("buchhaltung.exe; sap*.exe");
    std::string expected = kFreshTemplate;
    // The element is expected directly before the closing root tag, which makes it the last child,
    // after DefaultProfile.
    expected.insert(expected.find("</lv_Vistrel>"), "  <Programs>buchhaltung.exe; sap*.exe</Programs>\r\n");
    EXPECT_EQ(SaveAndRead(t), expected);
  }
  TClassification t(folder_.Path("T.xml"));
  EXPECT_EQ(t.GetPrograms(), "buchhaltung.exe; sap*.exe");
  // Once the element exists, an empty list empties it but does not remove it.
  t.SetPrograms("");
  EXPECT_NE(SaveAndRead(t).find("<Programs></Programs>"), std::string::npos) << "an existing list is emptied";
  EXPECT_EQ(TClassification(folder_.Path("T.xml")).GetPrograms(), "");

  TClassification lower(Put("L.xml", File("<programs>a.exe</programs><PROGRAMS>b.exe</PROGRAMS>")));
  EXPECT_EQ(lower.GetPrograms(), "b.exe") << "the last one counts, names ignoring case";
  TClassification odd(Put("O.xml", File("<Programs>a.exe<x/></Programs>")));
  EXPECT_EQ(odd.GetPrograms(), "");
  // Unlike the default flag, where the same defect is passed over in silence, a program list that
  // cannot be written is reported by an exception.
  EXPECT_THROW(odd.SetPrograms("b.exe"), config::DocumentError);

  // A value XML cannot carry is refused and adds no element.
  TClassification refused(folder_.Path("R.xml"));
  EXPECT_THROW(refused.SetPrograms(std::string("a\x01.exe")), config::DocumentError);
  // The file equals a fresh one, so the refused call left no empty Programs element behind.
  EXPECT_EQ(SaveAndRead(refused), kFreshTemplate);
}

TEST_F(TemplateTest, MissingPartsAreAppendedAfterTheExistingChildren) {
  // Neither mask nor DefaultProfile is present. Both are added behind the foreign element, which
  // keeps its place at the front.
  TClassification t(Put("T.xml", File("<Other>x</Other>")));
  std::string expected = kFreshTemplate;
  expected.insert(expected.find("  <mask"), "  <Other>x</Other>\r\n");
  EXPECT_EQ(SaveAndRead(t), expected);
  // Existing elements are recognised whatever their case and keep their spelling. "docdate"
  // therefore counts as DocDate, and only the other four are appended, behind it.
  TClassification partial(
      Put("P.xml", File("<MASK value=\"9\"><docdate>2020</docdate></MASK><DefaultProfile>yes</DefaultProfile>")));
  const std::string bytes = SaveAndRead(partial);
  EXPECT_NE(
      bytes.find("<MASK value=\"9\">\r\n    <docdate>2020</docdate>\r\n    <KB></KB>\r\n    <DocDateTo></DocDateTo>\r\n"
                 "    <ArcDate></ArcDate>\r\n    <ArcDateTo></ArcDateTo>\r\n  </MASK>"),
      std::string::npos)
      << bytes;
}

TEST_F(TemplateTest, OnlyTheFirstMaskCounts) {
  TClassification t(
      Put("T.xml", File("<mask value=\"1\"><index name=\"0\"/></mask><mask value=\"2\"><index name=\"1\"/></mask>")));
  EXPECT_EQ(t.GetMask()->GetMaskId(), 1);
  EXPECT_NE(t.GetMask()->GetLine(0), nullptr);
  EXPECT_EQ(t.GetMask()->GetLine(1), nullptr);
  // The second mask is ignored when reading but must not be lost when saving.
  EXPECT_NE(SaveAndRead(t).find("<mask value=\"2\">"), std::string::npos);
}

TEST_F(TemplateTest, RepeatedLineNumbersLaterTakesTheSlot) {
  TClassification t(Put(
      "T.xml", File("<mask value=\"1\"><index name=\"3\" value=\"early\"/><index name=\"3\" value=\"late\"/></mask>")));
  ASSERT_NE(t.GetMask()->GetLine(3), nullptr);
  EXPECT_EQ(t.GetMask()->GetLine(3)->GetValue(), "late");
  // Removes only the element that holds the slot. The slot is then empty in this object, although
  // the earlier element with number 3 is still in the document.
  t.GetMask()->RemoveLine(3);
  EXPECT_EQ(t.GetMask()->GetLine(3), nullptr);
  const std::string bytes = SaveAndRead(t);
  EXPECT_NE(bytes.find("early"), std::string::npos);
  EXPECT_EQ(bytes.find("late"), std::string::npos);
  // Reading the file anew gives the slot to the remaining element, so "early" comes to light.
  TClassification again(t.GetFilePath());
  ASSERT_NE(again.GetMask()->GetLine(3), nullptr);
  EXPECT_EQ(again.GetMask()->GetLine(3)->GetValue(), "early");
}

TEST_F(TemplateTest, LineNumbersOutsideTheSlotsGiveNoLineAndStayInTheFile) {
  TClassification t(Put("T.xml", File("<mask><index name=\"50\"/><index name=\"-1\"/><index name=\"x\"/><index/>"
                                      "<index name=\" 7\"/><index name=\"$A\"/></mask>")));
  EXPECT_EQ(t.GetMask()->GetMaskId(), 0) << "a mask without value";
  for (int n = 0; n < config::TMask::kLineCount; ++n) {
    // These two come from " 7" and "$A": a leading blank is accepted, and a dollar sign introduces
    // a hexadecimal number, here 10.
    if (n == 7 || n == 10) continue;
    EXPECT_EQ(t.GetMask()->GetLine(n), nullptr) << n;
  }
  EXPECT_NE(t.GetMask()->GetLine(7), nullptr) << "read like the platform's integer conversion";
  EXPECT_NE(t.GetMask()->GetLine(10), nullptr);
  // The slots run from 0 to 49. A number outside them gives null instead of an access beyond the
  // array.
  EXPECT_EQ(t.GetMask()->GetLine(-1), nullptr);
  EXPECT_EQ(t.GetMask()->GetLine(50), nullptr);
  // Elements without a slot are out of reach through the mask, but a save has to keep them.
  const std::string bytes = SaveAndRead(t);
  for (const char* kept : {"name=\"50\"", "name=\"-1\"", "name=\"x\"", "<index></index>"})
    EXPECT_NE(bytes.find(kept), std::string::npos) << kept;
}

TEST_F(TemplateTest, AddAndRemoveLineIgnoreTakenSlotsAndBadNumbers) {
  TClassification t(folder_.Path("T.xml"));
  config::TMask& mask = *t.GetMask();
  mask.AddLine(4);
  mask.GetLine(4)->SetValue("v");
  // The pointer is kept to show that adding a taken slot leaves the very same object there, with
  // its value, instead of replacing it.
  TMaskLine* const first = mask.GetLine(4);
  mask.AddLine(4);
  EXPECT_EQ(mask.GetLine(4), first);
  EXPECT_EQ(mask.GetLine(4)->GetValue(), "v");
  mask.AddLine(50);
  mask.AddLine(-1);
  // Slot 49 is still empty here, so this removal has nothing to do, like the one with a negative
  // number.
  mask.RemoveLine(49);
  mask.RemoveLine(-3);
  mask.AddLine(49);
  EXPECT_EQ(mask.GetLine(49)->GetIndex(), 49);
  EXPECT_FALSE(mask.GetLine(49)->GetShowInMask());
  EXPECT_EQ(mask.GetLine(49)->GetValue(), "");
  const std::string bytes = SaveAndRead(t);
  EXPECT_NE(bytes.find("<index name=\"49\"></index>"), std::string::npos) << "a new line carries only its number";
  EXPECT_EQ(bytes.find("name=\"50\""), std::string::npos);
  // A fresh file has 11 lines, and the lines for slots 4 and 49 make 13. A surplus element from
  // the ignored calls would raise the count.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 13);
}

TEST(MaskLine, AttributesReadTheirDefaults) {
  pugi::xml_document doc;
  pugi::xml_node element = doc.append_child("index");
  // The line works on the element itself and holds no copy of the attributes, so the attribute
  // appended to the element further down shows up at once. The document has to outlive the line.
  TMaskLine line(element);
  EXPECT_EQ(line.GetIndex(), -1);
  EXPECT_FALSE(line.GetShowInMask());
  EXPECT_EQ(line.GetValue(), "");
  EXPECT_EQ(line.Key, "");
  element.append_attribute("ShowInMask") = "YES";
  // This flag ignores case, unlike DefaultProfile, where only "yes" in small letters counts.
  EXPECT_TRUE(line.GetShowInMask());
  line.SetIndex(12);
  EXPECT_EQ(line.GetIndex(), 12);
  line.SetValue("");
  EXPECT_TRUE(element.attribute("value")) << "an empty text leaves an empty attribute";
}

TEST_F(TemplateTest, MalformedFilesStartFreshAndStayUntouched) {
  for (const std::string& content :
       {std::string("<lv_Vistrel><mask>"), std::string(""), std::string("no xml at all")}) {
    // The cases are a document cut short, an empty file and plain text. Each overwrites what the
    // previous round saved.
    const std::string path = Put("T.xml", content);
    TClassification t(path);
    EXPECT_FALSE(t.FileWasRead());
    // The broken content stays on disk until someone saves, so opening such a template destroys
    // nothing.
    EXPECT_EQ(folder_.Read("T.xml"), content);
    EXPECT_EQ(SaveAndRead(t), kFreshTemplate);
    // The save has replaced the broken file by a valid one, which a new object can read.
    EXPECT_TRUE(TClassification(path).FileWasRead());
  }
}

TEST_F(TemplateTest, UnknownNodesSurviveASave) {
  // The root has another name and the mask carries a foreign attribute, a foreign child and a line
  // with one attribute too many. Reading accepts all this, and changing one value must leave the
  // rest in place.
  TClassification t(Put("T.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<root x=\"1\"><!-- note -->\n"
                        "<mask value=\"3\" owner=\"me\"><KB>kb text</KB><index name=\"2\" extra=\"e\" value=\"a\"/>"
                        "<Custom>c</Custom></mask><Later/><DefaultProfile>yes</DefaultProfile></root>\n"));
  t.GetMask()->GetLine(2)->SetValue("b");
  const std::string bytes = SaveAndRead(t);
  for (const char* part :
       {"<root x=\"1\">", "<!-- note -->", "<mask value=\"3\" owner=\"me\">", "<KB>kb text</KB>",
        "<index name=\"2\" extra=\"e\" value=\"b\"></index>", "<Custom>c</Custom>", "<Later></Later>"})
    EXPECT_NE(bytes.find(part), std::string::npos) << part << "\n" << bytes;
}

TEST_F(TemplateTest, RenameWritesUnsavedChangesAndRemovesTheOldFile) {
  TClassification t(Put("A.B.xml", File("<mask value=\"1\"/><Keep/>")));
  t.GetMask()->SetMaskId(99);
  // Filled beforehand to show that success clears the text instead of leaving an old message.
  std::string error = "old";
  // Parent path and name are joined by a dot, so the new file is X.Y.C.xml in the same folder. The
  // document is written with its unsaved mask number, and the old file goes.
  ASSERT_TRUE(t.Rename("C", "X.Y", error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_FALSE(folder_.Exists("A.B.xml"));
  EXPECT_EQ(t.GetFilePath(), folder_.Path("X.Y.C.xml"));
  EXPECT_EQ(t.GetName(), "C");
  EXPECT_EQ(t.GetParentPath(), "X.Y");
  const std::string bytes = folder_.Read("X.Y.C.xml");
  EXPECT_NE(bytes.find("<mask value=\"99\">"), std::string::npos);
  EXPECT_NE(bytes.find("<Keep></Keep>"), std::string::npos);
  // An empty parent path adds no leading dot: the file is D.xml and the template moves to the top
  // level.
  ASSERT_TRUE(t.Rename("D", "", error)) << error;
  EXPECT_TRUE(folder_.Exists("D.xml"));
  EXPECT_FALSE(folder_.Exists("X.Y.C.xml"));
}

TEST_F(TemplateTest, RenameOfATemplateWithoutFileCreatesIt) {
  TClassification t(folder_.Path("New.xml"));
  std::string error;
  // There is no old file to remove, which must not count as an error.
  ASSERT_TRUE(t.Rename("Named", "", error)) << error;
  EXPECT_EQ(folder_.Read("Named.xml"), kFreshTemplate);
}

// 255 bytes is the longest file name most file systems take: a template name of 251 bytes plus ".xml".
TEST_F(TemplateTest, LongNamesCanBeSavedAndRenamed) {
  // At 251 the full name uses up all 255 bytes, so a save has no room for a longer name beside it.
  // The value 243 lies a little below, at 247 with the extension.
  for (const size_t length : {size_t{243}, size_t{251}}) {
    const std::string name(length, 'v');
    TClassification t(folder_.Path(name + ".xml"));
    t.GetMask()->SetMaskId(5);
    std::string error;
    ASSERT_TRUE(t.Save(error)) << length << ": " << error;
    // The first save creates the file and the second replaces it; both have to work with such a
    // name.
    ASSERT_TRUE(t.Save(error)) << length << ": " << error;
    const std::string renamed(length, 'w');
    ASSERT_TRUE(t.Rename(renamed, "", error)) << length << ": " << error;
    EXPECT_FALSE(folder_.Exists(name + ".xml"));
    EXPECT_EQ(TClassification(folder_.Path(renamed + ".xml")).GetMask()->GetMaskId(), 5);
  }
}

TEST_F(TemplateTest, RenameErrors) {
  const std::string path = Put("A.xml", File(""));
  folder_.Write("B.xml", "other");
  TClassification t(path);
  std::string error;
  // The template's own name is no exception: its file exists, so the rename is refused like any
  // other taken name.
  EXPECT_FALSE(t.Rename("A", "", error));
  EXPECT_EQ(error, "Die Datei " + folder_.Path("A.xml") + " existiert bereits");
  EXPECT_FALSE(t.Rename("B", "", error));
  EXPECT_EQ(error, "Die Datei " + folder_.Path("B.xml") + " existiert bereits");
  EXPECT_EQ(folder_.Read("B.xml"), "other");
  // A parent path does not make up for an empty name.
  EXPECT_FALSE(t.Rename("", "P", error));
  EXPECT_EQ(error, "Der Dokumententyp darf nicht leer sein");
  TClassification pathless("");
  EXPECT_FALSE(pathless.Rename("X", "", error));
  EXPECT_EQ(error, "Es wurde kein Dateipfad angegeben");
  // After failed renames, path and name are still the old ones, so the object goes on pointing at
  // its file.
  EXPECT_EQ(t.GetFilePath(), path);
  EXPECT_EQ(t.GetName(), "A");
}

TEST_F(TemplateTest, RenameIntoAMissingFolderFailsAndKeepsTheOldName) {
  folder_.Write("file", "x");
  TClassification t(folder_.Path("file/A.xml"));  // its folder cannot exist
  std::string error;
  EXPECT_FALSE(t.Rename("B", "", error));
  EXPECT_FALSE(error.empty());
  // The new name may be taken over only once the file has been written.
  EXPECT_EQ(t.GetName(), "A");
  EXPECT_EQ(t.GetFilePath(), folder_.Path("file/A.xml"));
}

TEST_F(TemplateTest, Delete) {
  TClassification t(Put("A.xml", File("")));
  std::string error = "old";
  EXPECT_TRUE(t.Delete(error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(folder_.Exists("A.xml"));
  // The aim is that the file is gone, so deleting twice, or without any path, succeeds and leaves
  // the error empty.
  EXPECT_TRUE(t.Delete(error)) << "a missing file is no error";
  EXPECT_EQ(error, "");
  TClassification pathless("");
  EXPECT_TRUE(pathless.Delete(error));
  std::string saveError;
  // The document survives the deletion in memory, and saving writes the file again.
  EXPECT_TRUE(t.Save(saveError)) << "the object stays usable";
}

TEST_F(TemplateTest, ReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  const std::string content = File("<mask value=\"4\"/>");
  const std::string path = Put("A.xml", content);
  const fs::path file = platform::PathFromUtf8(path);
  // Takes the write permission from everyone, which sets the read-only attribute on Windows.
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  TClassification t(path);
  t.GetMask()->SetMaskId(9);
  std::string error;
  // On POSIX systems, replacing a file by a rename needs rights on the folder only. The protection
  // of the file itself must therefore be respected by the save.
  EXPECT_FALSE(t.Save(error));
  // Only the beginning is fixed. The reason after the line break comes from the system and varies,
  // so the common check asks merely that there is one.
  const std::string savePrefix = "Fehler beim Speichern von " + path + "\r\n";
  EXPECT_EQ(error.substr(0, savePrefix.size()), savePrefix);
  EXPECT_GT(error.size(), savePrefix.size()) << "the reason follows";
  EXPECT_EQ(folder_.Read("A.xml"), content);
  EXPECT_EQ(t.GetMask()->GetMaskId(), 9) << "the document stays as it was";
#ifdef _WIN32
  // The refused save gives Windows' own text for the protection, as a failed delete does.
  EXPECT_EQ(error, savePrefix + platform::SystemMessage(ERROR_ACCESS_DENIED));
  // Windows does not delete a read-only file either; the reason is Windows' own text.
  EXPECT_FALSE(t.Delete(error));
  EXPECT_EQ(error,
            "Die Datei " + path + " konnte nicht gelöscht werden\r\n" + platform::SystemMessage(ERROR_ACCESS_DENIED));
  EXPECT_EQ(folder_.Read("A.xml"), content);
#endif
  // With the permission back, the same object saves without being loaded again.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(t.Save(error)) << error;
}

TEST_F(TemplateTest, SaveCreatesFoldersAndReportsFailures) {
  // Neither x nor x/y exists yet; saving creates the whole chain of folders.
  TClassification deep(folder_.Path("x/y/T.xml"));
  std::string error;
  ASSERT_TRUE(deep.Save(error)) << error;
  EXPECT_EQ(folder_.Read("x/y/T.xml"), kFreshTemplate);

  folder_.Write("file", "x");
  // A plain file stands where the folder would have to be, so no folder can be created and the
  // save must report this.
  TClassification blocked(folder_.Path("file/T.xml"));
  EXPECT_FALSE(blocked.Save(error));
  const std::string prefix = "Fehler beim Speichern von " + folder_.Path("file/T.xml") + "\r\n";
  EXPECT_EQ(error.substr(0, prefix.size()), prefix);
  EXPECT_GT(error.size(), prefix.size());

  TClassification pathless("");
  EXPECT_FALSE(pathless.Save(error));
  // An object without a path fails before any file access, so this message has neither a path nor
  // a system reason.
  EXPECT_EQ(error, "Es wurde kein Dateiname angegeben");
}

}  // namespace
