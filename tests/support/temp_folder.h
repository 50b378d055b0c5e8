/*
 * Gives a test its own empty directory below the system's temporary folder. The constructor builds
 * a name from the running test, the random seed and a counter, clears what may still lie there and
 * creates it; the destructor deletes the tree. The helpers turn relative names into UTF-8 paths
 * under it and use the platform's file functions, so a failed read or write shows up as a test
 * failure with its error text.
 */
#pragma once
// A fresh folder for one test, removed again afterwards, with small helpers to put files into it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace testing_support {

class TempFolder {
 public:
  TempFolder() {
    // Shared by the whole process, so several folders of one test differ in their last number.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("vistrel-") + (info ? info->name() : "test") + "-" +
                             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                             std::to_string(counter++);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The overload with an error code does not throw, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder as UTF-8 text, with a trailing delimiter.
  std::string Dir() const { return platform::WithTrailingDelimiter(platform::PathToUtf8(path_)); }
  // A path inside the folder.
  std::string Path(const std::string& relative) const { return Dir() + relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(Path(relative), bytes, error)) << error;
  }
  std::string Read(const std::string& relative) const { return ReadAbsolute(Path(relative)); }
  static std::string ReadAbsolute(const std::string& path) {
    std::string data, error;
    EXPECT_TRUE(platform::ReadWholeFile(path, data, error)) << error;
    return data;
  }
  bool Exists(const std::string& relative) const { return platform::FileExists(Path(relative)); }
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(platform::PathFromUtf8(Path(relative)));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
