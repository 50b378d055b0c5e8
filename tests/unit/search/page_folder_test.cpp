// The results page goes to the searching user's own folder; the configuration directory only lends it
// its style sheet.
#include "search/page_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <optional>

#include "fake_index_server.h"
#include "search/results_page.h"
#include "search/style_sheet.h"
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

TEST_F(PageFolderTest, TheConfigurationsStyleSheetOrElseTheBuiltInOneGoesAlongWithEveryPage) {
  const std::string builtIn = searchtest::SourceFile("src/search/resources/style.css");
  const std::string noHitPage = searchtest::SourceFile("tests/unit/search/fixtures/no_hit_page.html");
  // An administrator's sheet is copied byte for byte, whatever it holds.
  const std::string navy("\xEF\xBB\xBF/* \xC3\xBC */\r\nbody { color: navy; }\r\n\0", 37),
      teal = "body { color: teal; }";

  struct Step {
    const char* what;
    std::optional<std::string> configSheet;  // none in the configuration directory
    std::string expected;
  };
  const Step steps[] = {
      {"none there: the built-in one", std::nullopt, builtIn},
      {"an administrator's wins", navy, navy},
      {"an administrator changes it", teal, teal},
      {"taken away there: the built-in one is back", std::nullopt, builtIn},
  };
  std::string hitListPage;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.configSheet)
      config_.Write("style.css", *step.configSheet);
    else
      std::filesystem::remove(platform::PathFromUtf8(config_.Path("style.css")));
    search::WriteNoHitPage(Folders());
    EXPECT_EQ(ReadInUserFolder("style.css"), step.expected);
    // The page itself is the same with any sheet.
    EXPECT_EQ(ReadInUserFolder("VistrelIndex.html"), noHitPage);
    std::filesystem::remove(platform::PathFromUtf8(InUserFolder("style.css")));
    WriteHitList();
    EXPECT_EQ(ReadInUserFolder("style.css"), step.expected);
    if (hitListPage.empty()) hitListPage = ReadInUserFolder("VistrelIndex.html");
    EXPECT_EQ(ReadInUserFolder("VistrelIndex.html"), hitListPage);
  }
  EXPECT_FALSE(config_.Exists("style.css"));
}

// The built-in sheet styles the page's fixed markup with what the machine has: no script, no fonts or
// pictures fetched, nothing that leaves the page's folder.
TEST(BuiltInStyleSheetTest, IsTheProjectsSheetAndFetchesNothing) {
  const std::string sheet = search::BuiltInStyleSheet();
  EXPECT_EQ(sheet, searchtest::SourceFile("src/search/resources/style.css"));
  for (const char* absent : {"url(", "@import", "@font-face", "http:", "https:", "//", "expression(",
                             "javascript:", "behavior:", "-moz-binding", "src:"})
    EXPECT_EQ(sheet.find(absent), std::string::npos) << absent;
  for (const char* present : {"system-ui", "@media print", "white-space: nowrap", ":hover"})
    EXPECT_NE(sheet.find(present), std::string::npos) << present;
  // Plain ASCII: the page names no character set for it.
  for (const char c : sheet) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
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

  // Without one there, the page gets the built-in one there too.
  std::filesystem::remove(platform::PathFromUtf8(config_.Path("style.css")));
  search::WriteNoHitPage({config_.Dir(), config_.Dir()});
  EXPECT_EQ(config_.Read("style.css"), searchtest::SourceFile("src/search/resources/style.css"));
}

}  // namespace
