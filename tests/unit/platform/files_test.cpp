/*
 * Runs the platform's file functions against a real temporary folder that belongs to one test at a
 * time. The functions report failure by returning false and filling an error text, and the tests
 * check the result, the text and what is left on disk. Output arguments are often filled with
 * stale values first, to show that a call replaces or clears them. Pipes, symbolic links and exact
 * permission bits are tested only outside Windows.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/system_message.h"
#else
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#endif

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture object for each test, so the entry counts below can start from
// that test's own files.
class FilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  // Must stay declared before dir_, whose initializer calls folder_.Dir(); members are initialized
  // in the order of declaration.
  testing_support::TempFolder folder_;
  const fs::path dir_ = platform::PathFromUtf8(folder_.Dir());
};

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  std::string error, data;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("a.xml"), "old", error)) << error;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("a.xml"), "new\r\n", error)) << error;
  ASSERT_TRUE(platform::ReadWholeFile(Path("a.xml"), data, error));
  EXPECT_EQ(data, "new\r\n");
  // The one entry is a.xml itself; a temporary file left behind would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A missing parent folder is an error; the write does not create it.
TEST_F(FilesTest, AtomicWriteIntoAMissingFolderFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(platform::WriteFileAtomically(Path("missing/a.xml"), "x", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, ReadingAFolderOrAMissingFileFailsWithAMessage) {
  std::string error, data;
  EXPECT_FALSE(platform::ReadWholeFile(platform::PathToUtf8(dir_), data, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::ReadWholeFile(Path("missing.xml"), data, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, NamesUpToTheFileSystemsLimitCanBeWritten) {
  // 255 bytes is the longest name most file systems take; the temporary file must not need more.
  std::string error, data;
  // Four bytes go to ".xml", so 255 means 251 times 'n' plus the extension. Each name is written
  // twice because the first write creates the file and the second has to replace an existing one.
  for (const size_t length : {size_t{243}, size_t{255}}) {
    const std::string name = std::string(length - 4, 'n') + ".xml";
    ASSERT_TRUE(platform::WriteFileAtomically(Path(name), "first", error)) << length << ": " << error;
    ASSERT_TRUE(platform::WriteFileAtomically(Path(name), "second", error)) << length << ": " << error;
    ASSERT_TRUE(platform::ReadWholeFile(Path(name), data, error)) << error;
    EXPECT_EQ(data, "second");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no temporary file is left";
}

TEST_F(FilesTest, ReadRegularFileTakesOnlyRegularFilesWithinTheBound) {
  folder_.Write("small.ini", "0123456789");
  // One byte over the bound of 10 used below, while small.ini has exactly 10: the bound itself is
  // still accepted.
  folder_.Write("large.ini", std::string(11, 'x'));
  folder_.MakeDir("folder.ini");
  struct Case {
    const char* name;
    bool read;
  };
  const Case cases[] = {{"small.ini", true}, {"large.ini", false}, {"folder.ini", false}, {"missing.ini", false}};
  for (const Case& c : cases) {
    // The stale content shows that a refused read empties `data` instead of leaving what the
    // caller had in it.
    std::string data = "stale", error;
    EXPECT_EQ(platform::ReadRegularFile(Path(c.name), 10, data, error), c.read) << c.name;
    EXPECT_EQ(data, c.read ? "0123456789" : "") << c.name;
    EXPECT_EQ(error.empty(), c.read) << c.name;
    if (!c.read) {
      EXPECT_NE(error.find(Path(c.name)), std::string::npos) << error;
    }
  }
}

#ifndef _WIN32
// A blocking open of a pipe without a writer would hang the test, and /dev/zero never reaches an
// end. A link is judged by its target: zero.ini leads to a device and is refused, link.ini leads
// to a regular file and is read.
TEST_F(FilesTest, ReadRegularFileNeverWaitsOnAPipeNorReadsADevice) {
  ASSERT_EQ(mkfifo(Path("pipe.ini").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.ini");
  folder_.Write("target.ini", "linked");
  fs::create_symlink(dir_ / "target.ini", dir_ / "link.ini");
  struct Case {
    const char* name;
    bool read;
  };
  const Case cases[] = {{"pipe.ini", false}, {"zero.ini", false}, {"link.ini", true}};
  for (const Case& c : cases) {
    std::string data, error;
    EXPECT_EQ(platform::ReadRegularFile(Path(c.name), 1u << 20, data, error), c.read) << c.name;
  }
}

TEST_F(FilesTest, ANewFileCanTakeThePermissionsOfAnother) {
  std::string error;
  folder_.Write("private.xml", "old");
  fs::permissions(dir_ / "private.xml", fs::perms::owner_read | fs::perms::owner_write);
  // The last argument names the file whose permissions the new one takes. The target does not
  // exist yet, so it has none of its own to keep.
  ASSERT_TRUE(platform::WriteFileAtomically(Path("moved.xml"), "new", error, Path("private.xml"))) << error;
  EXPECT_EQ(fs::status(dir_ / "moved.xml").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

// On POSIX a rename needs write permission for the folder only and would replace a read-only file
// without complaint, so the write has to look at the target's own permissions first.
TEST_F(FilesTest, AWriteProtectedFileIsNotReplaced) {
  std::string error, data;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("ro.xml"), "old", error)) << error;
  fs::permissions(dir_ / "ro.xml", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(platform::WriteFileAtomically(Path("ro.xml"), "new", error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(platform::ReadWholeFile(Path("ro.xml"), data, error));
  EXPECT_EQ(data, "old");
  // Windows does not delete a read-only file, so the write bit is put back to let the folder be
  // cleared afterwards.
  fs::permissions(dir_ / "ro.xml", fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
TEST_F(FilesTest, ReplacingKeepsTheFilesPermissions) {
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("secret.xml"), "old", error)) << error;
  // Owner-only access is narrower than what a new file usually gets, so permissions that were not
  // carried over to the replacement would show.
  fs::permissions(dir_ / "secret.xml", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(platform::WriteFileAtomically(Path("secret.xml"), "new", error)) << error;
  EXPECT_EQ(fs::status(dir_ / "secret.xml").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

TEST_F(FilesTest, UnicodeNamesWork) {
  std::string error, data;
  // The path is UTF-8 and has to name the same file in the write and in both existence checks.
  const std::string name = Path("Ärzte.xml");
  ASSERT_TRUE(platform::WriteFileAtomically(name, "x", error)) << error;
  EXPECT_TRUE(platform::FileExists(name));
  EXPECT_FALSE(platform::DirectoryExists(name));
  EXPECT_TRUE(platform::DirectoryExists(platform::PathToUtf8(dir_)));
}

// Every entry of the folder with its kind, sorted by name: "name/" for a folder.
std::vector<std::string> Listed(const std::string& folder) {
  // The stale entry would appear among the names if the listing were appended instead of replaced.
  std::vector<platform::DirectoryEntry> entries{{"stale", false}};
  std::string error;
  EXPECT_TRUE(platform::ListDirectory(folder, entries, error)) << error;
  EXPECT_TRUE(error.empty()) << error;
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& e : entries) names.push_back(e.name + (e.isDirectory ? "/" : ""));
  // The system gives entries in no fixed order. Sorting compares bytes, so "Ärzte.xml", whose
  // first byte in UTF-8 is above ASCII, comes last in the expected lists.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilesTest, ListDirectoryGivesEachEntryWithItsKind) {
  folder_.Write("a.xml", "x");
  folder_.Write("Ärzte.xml", "x");
  folder_.MakeDir("sub.xml");
  // Must not appear in the outer listing, which does not descend into subfolders.
  folder_.Write("sub.xml/inner.xml", "x");
#ifndef _WIN32
  fs::create_symlink(dir_ / "a.xml", dir_ / "to-file.xml");
  fs::create_symlink(dir_ / "sub.xml", dir_ / "to-folder.xml");
  // Missing from the expected list on purpose: a link whose target does not exist is left out. The
  // other links take the kind of their target, and the pipe counts as an entry that is no folder.
  fs::create_symlink(dir_ / "missing.xml", dir_ / "dangling.xml");
  ASSERT_EQ(mkfifo(Path("pipe.xml").c_str(), 0600), 0);
  const std::vector<std::string> expected{"a.xml",       "pipe.xml",       "sub.xml/",
                                          "to-file.xml", "to-folder.xml/", "Ärzte.xml"};
#else
  const std::vector<std::string> expected{"a.xml", "sub.xml/", "Ärzte.xml"};
#endif
  EXPECT_EQ(Listed(folder_.Dir()), expected);
  std::string withoutDelimiter = folder_.Dir();
  // Dir() ends with a delimiter; the folder must list the same without it.
  withoutDelimiter.pop_back();
  EXPECT_EQ(Listed(withoutDelimiter), expected);
  EXPECT_EQ(Listed(Path("sub.xml")), std::vector<std::string>{"inner.xml"});
}

TEST_F(FilesTest, ListDirectoryOfAnythingButAFolderFailsWithTheReason) {
  folder_.Write("file", "x");
  for (const char* name : {"missing", "file"}) {
    // Starts filled so that the check below proves that a failed listing leaves no entries behind.
    std::vector<platform::DirectoryEntry> entries{{"stale", false}};
    std::string error;
    EXPECT_FALSE(platform::ListDirectory(Path(name), entries, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(entries.empty()) << name;
  }
}

TEST_F(FilesTest, RemoveFileDeletesOrGivesTheSystemsReason) {
  folder_.Write("a.xml", "x");
  std::string error;
  EXPECT_TRUE(platform::RemoveFile(Path("a.xml"), error)) << error;
  EXPECT_FALSE(folder_.Exists("a.xml"));
  // The file is already gone, so this call must fail, and with exactly the system's own text,
  // without the path that ReadRegularFile puts into its message.
  EXPECT_FALSE(platform::RemoveFile(Path("a.xml"), error));
#ifdef _WIN32
  EXPECT_EQ(error, platform::SystemMessage(ERROR_FILE_NOT_FOUND));
#else
  EXPECT_EQ(error, std::strerror(ENOENT));
#endif
}

TEST(Paths, FolderAndDelimiter) {
  const std::string d(1, platform::kPathDelimiter);
  EXPECT_EQ(platform::WithTrailingDelimiter("x"), "x" + d);
  EXPECT_EQ(platform::WithTrailingDelimiter("x" + d), "x" + d);
  // An empty folder stays empty: with a delimiter added it would become the root on POSIX instead
  // of a relative path.
  EXPECT_EQ(platform::WithTrailingDelimiter(""), "");
  // The delimiter stays on the folder, so the folder and the file name joined together give the
  // path again; a bare name accordingly has the folder "".
  EXPECT_EQ(platform::FolderOf("a" + d + "b.xml"), "a" + d);
  EXPECT_EQ(platform::FolderOf("b.xml"), "");
  EXPECT_FALSE(platform::ProgramDirectory().empty());
}

}  // namespace
