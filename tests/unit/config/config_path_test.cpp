/*
 * Checks how the program finds its configuration directory and its scramble key. The file
 * lv_Vistrel.ini in the program's folder names the directory: readConfigPath and saveConfigPath
 * read and write that entry, and readScrambleKey takes the key from the same file.
 * ConfiguredDirectory asks this pointer file first and then the registry, the current user before
 * the machine. The tests work on real files in temporary folders, while a table stands in for the
 * registry. The last test drives IniFile by itself on the same kind of text.
 */
#include "config/config_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "config/ini_file.h"
#include "table_registry.h"
#include "temp_folder.h"

namespace {

using testing_support::TempFolder;

class PointerFileTest : public ::testing::Test {
 protected:
  // Loops call this once per case and rely on the new text replacing the old one completely.
  void Ini(const std::string& content) { folder_.Write("lv_Vistrel.ini", content); }
  TempFolder folder_;
};

TEST_F(PointerFileTest, ReadConfigPath) {
  struct Case {
    const char* content;
    const char* expected;
  };
  // Section and key names match in any case, and blanks around names and values and quotes around
  // a value are dropped. A missing key, an empty value and a key before the first section all give
  // "", so a caller cannot tell them apart.
  const Case cases[] = {
      {"[GENERAL]\r\nConfigDir=C:\\Vistrel\\Konfig\r\n", "C:\\Vistrel\\Konfig"},
      {"[general]\nconfigdir = /srv/vistrel \n", "/srv/vistrel"},
      {"; comment\n[OTHER]\nConfigDir=wrong\n[ GENERAL ]\nConfigDir=\"quoted path\"\n", "quoted path"},
      {"\xEF\xBB\xBF[GENERAL]\nConfigDir=D:\\Büro\n", "D:\\Büro"},
      {"[GENERAL]\nConfigDir=D:\\B\xFCro\n", "D:\\Büro"},  // Windows-1252, as older versions wrote it
      {"[GENERAL]\nOther=1\n", ""},
      {"[GENERAL]\nConfigDir=\n", ""},
      {"ConfigDir=outside any section\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Ini(c.content);
    EXPECT_EQ(config::readConfigPath(folder_.Dir()), c.expected) << c.content;
  }
}

TEST_F(PointerFileTest, ReadConfigPathWithoutFileOrFolderIsEmpty) {
  EXPECT_EQ(config::readConfigPath(folder_.Dir()), "");
  EXPECT_EQ(config::readConfigPath(folder_.Path("missing")), "");
  folder_.MakeDir("lv_Vistrel.ini");
  EXPECT_EQ(config::readConfigPath(folder_.Dir()), "") << "a folder in the file's place";
}

// A pointer file that is no file of this program is neither read nor replaced, and nothing waits on it.
class UnusablePointerFileTest : public PointerFileTest {
 protected:
  // Expects that all three functions turn the file down. A refused file must make readScrambleKey
  // fail with the path in its message; falling back to the built-in key is reserved for a file or
  // setting that is absent.
  void ExpectRefused(const std::string& kind) {
    const std::string ini = folder_.Path("lv_Vistrel.ini");
    EXPECT_EQ(config::readConfigPath(folder_.Dir()), "") << kind;
    config::ScrambleKey key;
    std::string error;
    EXPECT_FALSE(config::readScrambleKey(folder_.Dir(), key, error)) << kind;
    EXPECT_NE(error.find(ini), std::string::npos) << kind << ": " << error;
    EXPECT_FALSE(config::saveConfigPath(folder_.Dir(), "D:\\Neu")) << kind;
    // symlink_status does not follow links, so an untouched link to a device still shows as a link
    // here.
    const auto status = std::filesystem::symlink_status(platform::PathFromUtf8(ini));
    // A save that went through would leave a short regular file. The large file passes because of
    // its size, a pipe or link because it is not regular; the && keeps file_size from being asked
    // about those.
    EXPECT_FALSE(std::filesystem::is_regular_file(status) &&
                 std::filesystem::file_size(platform::PathFromUtf8(ini)) < 1000)
        << kind << ": left as it was";
  }
};

TEST_F(UnusablePointerFileTest, LargerThanTheBound) {
  // The head holds a ConfigDir that would be found if the file were read, so the empty result
  // proves the refusal.
  const std::string head = "[GENERAL]\r\nConfigDir=C:\\Konfig\r\n[SECURITY]\r\nScrambleKey=1,2,3\r\n";
  {
    std::ofstream out(platform::PathFromUtf8(folder_.Path("lv_Vistrel.ini")), std::ios::binary);
    // Blanks fill the file to 67108865 bytes, one more than 64 MiB. The block around the stream
    // closes it, so the full size is on disk before the check.
    out << head << std::string((64u << 20) + 1 - head.size(), ' ');
  }
  ExpectRefused("larger than 64 MiB");
}

#ifndef _WIN32
TEST_F(UnusablePointerFileTest, PipeOrDevice) {
  const std::string ini = folder_.Path("lv_Vistrel.ini");
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here: a
  // plain open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
  ExpectRefused("pipe");
  std::filesystem::remove(platform::PathFromUtf8(ini));
  // Reading /dev/zero never reaches an end, so a reader that trusts end-of-file would not return.
  // The pipe is removed first because a link cannot be created over an existing name.
  std::filesystem::create_symlink("/dev/zero", platform::PathFromUtf8(ini));
  ExpectRefused("link to /dev/zero");
}
#endif

TEST_F(PointerFileTest, ReadsUtf16WithByteOrderMark) {
  std::string bytes = "\xFF\xFE";
  // Each character becomes two bytes, low byte first, to match the mark FF FE. The zero high byte
  // is right for \xE4 too, since ä is U+00E4.
  for (const char c : std::string("[GENERAL]\r\nConfigDir=X:\\\xE4\r\n")) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  Ini(bytes);
  EXPECT_EQ(config::readConfigPath(folder_.Dir()), "X:\\ä");
}

TEST_F(PointerFileTest, RepeatedByteOrderMarksHideNoSectionAndLoseNoSavedDirectory) {
  std::string utf16Twice = "\xFF\xFE\xFF\xFE";
  for (const char c : std::string("[GENERAL]\r\nConfigDir=C:\\Alt\r\n")) {
    utf16Twice.push_back(c);
    utf16Twice.push_back('\0');
  }
  // A mark left in front of [GENERAL] would become part of that line and hide the section. The
  // last entry consists of marks alone.
  const std::string files[] = {
      utf16Twice,
      "\xEF\xBB\xBF\xEF\xBB\xBF[GENERAL]\r\nConfigDir=C:\\Alt\r\n",
      "\xEF\xBB\xBF\xFF\xFE",
  };
  for (const std::string& bytes : files) {
    Ini(bytes);
    // Only the five bytes of the last entry fall below this limit; they name no directory, so just
    // the save is checked for them.
    if (bytes.size() > 8) {
      EXPECT_EQ(config::readConfigPath(folder_.Dir()), "C:\\Alt");
    }
    // Saving must not leave a mark in front of the section it writes, or the new directory could
    // not be read back.
    ASSERT_TRUE(config::saveConfigPath(folder_.Dir(), "D:\\Neu"));
    EXPECT_EQ(config::readConfigPath(folder_.Dir()), "D:\\Neu") << folder_.Read("lv_Vistrel.ini");
  }
}

TEST_F(PointerFileTest, SaveConfigPathCreatesTheFile) {
  // The folder is given without its trailing delimiter, as the program's own folder may be.
  std::string folder = folder_.Dir();
  folder.pop_back();
  ASSERT_TRUE(config::saveConfigPath(folder, "C:\\Daten\\Vistrel"));
  // A new file gets just the section and the key, with CRLF line ends.
  EXPECT_EQ(folder_.Read("lv_Vistrel.ini"), "[GENERAL]\r\nConfigDir=C:\\Daten\\Vistrel\r\n");
  EXPECT_EQ(config::readConfigPath(folder), "C:\\Daten\\Vistrel");
  // Counting the folder's entries reveals a leftover of any name, not just an expected one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::PathFromUtf8(folder)),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left";
}

TEST_F(PointerFileTest, SaveConfigPathKeepsEveryOtherLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  // An existing key is replaced where it stands and takes the spelling ConfigDir. A missing key
  // goes after the last filled line of its section, ahead of the blank line, and a missing section
  // goes to the end of the file. Bare LF line ends become CRLF throughout.
  const Case cases[] = {
      {"; written by hand\r\n[GENERAL]\r\nconfigdir=old\r\nOther=1\r\n\r\n[SECURITY]\r\nScrambleKey=1,2,3\r\n",
       "; written by hand\r\n[GENERAL]\r\nConfigDir=new\r\nOther=1\r\n\r\n[SECURITY]\r\nScrambleKey=1,2,3\r\n"},
      {"[GENERAL]\nOther=1\n\n[SECURITY]\nScrambleKey=1,2,3\n",
       "[GENERAL]\r\nOther=1\r\nConfigDir=new\r\n\r\n[SECURITY]\r\nScrambleKey=1,2,3\r\n"},
      {"[SECURITY]\r\nScrambleKey=1,2,3\r\n", "[SECURITY]\r\nScrambleKey=1,2,3\r\n[GENERAL]\r\nConfigDir=new\r\n"},
      {"[GENERAL]\r\n", "[GENERAL]\r\nConfigDir=new\r\n"},
  };
  for (const Case& c : cases) {
    Ini(c.before);
    ASSERT_TRUE(config::saveConfigPath(folder_.Dir(), "new"));
    EXPECT_EQ(folder_.Read("lv_Vistrel.ini"), c.after) << c.before;
  }
}

// Each failure has to come back as false; an exception would fail the test.
TEST_F(PointerFileTest, SaveConfigPathFailsQuietly) {
  EXPECT_FALSE(config::saveConfigPath(folder_.Path("missing"), "x"));
  folder_.Write("file", "x");
  EXPECT_FALSE(config::saveConfigPath(folder_.Path("file"), "x"));
  folder_.MakeDir("lv_Vistrel.ini");
  EXPECT_FALSE(config::saveConfigPath(folder_.Dir(), "x")) << "a folder in the file's place";
}

TEST_F(PointerFileTest, ScrambleKeyAbsentGivesTheBuiltInKey) {
  // The null entry means no file at all and must stay first, because every later entry leaves a
  // file behind. The cast gives the list a single element type.
  for (const char* content : {static_cast<const char*>(nullptr), "", "[GENERAL]\nConfigDir=x\n", "[SECURITY]\n"}) {
    if (content) Ini(content);
    // Key and message start with other contents, so the test notices if success leaves either of
    // them as it was.
    config::ScrambleKey key{1, 2, 3};
    std::string error = "old";
    EXPECT_TRUE(config::readScrambleKey(folder_.Dir(), key, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(key.modulus, config::ScrambleKey::BuiltIn().modulus);
    EXPECT_EQ(key.scrambleExponent, config::ScrambleKey::BuiltIn().scrambleExponent);
    EXPECT_EQ(key.unscrambleExponent, config::ScrambleKey::BuiltIn().unscrambleExponent);
  }
}

TEST_F(PointerFileTest, ScrambleKeyFromTheSetting) {
  Ini("[GENERAL]\nConfigDir=x\n[security]\nscramblekey = 370045649,20243,337160987\n");
  config::ScrambleKey key;
  std::string error;
  ASSERT_TRUE(config::readScrambleKey(folder_.Dir(), key, error)) << error;
  EXPECT_EQ(key.modulus, 370045649);
  EXPECT_EQ(key.scrambleExponent, 20243);
  EXPECT_EQ(key.unscrambleExponent, 337160987);
}

TEST_F(PointerFileTest, InvalidScrambleKeyStopsWithAMessage) {
  // A setting that is present but wrong must not fall back to the built-in key, and that includes
  // an empty one. "1,2,3" is well formed but has the wrong widths; 277065235 has the right width
  // but does not undo 28513.
  for (const char* value : {"", "1,2,3", "433771951,28513", "433771951,28513,277065235", "x,y,z"}) {
    Ini(std::string("[SECURITY]\nScrambleKey=") + value + "\n");
    config::ScrambleKey key;
    std::string error;
    EXPECT_FALSE(config::readScrambleKey(folder_.Dir(), key, error)) << value;
    EXPECT_NE(error.find("ScrambleKey"), std::string::npos) << error;
    EXPECT_NE(error.find(folder_.Path("lv_Vistrel.ini")), std::string::npos) << error;
  }
}

// Where each source of the configuration directory points: nowhere, at a directory that does not exist,
// at an existing one, or (registry only) at a value that is no text.
enum class Source { None, Gone, Here, NoText };

class ConfiguredDirectoryTest : public ::testing::Test {
 protected:
  // A registry whose ConfigDir value under `failing` is no text.
  class Registry : public testing_support::TableRegistry {
   public:
    std::optional<platform::RegistryRoot> failing;
    // An empty optional equals no root, so the registry reads normally until a test sets
    // `failing`.
    std::optional<std::string> ReadValue(platform::RegistryRoot root, const std::string& subKey,
                                         const std::string& name) const override {
      if (root == failing) throw std::runtime_error("kein Text");
      return TableRegistry::ReadValue(root, subKey, name);
    }
  };

  // The directory a source names for `source`; "" for None.
  std::string Named(Source source, const std::string& here) const {
    // NoText still stores an existing directory. If the exception were ignored and the value used,
    // the result would name that directory and the case would fail.
    if (source == Source::Here || source == Source::NoText) return here;
    // Dir() ends with a delimiter, so this names a subfolder that nobody creates.
    if (source == Source::Gone) return here + "weg";
    return "";
  }

  void SetRegistry(Registry& registry, platform::RegistryRoot root, Source source, const std::string& here) {
    if (source == Source::None) return;
    registry.Set(root, "Software\\Vistrel", "ConfigDir", Named(source, here));
    if (source == Source::NoText) registry.failing = root;
  }

  // Every source gets a folder of its own, so the path returned tells which source won.
  TempFolder program_, pointed_, user_, machine_;
};

TEST_F(ConfiguredDirectoryTest, PointerFileFirstThenCurrentUserThenMachine) {
  using enum Source;
  // When no directory exists, the pointer file's path is still returned, while missing registry
  // directories give "".
  const std::string pointedGone = pointed_.Dir() + "weg";
  const struct {
    const char* what;
    Source pointer, user, machine;
    std::string expected;
  } cases[] = {
      {"all three name a directory: the pointer file's", Here, Here, Here, pointed_.Dir()},
      {"no pointer file: the user's", None, Here, Here, user_.Dir()},
      {"pointer file names a missing directory: the user's", Gone, Here, None, user_.Dir()},
      {"only the machine's", None, None, Here, machine_.Dir()},
      {"the user's directory is missing: the machine's", None, Gone, Here, machine_.Dir()},
      {"the user's value is no text: the machine's", None, NoText, Here, machine_.Dir()},
      {"no source at all: nothing, for the dialog", None, None, None, ""},
      {"every directory missing: the pointer file's, for the dialog", Gone, Gone, Gone, pointedGone},
      {"registry directories missing, no pointer file: nothing", None, Gone, Gone, ""},
  };
  for (const auto& c : cases) {
    // A fresh folder and registry per case keep the pointer file and values of one case out of the
    // next.
    TempFolder program;
    Registry registry;
    if (c.pointer != None) {
      ASSERT_TRUE(config::saveConfigPath(program.Dir(), Named(c.pointer, pointed_.Dir())));
    }
    SetRegistry(registry, platform::RegistryRoot::CurrentUser, c.user, user_.Dir());
    SetRegistry(registry, platform::RegistryRoot::LocalMachine, c.machine, machine_.Dir());
    EXPECT_EQ(config::ConfiguredDirectory(program.Dir(), registry), c.expected) << c.what;
  }
}

TEST_F(ConfiguredDirectoryTest, APointerFileWithoutTheKeyOrWithAnEmptyValueLeavesItToTheRegistry) {
  Registry registry;
  // The empty user value has to be passed over like a missing one, or the search would end before
  // the machine's value.
  registry.Set(platform::RegistryRoot::CurrentUser, "Software\\Vistrel", "ConfigDir", "");
  registry.Set(platform::RegistryRoot::LocalMachine, "Software\\Vistrel", "ConfigDir", machine_.Dir());
  for (const char* content : {"[GENERAL]\nOther=1\n", "[GENERAL]\nConfigDir=\n"}) {
    program_.Write("lv_Vistrel.ini", content);
    EXPECT_EQ(config::ConfiguredDirectory(program_.Dir(), registry), machine_.Dir()) << content;
  }
}

// "a" finds [A], and z=3 lands before the blank line. "Y" replaces y=2 and brings its own
// spelling, and the unknown section C is appended.
TEST(IniFile, SetAddsKeysAtTheEndOfTheSectionBeforeBlankLines) {
  config::IniFile ini;
  ini.Parse("[A]\nx=1\n\n[B]\ny=2\n");
  ini.Set("a", "z", "3");
  ini.Set("B", "Y", "4");
  ini.Set("C", "w", "5");
  EXPECT_EQ(ini.Text(), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\nY=4\r\n[C]\r\nw=5\r\n");
  std::string value;
  EXPECT_TRUE(ini.Get("A", "Z", value));
  EXPECT_EQ(value, "3");
  // The key y exists only in [B], so a lookup in [A] must not find it.
  EXPECT_FALSE(ini.Get("A", "y", value));
}

}  // namespace
