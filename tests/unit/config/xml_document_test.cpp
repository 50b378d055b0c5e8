// What every configuration document shares: which texts survive a save, which characters are refused,
// which files read as malformed, and how large a save can grow.
#include <gtest/gtest.h>

#include <string>

#include "config/classification.h"
#include "config/settings.h"
#include "temp_folder.h"

namespace {

using config::TClassification;
using config::TGlobalSettings;
using testing_support::TempFolder;

std::string SettingsFile(const std::string& children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<lv_Vistrel ver=\"1.0\">" + children +
         "</lv_Vistrel>\r\n";
}

// Nested elements <e><e>...</e></e>, `depth` of them below the root.
std::string Nested(int depth, const std::string& innermost = std::string()) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<e>";
    close += "</e>";
  }
  return open + innermost + close;
}

class DocumentTest : public ::testing::Test {
 protected:
  std::string Save(TGlobalSettings& settings) {
    std::string error;
    EXPECT_TRUE(settings.Save(error)) << error;
    return TempFolder::ReadAbsolute(settings.FilePath());
  }
  std::string Save(TClassification& t) {
    std::string error;
    EXPECT_TRUE(t.Save(error)) << error;
    return TempFolder::ReadAbsolute(t.GetFilePath());
  }
  TempFolder folder_;
};

const std::string kTexts[] = {
    "a\rb", "a\r\nb", "a\nb", "\r",   "\r\n", "line\r",  "tab\there", "  spaced  ", " ", "   \t ",
    "\n",   "<&>\"'", "]]>",  "&#0;", "--",   "Ärzte €", "😀",         "\x7F",       "",
};

TEST_F(DocumentTest, ElementTextsAndAttributeValuesSurviveASave) {
  const std::string path = folder_.Path("lumivoGlobal.xml");
  for (const std::string& text : kTexts) {
    {
      TGlobalSettings settings(path);
      settings.SetIXUser(text);
      settings.SetIXPasswort(text);
      settings.SetHotKeyWildcard(text);
      Save(settings);
    }
    TGlobalSettings again(path);
    EXPECT_EQ(again.GetIXUser(), text) << "element text: " << testing::PrintToString(text);
    EXPECT_EQ(again.GetHotKeyWildcard(), text) << "attribute: " << testing::PrintToString(text);
    EXPECT_EQ(again.GetIXPasswort(), text.size() % 2 == 0 && !text.empty() && text.back() == ' '
                                         ? text.substr(0, text.size() - 1)  // the scrambling drops one trailing blank
                                         : text)
        << testing::PrintToString(text);
  }
}

TEST_F(DocumentTest, ACarriageReturnIsWrittenAsAReference) {
  TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
  settings.SetIXUser("a\r\nb\rc");
  EXPECT_NE(Save(settings).find("<IXUser>a&#13;\r\nb&#13;c</IXUser>"), std::string::npos);
}

// A value that a file could not hold is refused at the setter, with the character named; nothing changes.
TEST_F(DocumentTest, SettersRefuseWhatXmlCannotCarry) {
  struct Case {
    std::string value, named;
  };
  const Case cases[] = {
      {std::string("a\0b", 3), "Steuerzeichen U+0000"},
      {"\x01", "Steuerzeichen U+0001"},
      {"bell\x07", "Steuerzeichen U+0007"},
      {"\x0B", "Steuerzeichen U+000B"},
      {"\x0C", "Steuerzeichen U+000C"},
      {"\x1B[2J", "Steuerzeichen U+001B"},
      {"\x1F", "Steuerzeichen U+001F"},
      {"\xEF\xBF\xBE", "Zeichen U+FFFE"},
      {"x\xEF\xBF\xBF", "Zeichen U+FFFF"},
  };
  const std::string path = folder_.Path("lumivoGlobal.xml");
  TGlobalSettings settings(path);
  settings.SetIXUser("before");
  settings.SetHotKeyWildcard("*");
  TClassification t(folder_.Path("T.xml"));
  t.GetMask()->AddLine(0);
  t.GetMask()->GetLine(0)->SetValue("before");
  for (const Case& c : cases) {
    const std::string expected =
        "Der Text enthält das " + c.named + ", das in einer XML-Datei nicht gespeichert werden kann";
    try {
      settings.SetIXUser(c.value);
      ADD_FAILURE() << "accepted " << testing::PrintToString(c.value);
    } catch (const config::DocumentError& e) {
      EXPECT_EQ(e.what(), expected);
    }
    EXPECT_THROW(settings.SetIXWSDLLocation(c.value), config::DocumentError);
    EXPECT_THROW(t.GetMask()->GetLine(0)->SetValue(c.value), config::DocumentError);
    settings.SetHotKeyWildcard(c.value);  // its errors are ignored
    EXPECT_EQ(settings.GetIXUser(), "before");
    EXPECT_EQ(settings.GetHotKeyWildcard(), "*");
    EXPECT_EQ(t.GetMask()->GetLine(0)->GetValue(), "before");
  }
  EXPECT_EQ(TGlobalSettings(path).GetIXUser(), "") << "nothing was written";
  const std::string bytes = Save(settings);
  EXPECT_NE(bytes.find("<IXUser>before</IXUser>"), std::string::npos) << bytes;
}

// What XML 1.0 cannot carry makes a file malformed, as itself or as a reference ("&#0;" would cut a
// value short); the same text where it is no reference, and every allowed character, reads as usual.
TEST_F(DocumentTest, FilesWithCharactersXmlCannotCarryAreMalformed) {
  struct Case {
    std::string children;
    bool read;
  };
  const Case cases[] = {
      {"<IXUser>a&#0;b</IXUser>", false},
      {"<IXUser>&#x0;</IXUser>", false},
      {"<IXUser>&#00000;</IXUser>", false},
      {"<IXUser>&#1;</IXUser>", false},
      {"<IXUser>&#x1B;</IXUser>", false},
      {"<IXUser>&#xFFFE;</IXUser>", false},
      {"<IXUser>&#xD800;</IXUser>", false},
      {"<IXUser>&#x110000;</IXUser>", false},
      {"<IXUser>&#4294967296;</IXUser>", false},  // 2^32, which would wrap around to 0
      {"<IXUser>a\x01"
       "b</IXUser>",
       false},
      {"<HotKeyValueWild HotKeyWildcard=\"&#0;\">D</HotKeyValueWild>", false},
      {"<HotKeyValueWild HotKeyWildcard=\"\x07\">D</HotKeyValueWild>", false},
      {"<!-- \x01 --><IXUser>me</IXUser>", false},
      {"<IXUser>me&#9;&#10;&#13;&#x41;&#x10FFFF;</IXUser>", true},
      {"<IXUser>me &amp;#0; &#; &#x; &#12a;</IXUser>", true},
      {"<!-- &#0; --><IXUser>me</IXUser><Other><![CDATA[&#0;]]></Other>", true},
  };
  const std::string path = folder_.Path("lumivoGlobal.xml");
  for (const Case& c : cases) {
    folder_.Write("lumivoGlobal.xml", SettingsFile(c.children));
    TGlobalSettings settings(path);
    EXPECT_EQ(settings.GetIXUser().substr(0, 2), c.read ? "me" : "") << c.children;
    folder_.Write("T.xml", SettingsFile(c.children));
    EXPECT_EQ(TClassification(folder_.Path("T.xml")).FileWasRead(), c.read) << c.children;
  }
}

// The body of a settings file and of a template file; "%" stands for the text under test.
const std::string kSettingsBody = "<lv_Vistrel><IXUser>%</IXUser></lv_Vistrel>";
const std::string kTemplateBody = "<lv_Vistrel><mask value=\"7\"><index name=\"0\" value=\"%\"/></mask></lv_Vistrel>";

std::string Declaration(const std::string& encoding) {
  return encoding.empty() ? std::string() : "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

// An 8-bit file: `head`, then the body with the bytes of `text` for "%".
std::string EightBit(const std::string& head, std::string body, const std::string& text) {
  return head + body.replace(body.find('%'), 1, text);
}

// A UTF-16 or UTF-32 file (`unitBytes` 2 or 4) of the body with `text` for "%", with or without the
// byte-order mark. A character above U+FFFF takes a surrogate pair in UTF-16; a surrogate in `text` stands
// alone.
std::string Wide(const std::string& body, const std::u32string& text, int unitBytes, bool bigEndian, bool mark) {
  std::u32string units = mark ? U"\uFEFF" : U"";
  for (const char c : body) {
    if (c != '%') {
      units.push_back(static_cast<unsigned char>(c));
      continue;
    }
    for (const char32_t t : text) {
      if (unitBytes == 2 && t > 0xFFFF && t <= 0x10FFFF) {
        units.push_back(0xD800 + ((t - 0x10000) >> 10));
        units.push_back(0xDC00 + ((t - 0x10000) & 0x3FF));
      } else {
        units.push_back(t);
      }
    }
  }
  std::string bytes;
  for (const char32_t unit : units)
    for (int i = 0; i < unitBytes; ++i) {
      const int shift = bigEndian ? 8 * (unitBytes - 1 - i) : 8 * i;
      bytes.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
  return bytes;
}

// A file is read in one encoding: the one its byte-order mark gives, else (in an 8-bit file) the one its
// declaration names. A declaration that names another one, and text that is not valid in that encoding,
// make the file malformed: read as anything else, a value would change across a save (a Latin-1 byte read
// as UTF-8 and written back under the Latin-1 declaration reads differently the next time).
class EncodingTest : public DocumentTest {
 protected:
  // Reads both files; `value` is what the text reads as, nullptr when the files are malformed.
  void Check(const std::string& settingsFile, const std::string& templateFile, const char* value) {
    folder_.Write("lumivoGlobal.xml", settingsFile);
    folder_.Write("T.xml", templateFile);
    TGlobalSettings settings(folder_.Path("lumivoGlobal.xml"));
    TClassification t(folder_.Path("T.xml"));
    ASSERT_EQ(t.FileWasRead(), value != nullptr);
    if (!value) {
      EXPECT_EQ(settings.GetIXUser(), "");
      EXPECT_EQ(t.GetMask()->GetLine(0), nullptr);
      EXPECT_EQ(folder_.Read("lumivoGlobal.xml"), settingsFile) << "untouched";
      EXPECT_EQ(folder_.Read("T.xml"), templateFile) << "untouched";
      return;
    }
    EXPECT_EQ(settings.GetIXUser(), value);
    ASSERT_NE(t.GetMask()->GetLine(0), nullptr);
    EXPECT_EQ(t.GetMask()->GetLine(0)->GetValue(), value);
    // The same values after a save.
    Save(settings);
    Save(t);
    EXPECT_EQ(TGlobalSettings(folder_.Path("lumivoGlobal.xml")).GetIXUser(), value);
    TClassification reread(folder_.Path("T.xml"));
    ASSERT_NE(reread.GetMask()->GetLine(0), nullptr);
    EXPECT_EQ(reread.GetMask()->GetLine(0)->GetValue(), value);
  }
};

TEST_F(EncodingTest, EightBitFiles) {
  const std::string kMark = "\xEF\xBB\xBF", kLatin1 = "M\xFCller", kUtf8 = "Müller";
  struct Case {
    std::string head;  // byte-order mark, declaration, anything before the root
    std::string text;
    const char* value;  // nullptr: malformed
  };
  const Case cases[] = {
      {kMark + Declaration("ISO-8859-1"), kLatin1, nullptr},
      {kMark + Declaration("ISO-8859-1"), "Mueller", nullptr},
      {kMark + Declaration("latin1"), kUtf8, nullptr},
      {kMark + Declaration("windows-1252"), "x", nullptr},
      {kMark + Declaration("UTF-16"), "x", nullptr},
      {kMark + Declaration("UTF-8"), kUtf8, "Müller"},
      {kMark + Declaration("utf-8"), kUtf8, "Müller"},
      {kMark, kUtf8, "Müller"},
      {kMark, kLatin1, nullptr},
      {Declaration("ISO-8859-1"), kLatin1, "Müller"},
      {Declaration("latin1"), kLatin1, "Müller"},
      {Declaration("UTF-16"), "x", nullptr},
      {Declaration("UTF-8"), kUtf8 + " 😀", "Müller 😀"},
      {Declaration("UTF-8"), kLatin1, nullptr},
      {"", kLatin1, nullptr},
      {Declaration("UTF-8"), "M\xC3", nullptr},                // a sequence cut short
      {Declaration("UTF-8"), "\xC0\xAF", nullptr},             // an over-long form
      {Declaration("UTF-8"), "\xED\xA0\x80", nullptr},         // an encoded surrogate
      {Declaration("UTF-8"), "\xF4\x90\x80\x80", nullptr},     // beyond U+10FFFF
      {Declaration("UTF-8") + "<!-- \xFC -->", "x", nullptr},  // outside every value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + " | " + c.text);
    Check(EightBit(c.head, kSettingsBody, c.text), EightBit(c.head, kTemplateBody, c.text), c.value);
  }
}

TEST_F(EncodingTest, Utf16AndUtf32Files) {
  struct Case {
    const char* what;
    std::string declaration;
    std::u32string text;
    int unitBytes;
    bool bigEndian, mark;
    std::string tail;   // bytes after the body
    const char* value;  // nullptr: malformed
  };
  const Case cases[] = {
      {"UTF-16LE, UTF-16 declaration", "UTF-16", U"Müller 😀", 2, false, true, "", "Müller 😀"},
      {"UTF-16BE, no declaration", "", U"Müller", 2, true, true, "", "Müller"},
      {"UTF-16LE without mark", "UTF-16", U"Müller", 2, false, false, "", "Müller"},
      {"UTF-16LE, UTF-8 declaration", "UTF-8", U"Müller", 2, false, true, "", nullptr},
      {"UTF-16BE, Latin-1 declaration", "ISO-8859-1", U"x", 2, true, true, "", nullptr},
      {"UTF-16LE without mark, UTF-8 declaration", "UTF-8", U"x", 2, false, false, "", nullptr},
      {"UTF-16LE, a lone high surrogate", "", U"M\xD800x", 2, false, true, "", nullptr},
      {"UTF-16BE, a lone low surrogate", "", U"M\xDC00x", 2, true, true, "", nullptr},
      {"UTF-16LE, a high surrogate at the end", "", U"x", 2, false, true, std::string("\x00\xD8", 2), nullptr},
      {"UTF-16LE, an odd number of bytes", "", U"x", 2, false, true, "\n", nullptr},
      {"UTF-32LE, UTF-32 declaration", "UTF-32", U"Müller 😀", 4, false, true, "", "Müller 😀"},
      {"UTF-32BE, UTF-8 declaration", "UTF-8", U"x", 4, true, true, "", nullptr},
      {"UTF-32LE, beyond U+10FFFF", "", U"M\x110000", 4, false, true, "", nullptr},
      {"UTF-32LE, a surrogate", "", U"M\xD800", 4, false, true, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = [&c](const std::string& body) {
      return Wide(Declaration(c.declaration) + body, c.text, c.unitBytes, c.bigEndian, c.mark) + c.tail;
    };
    Check(file(kSettingsBody), file(kTemplateBody), c.value);
  }
}

TEST_F(DocumentTest, FilesNestedDeeperThan128LevelsAreMalformed) {
  struct Case {
    int depth;  // elements below the root
    bool read;
  };
  for (const Case& c : {Case{126, true}, Case{127, true}, Case{128, false}, Case{30000, false}}) {
    for (const std::string innermost : {"deep", "", "<!-- -->"}) {
      const std::string content = SettingsFile("<IXUser>me</IXUser>" + Nested(c.depth, innermost));
      folder_.Write("T.xml", content);
      TClassification t(folder_.Path("T.xml"));
      EXPECT_EQ(t.FileWasRead(), c.read) << c.depth + 1 << " levels, innermost: " << innermost;
      EXPECT_EQ(folder_.Read("T.xml"), content) << "untouched";
    }
  }
}

// The indentation is bounded, so a save grows at most by a small factor over the file that was read,
// however deep or wide the file is.
TEST_F(DocumentTest, ASaveGrowsAtMostLinearly) {
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "<a/>";
  const std::string shapes[] = {
      SettingsFile(Nested(127)),
      SettingsFile(Nested(126, wide)),  // the "a" elements on the deepest level, 128
      SettingsFile(Nested(40) + Nested(127) + Nested(80, wide)),
  };
  for (const std::string& content : shapes) {
    folder_.Write("T.xml", content);
    TClassification t(folder_.Path("T.xml"));
    ASSERT_TRUE(t.FileWasRead());
    const std::string saved = Save(t);
    EXPECT_LT(saved.size(), 8 * content.size()) << content.size() << " bytes read";
    TClassification again(t.GetFilePath());
    EXPECT_TRUE(again.FileWasRead());
    EXPECT_EQ(Save(again), saved) << "saving again changes nothing";
  }
}

TEST_F(DocumentTest, TheProgramsOwnLayoutKeepsItsIndentation) {
  folder_.Write("T.xml", SettingsFile(Nested(10, "x")));
  TClassification t(folder_.Path("T.xml"));
  const std::string saved = Save(t);
  EXPECT_NE(saved.find("\r\n              <e>\r\n"), std::string::npos) << "level 7: 14 blanks\n" << saved;
  EXPECT_NE(saved.find("\r\n                <e>\r\n                <e>\r\n                <e>x</e>\r\n"),
            std::string::npos)
      << "from level 8 on: 16 blanks\n"
      << saved;
}

}  // namespace
