/*
 * Checks how a template's dotted path is joined from its parent's path and its own name, how that
 * path becomes an .xml file in the configuration folder, and which dotted paths name the settings
 * file itself.
 */
#include "config/template_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

namespace {

const std::string kSep(1, platform::kPathDelimiter);

TEST(TemplateFileTest, DottedPathAndFileOfATemplate) {
  const struct {
    std::string parentPath, name, configDir, expectedPath, expectedFile;
  } cases[] = {
      {"", "Rechnungen", "conf" + kSep, "Rechnungen", "conf" + kSep + "Rechnungen.xml"},
      {"Rechnungen", "Alt", "conf" + kSep, "Rechnungen.Alt", "conf" + kSep + "Rechnungen.Alt.xml"},
      {"A.B", "C & D", "conf", "A.B.C & D", "conf" + kSep + "A.B.C & D.xml"},  // the delimiter is added
      {"", "X", "", "X", "X.xml"},                                             // no folder: beside the program
  };
  for (const auto& c : cases) {
    // The joined path feeds the next call, so both steps are tested as a chain.
    const std::string path = config::TemplatePath(c.parentPath, c.name);
    EXPECT_EQ(path, c.expectedPath);
    EXPECT_EQ(config::TemplateFilePath(c.configDir, path), c.expectedFile) << path;
  }
}

TEST(TemplateFileTest, OnlyATopLevelTemplateNamedLikeTheSettingsFileSharesIt) {
  // Case is ignored, but the whole path has to match: a parent, a child or one extra character
  // makes it a different file.
  const struct {
    const char* dottedPath;
    bool shares;
  } cases[] = {
      {"lumivoGlobal", true},
      {"LUMIVOGLOBAL", true},
      {"lumivoglobal", true},
      {"A.lumivoGlobal", false},
      {"lumivoGlobal.A", false},
      {"lumivoGlobal2", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(config::IsSettingsFilePath(c.dottedPath), c.shares) << c.dottedPath;
}

}  // namespace
