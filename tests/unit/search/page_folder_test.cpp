// The results page goes to the searching user's own folder; the configuration directory only lends it
// its style sheet.
#include "search/page_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "fake_index_server.h"
#include "search/results_page.h"
#include "source_file.h"
#include "temp_folder.h"

namespace {

using testing_support::TempFolder;

class PageFolderTest : public ::testing::Test {
 protected:
  // The user's folder, two levels below a fresh folder, so that both are missing at first.
  std::string UserDir() const {
    return user_.Dir() + "cache" + platform::kPathDelimiter + "vistrel" + platform::kPathDelimiter;
  }
  search::PageFolders Folders() const { return {UserDir(), config_.Dir()}; }
  std::string InUserFolder(const std::string& name) const { return UserDir() + name; }
  std::string ReadInUserFolder(const std::string& name) const { return TempFolder::ReadAbsolute(InUserFolder(name)); }

  std::string WriteHitList() {
    fake_.port.documentUrls = {{1, "http://archiv/1"}, {2, "http://archiv/2"}};
    std::string error;
    EXPECT_TRUE(fake_.session->Login(error)) << error;
    return search::WriteHitListPage(Folders(), {searchtest::Object(1), searchtest::Object(2)}, "T", {}, *fake_.session);
  }

  TempFolder config_, user_;
  searchtest::FakeSession fake_;
};

TEST_F(PageFolderTest, PagesAndLogosLandInTheUsersFolderWhichIsCreated) {
  EXPECT_EQ(search::WriteNoHitPage(Folders()), InUserFolder("VistrelIndex.html"));
  EXPECT_EQ(ReadInUserFolder("VistrelIndex.html"),
            searchtest::SourceFile("tests/unit/search/fixtures/no_hit_page.html"));

  EXPECT_EQ(WriteHitList(), InUserFolder("VistrelIndex.html"));
  EXPECT_NE(ReadInUserFolder("VistrelIndex.html").find("href=\"http://archiv/2\""), std::string::npos);
  EXPECT_EQ(ReadInUserFolder("lumivo.jpg"), searchtest::SourceFile("src/search/resources/lumivo.jpg"));
  EXPECT_EQ(ReadInUserFolder("orvane.jpg"), searchtest::SourceFile("src/search/resources/orvane.jpg"));
  for (const char* name : {"VistrelIndex.html", "lumivo.jpg", "orvane.jpg", "style.css"})
    EXPECT_FALSE(config_.Exists(name)) << name;
#ifndef _WIN32
  // Only its owner may look into a folder created for the pages.
  for (const std::string& folder : {UserDir(), user_.Path("cache")}) {
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
#endif
}

TEST_F(PageFolderTest, TheConfigurationsStyleSheetGoesAlongWithEveryPage) {
  // Without one nothing is copied and the page is written all the same.
  search::WriteNoHitPage(Folders());
  EXPECT_FALSE(platform::FileExists(InUserFolder("style.css")));

  config_.Write("style.css", "body { color: navy; }");
  search::WriteNoHitPage(Folders());
  EXPECT_EQ(ReadInUserFolder("style.css"), "body { color: navy; }");

  config_.Write("style.css", "body { color: teal; }");  // an administrator changes it
  WriteHitList();
  EXPECT_EQ(ReadInUserFolder("style.css"), "body { color: teal; }");

  // Taken away there, it no longer applies here.
  std::filesystem::remove(platform::PathFromUtf8(config_.Path("style.css")));
  search::WriteNoHitPage(Folders());
  EXPECT_FALSE(platform::FileExists(InUserFolder("style.css")));
  EXPECT_TRUE(platform::FileExists(InUserFolder("VistrelIndex.html")));
}

TEST_F(PageFolderTest, AStyleSheetThatCannotBeCopiedCostsNothing) {
  config_.Write("style.css", "body { color: navy; }");
  search::PreparePageFolder(Folders());
  std::filesystem::remove(platform::PathFromUtf8(InUserFolder("style.css")));
  std::filesystem::create_directories(platform::PathFromUtf8(InUserFolder("style.css") + "/taken"));
  EXPECT_EQ(WriteHitList(), InUserFolder("VistrelIndex.html"));
  EXPECT_NE(ReadInUserFolder("VistrelIndex.html").find("href=\"http://archiv/1\""), std::string::npos);
  EXPECT_TRUE(platform::DirectoryExists(InUserFolder("style.css")));
}

TEST_F(PageFolderTest, TheConfigurationDirectoryAsTheUsersFolderKeepsItsStyleSheet) {
  config_.Write("style.css", "body { color: navy; }");
  search::WriteNoHitPage({config_.Dir(), config_.Dir()});
  EXPECT_EQ(config_.Read("style.css"), "body { color: navy; }");
  EXPECT_TRUE(config_.Exists("VistrelIndex.html"));
}

}  // namespace
