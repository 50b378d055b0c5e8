/*
 * Runs config::TGlobalSettings against real files: an object is built from a path, answers values
 * through its getters and changes its document in memory until Save writes it back to that path.
 * The fixture supplies the folder, writes the input file and returns the saved bytes, so tests can
 * compare both the answered values and the exact text on disk. Tests mostly use one file name, so
 * a later Load or Save in the same test replaces what an earlier object read. Several tests
 * therefore check the file before saving, since construction must leave it alone and Save rewrites
 * it.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

using config::TGlobalSettings;
using testing_support::TempFolder;

// The exact bytes a save gives for a document that began without a usable file: CR LF line ends,
// two blanks of indentation, no hot key attributes and no RestoreClipboard element. Tests compare
// it byte for byte, so any change to the written layout shows up here.
const char* const kFreshFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<lv_Vistrel ver=\"1.0\">\r\n"
    "  <IXUser></IXUser>\r\n"
    "  <IXPasswort></IXPasswort>\r\n"
    "  <IXWSDLLocation></IXWSDLLocation>\r\n"
    "  <AdminPasswort></AdminPasswort>\r\n"
    "  <MaxFindDoc>1</MaxFindDoc>\r\n"
    "  <HotKeyValue>D</HotKeyValue>\r\n"
    "  <HotKeyValueWild>D</HotKeyValueWild>\r\n"
    "</lv_Vistrel>\r\n";

// Wraps child elements in a declaration and root with bare LF line ends. Saves write CR LF, so the
// result suits substring or element checks after a save, not a comparison of the whole file.
std::string File(const std::string& children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<lv_Vistrel ver=\"1.0\">\n" + children +
         "\n</lv_Vistrel>\n";
}

// The names of the root's child elements in the file as saved.
std::vector<std::string> ChildNames(const std::string& bytes) {
  pugi::xml_document doc;
  // A failed parse is recorded without stopping, because gtest's ASSERT macros cannot be used in a
  // function that returns a value. The list then shows whatever was parsed.
  EXPECT_TRUE(doc.load_string(bytes.c_str()));
  std::vector<std::string> names;
  // Starts at the root element, so the declaration and comments before it don't count; the type
  // check drops comments and text inside it.
  for (pugi::xml_node n : doc.document_element().children())
    if (n.type() == pugi::node_element) names.emplace_back(n.name());
  return names;
}

// Listed in the order in which a fresh document writes them, and compared as a vector, so the
// order matters. RestoreClipboard is absent because it enters the file only through its setter.
const std::vector<std::string> kAllNames = {"IXUser",     "IXPasswort",  "IXWSDLLocation", "AdminPasswort",
                                            "MaxFindDoc", "HotKeyValue", "HotKeyValueWild"};

class SettingsTest : public ::testing::Test {
 protected:
  // Puts the content under the one fixed file name, overwriting what was there, and returns the
  // path for the constructor.
  std::string Load(const std::string& content) {
    folder_.Write("lumivoGlobal.xml", content);
    return folder_.Path("lumivoGlobal.xml");
  }
  // The message starts out empty and must still be empty after a successful save. The bytes are
  // read from the object's own FilePath(), so this works for any path a test chose.
  std::string SaveAndRead(TGlobalSettings& settings) {
    std::string error;
    EXPECT_TRUE(settings.Save(error)) << error;
    EXPECT_EQ(error, "");
    return TempFolder::ReadAbsolute(settings.FilePath());
  }
  // gtest builds a new fixture object for each test, so no test sees another's files.
  TempFolder folder_;
};

TEST_F(SettingsTest, MissingFileGivesTheFreshDocumentByteForByte) {
  const std::string path = folder_.Path("lumivoGlobal.xml");
  TGlobalSettings settings(path);
  // Has to be asked before SaveAndRead, which creates the file.
  EXPECT_FALSE(folder_.Exists("lumivoGlobal.xml")) << "construction writes nothing";
  EXPECT_EQ(SaveAndRead(settings), kFreshFile);
}

TEST_F(SettingsTest, FreshDocumentAnswersTheDefaults) {
  // An empty path still gives a complete document in memory with its defaults; only Save has
  // nowhere to write and refuses.
  TGlobalSettings settings("");
  EXPECT_EQ(settings.GetIXUser(), "");
  EXPECT_EQ(settings.GetIXPasswort(), "");
  EXPECT_EQ(settings.GetIXWSDLLocation(), "");
  EXPECT_EQ(settings.GetAdminPasswort(), "");
  EXPECT_EQ(settings.GetMaxFindDoc(), 1);
  EXPECT_EQ(settings.GetHotKeyValue(), "D");
  EXPECT_EQ(settings.GetHotKeyValueWild(), u'D');
  EXPECT_FALSE(settings.GetHotKeyActive());
  EXPECT_FALSE(settings.GetHotKeySMMT());
  EXPECT_FALSE(settings.GetHotKeyActiveWild());
  // The attribute is missing from a fresh document, so 1 is the getter's own fallback, not a
  // stored value.
  EXPECT_EQ(settings.GetHotKeySetWild(), 1);
  EXPECT_EQ(settings.GetHotKeyWildcard(), "");
  // Filled beforehand so the check below proves that Save replaces an older message instead of
  // keeping it or adding to it.
  std::string error = "old";
  EXPECT_FALSE(settings.Save(error));
  EXPECT_EQ(error, "Es wurde kein Dateiname angegeben");
}

TEST_F(SettingsTest, EveryValueSurvivesSaveAndLoad) {
  const std::string path = folder_.Path("lumivoGlobal.xml");
  {
    // This object is gone before the second one is built, so the values compared below can only
    // have come from the file.
    TGlobalSettings settings(path);
    settings.SetIXUser("Anna Müller");
    settings.SetIXPasswort("geheim & <sicher>");
    settings.SetIXWSDLLocation("http://127.0.0.1:8080/ix-archive/");
    settings.SetAdminPasswort("Ä-Zugang");
    // The largest value that the getter passes on; 10001 would read as 1.
    settings.SetMaxFindDoc(10000);
    settings.SetHotKeyValue("K");
    settings.SetHotKeyValueWild(u'W');
    settings.SetHotKeyActive(true);
    settings.SetHotKeySMMT(true);
    settings.SetHotKeyActiveWild(false);
    settings.SetHotKeySetWild(2);
    // Holds both kinds of quote, so the value survives only if it is escaped inside the attribute.
    settings.SetHotKeyWildcard("*\"'");
    std::string error;
    ASSERT_TRUE(settings.Save(error)) << error;
  }
  const std::string bytes = folder_.Read("lumivoGlobal.xml");
  // Looks for the leading ASCII part alone, because "&" and "<" would be escaped in the file and
  // the full password would not be found even if it were stored as it is.
  EXPECT_EQ(bytes.find("geheim"), std::string::npos) << "passwords are never stored in clear text";
  EXPECT_EQ(bytes.find("Zugang"), std::string::npos);
  TGlobalSettings settings(path);
  EXPECT_EQ(settings.GetIXUser(), "Anna Müller");
  EXPECT_EQ(settings.GetIXPasswort(), "geheim & <sicher>");
  EXPECT_EQ(settings.GetIXWSDLLocation(), "http://127.0.0.1:8080/ix-archive/");
  EXPECT_EQ(settings.GetAdminPasswort(), "Ä-Zugang");
  EXPECT_EQ(settings.GetMaxFindDoc(), 10000);
  EXPECT_EQ(settings.GetHotKeyValue(), "K");
  EXPECT_EQ(settings.GetHotKeyValueWild(), u'W');
  EXPECT_TRUE(settings.GetHotKeyActive());
  EXPECT_TRUE(settings.GetHotKeySMMT());
  EXPECT_FALSE(settings.GetHotKeyActiveWild());
  EXPECT_EQ(settings.GetHotKeySetWild(), 2);
  EXPECT_EQ(settings.GetHotKeyWildcard(), "*\"'");
}

TEST_F(SettingsTest, RestoreClipboardFollowsTheHotKeyElementsAndSurvivesASave) {
  // A file of an older version reads as "off" and is written back byte for byte.
  {
    TGlobalSettings older(Load(kFreshFile));
    EXPECT_FALSE(older.GetRestoreClipboard());
    EXPECT_EQ(SaveAndRead(older), kFreshFile);
  }
  {
    // Opens the file that the block above has just saved, which still lacks the element.
    TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
    settings.SetRestoreClipboard(true);
    std::string expected = kFreshFile;
    // The new element belongs directly before the root's end tag, which places it after
    // HotKeyValueWild.
    expected.insert(expected.find("</lv_Vistrel>"), "  <RestoreClipboard>yes</RestoreClipboard>\r\n");
    EXPECT_EQ(SaveAndRead(settings), expected);
  }
  TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
  EXPECT_TRUE(settings.GetRestoreClipboard());
  settings.SetRestoreClipboard(false);
  const std::string bytes = SaveAndRead(settings);
  EXPECT_NE(bytes.find("<RestoreClipboard>no</RestoreClipboard>"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find(">yes<"), std::string::npos) << "the element is rewritten, not added twice";
  // A fresh object on the same path proves that "no" was stored, not just held in memory.
  EXPECT_FALSE(TGlobalSettings(settings.FilePath()).GetRestoreClipboard());
}

// Text other than "yes" reads as off, and so does "yes" with a child element beside it: this
// getter answers false there, where the password getters throw.
TEST_F(SettingsTest, RestoreClipboardReading) {
  const struct {
    const char* element;
    bool restore;
  } kCases[] = {
      {"<RestoreClipboard>yes</RestoreClipboard>", true},
      {"<restoreclipboard>YES</restoreclipboard>", true},  // names and "yes" ignoring ASCII case
      {"<RestoreClipboard>no</RestoreClipboard>", false},
      {"<RestoreClipboard>ja</RestoreClipboard>", false},
      {"<RestoreClipboard></RestoreClipboard>", false},
      {"<RestoreClipboard>yes<x/></RestoreClipboard>", false},
      {"<RestoreClipboard>yes</RestoreClipboard><RestoreClipboard>no</RestoreClipboard>", false},  // the last counts
  };
  for (const auto& c : kCases) {
    TGlobalSettings settings(Load(File(c.element)));
    EXPECT_EQ(settings.GetRestoreClipboard(), c.restore) << c.element;
  }
}

TEST_F(SettingsTest, HotKeyAttributesAreAddedByTheirFirstSetterOnly) {
  TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
  // False and 0 are set here although the getter already answers false without the attribute: a
  // setter writes its attribute even when the answer stays the same. The exact matches below also
  // show that the attributes nobody set are not added.
  settings.SetHotKeySMMT(false);
  settings.SetHotKeySetWild(0);
  const std::string bytes = SaveAndRead(settings);
  EXPECT_NE(bytes.find("<HotKeyValue HotKeySMMT=\"no\">D</HotKeyValue>"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<HotKeyValueWild HotKeySetWild=\"0\">D</HotKeyValueWild>"), std::string::npos) << bytes;
}

TEST_F(SettingsTest, ElementNamesAreReadIgnoringAsciiCase) {
  for (const bool upper : {false, true}) {
    // The scrambled password holds no lower-case letters, so the upper-casing below leaves it
    // intact and it reads as "geheim" in both rounds.
    std::string body =
        "<ixuser>u</ixuser><ixpasswort>7ND4KX-8TVS14-2C2E2C</ixpasswort><ixwsdllocation>w</ixwsdllocation>"
        "<adminpasswort></adminpasswort><maxfinddoc>42</maxfinddoc><hotkeyvalue HotKeyActive=\"yes\">Q</hotkeyvalue>"
        "<hotkeyvaluewild>R</hotkeyvaluewild>";
    // Changes the whole body, not just the names: the user "u" becomes "U", and "yes" becomes
    // "YES", which still reads as on.
    if (upper)
      for (char& c : body)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Attribute names keep their case.
    const size_t attr = body.find(upper ? "HOTKEYACTIVE" : "HotKeyActive");
    // 12 is the length of "HotKeyActive". In the lower-case round this replaces the name with
    // itself.
    body.replace(attr, 12, "HotKeyActive");
    TGlobalSettings settings(Load(File(body)));
    EXPECT_EQ(settings.GetIXUser(), upper ? "U" : "u");
    EXPECT_EQ(settings.GetIXPasswort(), "geheim");
    EXPECT_EQ(settings.GetMaxFindDoc(), 42);
    EXPECT_EQ(settings.GetHotKeyValue(), "Q");
    EXPECT_EQ(settings.GetHotKeyValueWild(), u'R');
    EXPECT_TRUE(settings.GetHotKeyActive());
    // Seven elements were in the file and seven come back, so each one was recognised despite its
    // spelling and no default had to be added beside it.
    EXPECT_EQ(ChildNames(SaveAndRead(settings)).size(), 7u) << "nothing appended";
  }
}

TEST_F(SettingsTest, MissingElementsAreAppendedAfterTheExistingOnesInTableOrder) {
  // Two of the seven known elements are present, in reverse order and after an unknown one. Those
  // three stay where they are, and the five missing ones follow in the order of a fresh document.
  TGlobalSettings settings(Load(File("<Other/><HotKeyValue>K</HotKeyValue><IXUser>me</IXUser>")));
  EXPECT_EQ(ChildNames(SaveAndRead(settings)),
            (std::vector<std::string>{"Other", "HotKeyValue", "IXUser", "IXPasswort", "IXWSDLLocation", "AdminPasswort",
                                      "MaxFindDoc", "HotKeyValueWild"}));
}

TEST_F(SettingsTest, MaxFindDocReading) {
  struct Case {
    const char* text;
    int expected;
  };
  // Values above 10000 and text that is no number answer 1, while 0 and negative values pass. A
  // leading blank is accepted, a trailing one is not. "$" and "0x" mark hexadecimal: $10 is 16 and
  // 0x20 is 2 * 16 = 32. 2147483648 is one more than a 32-bit int can hold and also answers 1.
  const Case cases[] = {{"9999", 9999}, {"10000", 10000}, {"10001", 1}, {"0", 0},     {"-3", -3},       {"abc", 1},
                        {" 42", 42},    {"42 ", 1},       {"$10", 16},  {"0x20", 32}, {"2147483648", 1}};
  for (const Case& c : cases) {
    TGlobalSettings settings(Load(File(std::string("<MaxFindDoc>") + c.text + "</MaxFindDoc>")));
    EXPECT_EQ(settings.GetMaxFindDoc(), c.expected) << c.text;
    // Out-of-range values are not corrected in the file.
    EXPECT_NE(SaveAndRead(settings).find(std::string("<MaxFindDoc>") + c.text + "</MaxFindDoc>"), std::string::npos);
  }
}

TEST_F(SettingsTest, SetMaxFindDocWritesAnyValue) {
  TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
  // The limit is applied when reading, not when writing: the file gets 10001 while the getter
  // answers 1.
  settings.SetMaxFindDoc(10001);
  EXPECT_EQ(settings.GetMaxFindDoc(), 1);
  EXPECT_NE(SaveAndRead(settings).find("<MaxFindDoc>10001</MaxFindDoc>"), std::string::npos);
  settings.SetMaxFindDoc(-7);
  EXPECT_EQ(settings.GetMaxFindDoc(), -7);
}

TEST_F(SettingsTest, EmptyMaxFindDocIsPassedOverAndASecondOneAppended) {
  // An element without text is treated as if it were missing, so a default is appended while the
  // empty one stays. The saved file then holds two MaxFindDoc elements.
  TGlobalSettings settings(Load(File("<MaxFindDoc></MaxFindDoc>")));
  EXPECT_EQ(settings.GetMaxFindDoc(), 1);
  const std::string bytes = SaveAndRead(settings);
  EXPECT_NE(bytes.find("<MaxFindDoc></MaxFindDoc>"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<MaxFindDoc>1</MaxFindDoc>"), std::string::npos) << bytes;
  // A valid value read before an empty one is the one kept.
  TGlobalSettings second(Load(File("<MaxFindDoc>50</MaxFindDoc><MaxFindDoc/>")));
  EXPECT_EQ(second.GetMaxFindDoc(), 50);
}

TEST_F(SettingsTest, RepeatedElementsLastTakenCounts) {
  TGlobalSettings settings(
      Load(File("<IXUser>first</IXUser><IXUser>second</IXUser>"
                "<HotKeyValue>A</HotKeyValue><HotKeyValue>B</HotKeyValue>"
                "<HotKeyValue HotKeyActive=\"yes\"></HotKeyValue>")));
  // Of several elements with text the last one wins. The third HotKeyValue has no text and is
  // passed over, so "B" stays in force.
  EXPECT_EQ(settings.GetIXUser(), "second");
  EXPECT_EQ(settings.GetHotKeyValue(), "B");
  EXPECT_FALSE(settings.GetHotKeyActive()) << "the passed-over element's attributes are not read";
  // The setter writes to the element whose value counted, here the second, and leaves the first as
  // it was.
  settings.SetIXUser("third");
  const std::string bytes = SaveAndRead(settings);
  EXPECT_NE(bytes.find("<IXUser>first</IXUser>"), std::string::npos);
  EXPECT_NE(bytes.find("<IXUser>third</IXUser>"), std::string::npos);
}

TEST_F(SettingsTest, HotKeyLetters) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Only the first character is looked at, so "Qx" gives Q. A small letter, a digit, an umlaut or
  // no text at all gives D.
  const Case cases[] = {{"Q", "Q"}, {"Qx", "Q"}, {"q", "D"}, {"7", "D"}, {"Ä", "D"}, {"", "D"}};
  for (const Case& c : cases) {
    // The empty row puts "D" into HotKeyValueWild, because that element without text would make
    // the whole file be dropped and the row would no longer test HotKeyValue.
    TGlobalSettings settings(Load(File(std::string("<HotKeyValue>") + c.text + "</HotKeyValue><HotKeyValueWild>" +
                                       (*c.text ? c.text : "D") + "</HotKeyValueWild>")));
    EXPECT_EQ(settings.GetHotKeyValue(), c.expected) << c.text;
    EXPECT_EQ(settings.GetHotKeyValueWild(), static_cast<char16_t>(c.expected[0])) << c.text;
  }
}

TEST_F(SettingsTest, HotKeyAttributes) {
  struct Case {
    const char* attributes;
    bool active;
    int setWild;
  };
  // Case is ignored for "yes", but a trailing blank turns it off. HotKeySetWild takes 0 to 2; 5,
  // "2abc", -1 and a missing attribute all answer 1.
  const Case cases[] = {{"HotKeyActive=\"YES\" HotKeySetWild=\"2\"", true, 2},
                        {"HotKeyActive=\"Yes\" HotKeySetWild=\"0\"", true, 0},
                        {"HotKeyActive=\"no\" HotKeySetWild=\"5\"", false, 1},
                        {"HotKeyActive=\"yes \" HotKeySetWild=\"2abc\"", false, 1},
                        {"HotKeySetWild=\"-1\"", false, 1},
                        {"", false, 1}};
  for (const Case& c : cases) {
    const std::string a = c.attributes;
    // Both elements get the same attributes, although HotKeyActive is looked up on HotKeyValue and
    // HotKeySetWild on HotKeyValueWild.
    TGlobalSettings settings(
        Load(File("<HotKeyValue " + a + ">D</HotKeyValue><HotKeyValueWild " + a + ">D</HotKeyValueWild>")));
    EXPECT_EQ(settings.GetHotKeyActive(), c.active) << a;
    EXPECT_EQ(settings.GetHotKeySetWild(), c.setWild) << a;
  }
}

TEST_F(SettingsTest, SetHotKeySetWildWritesOnlyZeroToTwo) {
  TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
  // A value outside 0 to 2 is stored as 1, unlike SetMaxFindDoc, which writes whatever it is
  // given.
  settings.SetHotKeySetWild(7);
  EXPECT_NE(SaveAndRead(settings).find("HotKeySetWild=\"1\""), std::string::npos);
  settings.SetHotKeySetWild(0);
  EXPECT_NE(SaveAndRead(settings).find("HotKeySetWild=\"0\""), std::string::npos);
}

TEST_F(SettingsTest, HotKeyValueWildWithoutTextAbandonsTheFileButKeepsWhatWasRead) {
  // The order of the elements is the point of this input. IXUser and MaxFindDoc come before the
  // failing HotKeyValueWild and are kept; IXWSDLLocation comes after it and is never taken.
  const std::string content = File(
      "<IXUser>kept</IXUser><Unknown>lost</Unknown><MaxFindDoc>77</MaxFindDoc>"
      "<HotKeyValue HotKeyActive=\"yes\">K</HotKeyValue><HotKeyValueWild HotKeyActiveWild=\"yes\"/>"
      "<IXWSDLLocation>after the failure</IXWSDLLocation>");
  TGlobalSettings settings(Load(content));
  EXPECT_EQ(folder_.Read("lumivoGlobal.xml"), content) << "nothing is written";
  EXPECT_EQ(settings.GetIXUser(), "kept");
  EXPECT_EQ(settings.GetMaxFindDoc(), 77);
  EXPECT_EQ(settings.GetIXWSDLLocation(), "");
  // The hot key stood before the failure too, yet it falls back to D and its attributes are
  // dropped with it. Only some of the values read so far are carried into the fresh document.
  EXPECT_EQ(settings.GetHotKeyValue(), "D");
  EXPECT_FALSE(settings.GetHotKeyActive());
  EXPECT_FALSE(settings.GetHotKeyActiveWild());
  // The save writes the seven standard elements; Unknown is gone because the abandoned document is
  // not written back.
  EXPECT_EQ(ChildNames(SaveAndRead(settings)), kAllNames);
}

TEST_F(SettingsTest, HotKeyValueWildHoldingElementsAlsoAbandonsTheFile) {
  // Text is present here, but a child element beside it has the same effect as no text. A comment
  // beside the text does not, as UnknownNodesSurviveASave shows.
  TGlobalSettings settings(Load(File("<Unknown/><HotKeyValueWild>W<b/></HotKeyValueWild>")));
  EXPECT_EQ(settings.GetHotKeyValueWild(), u'D');
  EXPECT_EQ(ChildNames(SaveAndRead(settings)), kAllNames);
}

TEST_F(SettingsTest, MalformedOrRootlessFilesStartFreshAndStayUntouched) {
  const char* const contents[] = {
      "<lv_Vistrel><IXUser>x</IXUser>",               // not closed
      "<?xml version=\"1.0\"?>",                      // no root element
      "",                                             // empty
      "<lv_Vistrel><IXUser>x</ixuser></lv_Vistrel>",  // end tag does not match
      "\xFF\xFE<\x00l\x00",                           // broken UTF-16
      // A declaration that does not open the file: its encoding would be overlooked on reading and
      // obeyed after a save, so a value would change across the save.
      " <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><lv_Vistrel><IXUser>M\xFCller</IXUser></lv_Vistrel>",
      "\f<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><lv_Vistrel><IXUser>x</IXUser></lv_Vistrel>",
  };
  for (const char* content : contents) {
    // The content is passed as a C string and so ends at its first zero byte: the UTF-16 row
    // writes just three bytes, FF FE 3C.
    TGlobalSettings settings(Load(content));
    EXPECT_EQ(settings.GetIXUser(), "");
    // Read before the save below, which does replace the malformed file with a fresh document.
    EXPECT_EQ(folder_.Read("lumivoGlobal.xml"), content);
    EXPECT_EQ(SaveAndRead(settings), kFreshFile);
  }
}

TEST_F(SettingsTest, UnknownNodesSurviveASave) {
  // Unknown nodes stand before the root, between the known elements and inside them, and the root
  // has a different name and an extra attribute, so each place where a save could lose something
  // is covered.
  TGlobalSettings settings(
      Load("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<!-- before the root -->\n"
           "<config ver=\"2.5\" extra=\"x\">\n"
           "  <!-- a comment -->\n"
           "  <?app instruction?>\n"
           "  <Future a=\"1\"><Nested>text</Nested></Future>\n"
           "  <IXUser note=\"kept\">me</IXUser>\n"
           "  <HotKeyValue Other=\"o\">K</HotKeyValue>\n"
           "  <HotKeyValueWild>W<!-- inside --></HotKeyValueWild>\n"
           "  <![CDATA[loose]]>\n"
           "</config>\n"));
  EXPECT_EQ(settings.GetHotKeyValueWild(), u'W') << "a comment beside the text does not hide it";
  settings.SetIXUser("you");
  // The new attribute goes behind the unknown one that is already there, as the expected text
  // below shows.
  settings.SetHotKeyActive(true);
  const std::string bytes = SaveAndRead(settings);
  for (const char* part :
       {"<!-- before the root -->", "<config ver=\"2.5\" extra=\"x\">", "<!-- a comment -->", "<?app instruction?>",
        "<Future a=\"1\">", "<Nested>text</Nested>", "<IXUser note=\"kept\">you</IXUser>",
        "<HotKeyValue Other=\"o\" HotKeyActive=\"yes\">K", "W<!-- inside -->", "<![CDATA[loose]]>"})
    EXPECT_NE(bytes.find(part), std::string::npos) << part << "\n" << bytes;
  // A blank line would mean that the line breaks of the file were kept and those of the save's own
  // indentation added on top.
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
}

TEST_F(SettingsTest, SavingAgainChangesNoLineEnding) {
  // A doctype and a processing instruction keep the line breaks the file gave them.
  TGlobalSettings settings(
      Load("<?xml version=\"1.0\"?>\r\n<!DOCTYPE lv_Vistrel [\r\n<!ENTITY a \"b\">\r\n]>\r\n"
           "<lv_Vistrel>\r\n<?app one\r\ntwo?>\r\n<!-- three\r\nfour -->\r\n<IXUser>me</IXUser>\r\n</lv_Vistrel>\r\n"));
  // The input already has CR LF everywhere. If a save turned each LF into CR LF without regard to
  // the CR before it, "\r\r" would appear and grow with every save.
  const std::string first = SaveAndRead(settings);
  EXPECT_NE(first.find("<!DOCTYPE lv_Vistrel [\r\n<!ENTITY a \"b\">\r\n]>\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("<?app one\r\ntwo?>\r\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("\r\r"), std::string::npos) << first;
  TGlobalSettings again(settings.FilePath());
  // A second load and save must give identical bytes, so the layout has settled after the first
  // one.
  EXPECT_EQ(SaveAndRead(again), first);
}

TEST_F(SettingsTest, FilesThatAreNoDocumentsStartFreshAndStayUntouched) {
  // Larger than any settings file could be, though well-formed: not read at all.
  const std::string path = folder_.Path("lumivoGlobal.xml");
  const std::string head = File("<IXUser>me</IXUser>");
  // 64 * 1048576 + 1 = 67108865 bytes, one more than 64 MiB.
  const std::uintmax_t size = (64u << 20) + 1;
  {
    std::ofstream out(platform::PathFromUtf8(path), std::ios::binary);
    // Blanks after the root's end tag are allowed in XML, so the size alone is the reason why "me"
    // is not read.
    out << head << std::string(size - head.size(), ' ');
  }
  TGlobalSettings big(path);
  EXPECT_EQ(big.GetIXUser(), "");
  EXPECT_EQ(std::filesystem::file_size(platform::PathFromUtf8(path)), size);
#ifndef _WIN32
  // A pipe in the file's place would block the reading for ever.
  const std::string pipe = folder_.Path("pipe.xml");
  // Stops the test on failure: without the pipe the path would merely name a missing file, and the
  // checks on the user would pass without testing anything.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  TGlobalSettings piped(pipe);
  EXPECT_EQ(piped.GetIXUser(), "");
  std::error_code ec;
  // The pipe must still be there, neither removed nor replaced by a file.
  EXPECT_TRUE(std::filesystem::is_fifo(platform::PathFromUtf8(pipe), ec));
#endif
}

TEST_F(SettingsTest, RootNameAndAttributesAreNotExamined) {
  TGlobalSettings settings(Load("<anything><IXUser>me</IXUser></anything>"));
  EXPECT_EQ(settings.GetIXUser(), "me");
}

TEST_F(SettingsTest, NoDtdIsReadAndNoEntityBeyondThePredefinedIsExpanded) {
  // The external entity points to a file that really exists, so "SECRET" would turn up in the
  // value if the entity were followed.
  folder_.Write("secret.txt", "SECRET");
  TGlobalSettings settings(Load(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE lv_Vistrel [\n"
      "  <!ENTITY inner \"expanded\">\n"
      "  <!ENTITY outer SYSTEM \"" +
      folder_.Path("secret.txt") +
      "\">\n"
      "  <!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
      "]>\n"
      "<lv_Vistrel><IXUser>&inner;</IXUser><IXWSDLLocation>&outer;</IXWSDLLocation>"
      "<HotKeyValueWild HotKeyWildcard=\"&lt;&amp;&gt;&quot;&apos;&#65;&lol2;\">W</HotKeyValueWild></lv_Vistrel>"));
  EXPECT_EQ(settings.GetIXUser().find("expanded"), std::string::npos);
  EXPECT_EQ(settings.GetIXWSDLLocation().find("SECRET"), std::string::npos);
  // The five predefined entities and the character reference &#65; give these six characters. The
  // rest is cut off because how the unexpanded &lol2; reads is left open here.
  EXPECT_EQ(settings.GetHotKeyWildcard().substr(0, 6), "<&>\"'A");
  // A single expansion of lol2 would already place several "lol" side by side.
  EXPECT_EQ(settings.GetHotKeyWildcard().find("lollol"), std::string::npos);
  EXPECT_NE(SaveAndRead(settings).find("<!DOCTYPE lv_Vistrel ["), std::string::npos) << "kept as it was";
}

TEST_F(SettingsTest, PasswordElementHoldingElementsReachesTheCaller) {
  TGlobalSettings settings(
      Load(File("<IXUser>a<b/></IXUser><IXPasswort><x/></IXPasswort><AdminPasswort>a<b/></AdminPasswort>")));
  EXPECT_EQ(settings.GetIXUser(), "") << "the user name getter answers its default";
  // A password element that holds elements raises an error instead of answering a default, so
  // callers of both password getters must expect DocumentError. The setters, including the one for
  // the user name, refuse to overwrite such an element as well.
  EXPECT_THROW(settings.GetIXPasswort(), config::DocumentError);
  EXPECT_THROW(settings.GetAdminPasswort(), config::DocumentError);
  EXPECT_THROW(settings.SetIXPasswort("x"), config::DocumentError);
  EXPECT_THROW(settings.SetIXUser("x"), config::DocumentError);
  settings.SetHotKeyWildcard("*");
  // Only the indentation around the child has changed, and the empty element is written with a
  // separate end tag.
  EXPECT_NE(SaveAndRead(settings).find("<IXPasswort>\r\n    <x></x>\r\n  </IXPasswort>"), std::string::npos)
      << "a failed setter changes nothing";
}

TEST_F(SettingsTest, PasswordsOfOlderVersionsInWindows1252StillRead) {
  const config::ScrambleKey key = config::ScrambleKey::BuiltIn();
  // The byte E4 is "ä" in Windows-1252, but followed by "s" it is not valid UTF-8. The getter
  // therefore has to notice this after unscrambling and still answer UTF-8.
  const std::string scrambled = config::codiere("P\xE4ss", key.scrambleExponent, key.modulus);
  TGlobalSettings settings(Load(File("<IXPasswort>" + scrambled + "</IXPasswort>")));
  EXPECT_EQ(settings.GetIXPasswort(), "Päss");
}

TEST_F(SettingsTest, AnotherKeyScramblesDifferentlyAndReadsItsOwnFiles) {
  const config::ScrambleKey other{370045649, 20243, 337160987};
  const std::string path = folder_.Path("lumivoGlobal.xml");
  {
    TGlobalSettings settings(path, other);
    settings.SetIXPasswort("geheim");
    std::string error;
    ASSERT_TRUE(settings.Save(error)) << error;
  }
  // This is the text that reads as "geheim" under the default key, so its absence shows that the
  // given key was used for scrambling.
  EXPECT_EQ(folder_.Read("lumivoGlobal.xml").find("7ND4KX-8TVS14-2C2E2C"), std::string::npos);
  EXPECT_EQ(TGlobalSettings(path, other).GetIXPasswort(), "geheim");
  // The key is not recorded for the reader: whoever opens the file must pass the same key again,
  // otherwise the password comes out different.
  EXPECT_NE(TGlobalSettings(path).GetIXPasswort(), "geheim");
}

TEST_F(SettingsTest, SaveCreatesMissingFolders) {
  TGlobalSettings settings(folder_.Path("a/b/c/lumivoGlobal.xml"));
  std::string error;
  ASSERT_TRUE(settings.Save(error)) << error;
  EXPECT_EQ(folder_.Read("a/b/c/lumivoGlobal.xml"), kFreshFile);
}

TEST_F(SettingsTest, SaveFailuresReportThePathAndKeepTheDocument) {
  folder_.Write("plain-file", "x");
  folder_.MakeDir("lumivoGlobal.xml");
  const std::string paths[] = {
      folder_.Path("plain-file/lumivoGlobal.xml"),      // the folder is a file
      folder_.Path("plain-file/sub/lumivoGlobal.xml"),  // a folder below a file
      folder_.Path("lumivoGlobal.xml"),                 // the file name is taken by a folder
  };
  for (const std::string& path : paths) {
    TGlobalSettings settings(path);
    // Set so that the getter can show after the failed save that the change is still in memory.
    settings.SetIXUser("unsaved");
    std::string error;
    EXPECT_FALSE(settings.Save(error)) << path;
    const std::string prefix = "Fehler beim Speichern von " + path + "\r\n";
    // Only the beginning is compared, because the reason that follows comes from the system and
    // its wording varies.
    EXPECT_EQ(error.substr(0, prefix.size()), prefix);
    EXPECT_GT(error.size(), prefix.size()) << "the system's reason follows";
    EXPECT_EQ(settings.GetIXUser(), "unsaved");
  }
  EXPECT_EQ(folder_.Read("plain-file"), "x");
}

TEST_F(SettingsTest, FilesInOtherEncodingsAreWrittenBackInTheirOwn) {
  // Latin-1, named by the declaration.
  TGlobalSettings latin(
      Load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><lv_Vistrel><IXUser>M\xFCller</IXUser></lv_Vistrel>"));
  EXPECT_EQ(latin.GetIXUser(), "Müller");
  // The save puts "ü" back as the single byte FC, as the declaration demands, although the getter
  // answers it in UTF-8.
  EXPECT_NE(SaveAndRead(latin).find("<IXUser>M\xFCller</IXUser>"), std::string::npos);
  // Characters Latin-1 lacks are written as character references and read back unchanged.
  const std::string beyond = "€ 😀 ü";  // euro sign, an emoji, u umlaut
  latin.SetIXWSDLLocation(beyond);
  latin.SetHotKeyWildcard(beyond);
  const std::string latinBytes = SaveAndRead(latin);
  // The euro sign is U+20AC = 8364 and the emoji U+1F600 = 128512; "ü" exists in Latin-1 and stays
  // a plain byte.
  EXPECT_NE(latinBytes.find("<IXWSDLLocation>&#8364; &#128512; \xFC</IXWSDLLocation>"), std::string::npos)
      << latinBytes;
  EXPECT_NE(latinBytes.find("HotKeyWildcard=\"&#8364; &#128512; \xFC\""), std::string::npos) << latinBytes;
  TGlobalSettings latinAgain(latin.FilePath());
  EXPECT_EQ(latinAgain.GetIXWSDLLocation(), beyond);
  EXPECT_EQ(latinAgain.GetHotKeyWildcard(), beyond);
  EXPECT_EQ(latinAgain.GetIXUser(), "Müller");

  // UTF-16 with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // Adding a zero byte after each character gives UTF-16 with the low byte first; E4 00 is U+00E4,
  // "ä".
  for (const char c : std::string("<lv_Vistrel><IXUser>\xE4</IXUser></lv_Vistrel>")) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  TGlobalSettings wide(Load(utf16));
  EXPECT_EQ(wide.GetIXUser(), "ä");
  const std::string saved = SaveAndRead(wide);
  ASSERT_GE(saved.size(), 4u);
  // The length is given explicitly because the expected bytes contain a zero, at which a plain C
  // string would end.
  EXPECT_EQ(saved.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  // Both objects share one path, since Load uses a single file name, so this reads the UTF-16 file
  // that was just saved and not the Latin-1 one.
  EXPECT_EQ(TGlobalSettings(latin.FilePath()).GetIXUser(), "ä");
}

}  // namespace
