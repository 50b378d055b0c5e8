/*
 * Checks where the user's results folder lies and that it can be created. The path rules are
 * tested first as plain functions of their inputs, on every platform. UserResultsFolder is then
 * tested against the real environment, with one variant for Windows and one for the XDG variables,
 * which a scope guard sets and puts back. The last test works on disk inside a temporary folder.
 */
#include "platform/user_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

// An absolute cache folder wins over the home folder, and a trailing slash in either is not
// doubled. The result ends in a slash unless it is empty, which tells the caller that no folder
// could be named.
TEST(UserFolder, XdgRules) {
  const struct {
    const char* xdgCacheHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/var/cache/anna", "/home/anna", "/var/cache/anna/vistrel/"},
      {"/var/cache/anna/", "/home/anna", "/var/cache/anna/vistrel/"},
      {"", "/home/anna", "/home/anna/.cache/vistrel/"},        // empty: as if unset
      {"cache", "/home/anna/", "/home/anna/.cache/vistrel/"},  // relative: not valid, ignored
      {"/", "/home/anna", "/vistrel/"},
      {"", "", ""},  // nothing names a folder
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ResultsFolderFromXdg(c.xdgCacheHome, c.home), c.folder) << c.xdgCacheHome << " | " << c.home;
}

// A drive root such as "D:\" already ends in a delimiter and gets no second one. An empty input
// stays empty instead of turning into a path relative to the current drive.
TEST(UserFolder, LocalAppDataRules) {
  EXPECT_EQ(platform::ResultsFolderFromLocalAppData("C:\\Users\\anna\\AppData\\Local"),
            "C:\\Users\\anna\\AppData\\Local\\Vistrel\\");
  EXPECT_EQ(platform::ResultsFolderFromLocalAppData("D:\\"), "D:\\Vistrel\\");
  EXPECT_EQ(platform::ResultsFolderFromLocalAppData(""), "");
}

#ifdef _WIN32
// The shell's known folder Local AppData, as the environment of the user's session names it too.
TEST(UserFolder, TheFolderLiesInTheUsersLocalAppData) {
  const char* localAppData = std::getenv("LOCALAPPDATA");
  ASSERT_NE(localAppData, nullptr);
  EXPECT_EQ(platform::UserResultsFolder(), platform::ResultsFolderFromLocalAppData(localAppData));
  EXPECT_TRUE(platform::DirectoryExists(localAppData));
}
#else
// Sets an environment variable (nullptr: removes it) for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may no longer be valid once the
    // variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // An empty old_ means the variable was not set, so it is removed again; a variable that was set
  // but empty is restored as empty.
  ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // The pointer is kept, not a copy of the name, so the name must outlive the object. The callers
  // here pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFolder, TheFolderFollowsXdgCacheHome) {
  const ScopedVariable home("HOME", "/home/anna");
  {
    const ScopedVariable xdg("XDG_CACHE_HOME", "/tmp/anna-cache");
    EXPECT_EQ(platform::UserResultsFolder(), "/tmp/anna-cache/vistrel/");
  }
  {
    const ScopedVariable xdg("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(platform::UserResultsFolder(), "/home/anna/.cache/vistrel/");
  }
  {
    const ScopedVariable xdg("XDG_CACHE_HOME", "");
    EXPECT_EQ(platform::UserResultsFolder(), "/home/anna/.cache/vistrel/");
  }
  {
    // Without HOME the user database names the home folder.
    const ScopedVariable xdg("XDG_CACHE_HOME", nullptr);
    // Removes the HOME set at the top of the test for this block alone; its destructor puts
    // "/home/anna" back.
    const ScopedVariable noHome("HOME", nullptr);
    const std::string folder = platform::UserResultsFolder();
    // The folder must be longer than the suffix, so something stands before it. This also keeps
    // the subtraction of 16, the suffix's length, from wrapping below zero.
    ASSERT_GT(folder.size(), std::string("/.cache/vistrel/").size());
    EXPECT_EQ(folder.substr(folder.size() - 16), "/.cache/vistrel/");
  }
}
#endif

TEST(UserFolder, CreateUserFolderMakesEveryMissingFolder) {
  testing_support::TempFolder base;
  const std::string folder = base.Dir() + "a" + platform::kPathDelimiter + "b" + platform::kPathDelimiter;
  std::string error;
  ASSERT_TRUE(platform::CreateUserFolder(folder, error)) << error;
  EXPECT_TRUE(platform::DirectoryExists(folder));
  ASSERT_TRUE(platform::CreateUserFolder(folder, error)) << "an existing folder is fine: " << error;

  // A plain file now stands where a parent folder would be needed, so creation must fail and say
  // why.
  base.Write("file", "x");
  EXPECT_FALSE(platform::CreateUserFolder(base.Path("file") + platform::kPathDelimiter + "b", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
