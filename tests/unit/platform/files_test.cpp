#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  testing_support::TempFolder folder_;
  const fs::path dir_ = platform::PathFromUtf8(folder_.Dir());
};

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  std::string error, data;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("a.xml"), "old", error)) << error;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("a.xml"), "new\r\n", error)) << error;
  ASSERT_TRUE(platform::ReadWholeFile(Path("a.xml"), data, error));
  EXPECT_EQ(data, "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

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

TEST_F(FilesTest, AWriteProtectedFileIsNotReplaced) {
  std::string error, data;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("ro.xml"), "old", error)) << error;
  fs::permissions(dir_ / "ro.xml", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(platform::WriteFileAtomically(Path("ro.xml"), "new", error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(platform::ReadWholeFile(Path("ro.xml"), data, error));
  EXPECT_EQ(data, "old");
  fs::permissions(dir_ / "ro.xml", fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
TEST_F(FilesTest, ReplacingKeepsTheFilesPermissions) {
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(Path("secret.xml"), "old", error)) << error;
  fs::permissions(dir_ / "secret.xml", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(platform::WriteFileAtomically(Path("secret.xml"), "new", error)) << error;
  EXPECT_EQ(fs::status(dir_ / "secret.xml").permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
}
#endif

TEST_F(FilesTest, UnicodeNamesWork) {
  std::string error, data;
  const std::string name = Path("\xC3\x84rzte.xml");
  ASSERT_TRUE(platform::WriteFileAtomically(name, "x", error)) << error;
  EXPECT_TRUE(platform::FileExists(name));
  EXPECT_FALSE(platform::DirectoryExists(name));
  EXPECT_TRUE(platform::DirectoryExists(platform::PathToUtf8(dir_)));
}

TEST(Paths, FolderAndDelimiter) {
  const std::string d(1, platform::kPathDelimiter);
  EXPECT_EQ(platform::WithTrailingDelimiter("x"), "x" + d);
  EXPECT_EQ(platform::WithTrailingDelimiter("x" + d), "x" + d);
  EXPECT_EQ(platform::WithTrailingDelimiter(""), "");
  EXPECT_EQ(platform::FolderOf("a" + d + "b.xml"), "a" + d);
  EXPECT_EQ(platform::FolderOf("b.xml"), "");
  EXPECT_FALSE(platform::ProgramDirectory().empty());
}

}  // namespace
