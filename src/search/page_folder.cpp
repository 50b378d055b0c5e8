#include "search/page_folder.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "config/config_file.h"
#include "platform/files.h"
#include "platform/user_folder.h"

namespace search {

namespace {

// A missing style sheet costs the page its look, not the page.
void CopyStyleSheet(const PageFolders& folders) {
  const std::string source = folders.config + kStyleSheetFileName, copy = folders.user + kStyleSheetFileName;
  if (source == copy) return;
  std::string data, error;
  if (platform::FileExists(source)) {
    if (config::ReadConfigFile(source, data, error)) platform::WriteFileAtomically(copy, data, error);
  } else {
    std::error_code ignored;
    std::filesystem::remove(platform::PathFromUtf8(copy), ignored);
  }
}

}  // namespace

void PreparePageFolder(const PageFolders& folders) {
  if (folders.user.empty()) throw std::runtime_error("Der Ordner für die Ergebnisseite ist nicht bekannt");
  std::string error;
  if (!platform::DirectoryExists(folders.user) && !platform::CreateUserFolder(folders.user, error))
    throw std::runtime_error("Der Ordner " + folders.user + " kann nicht angelegt werden: " + error);
  CopyStyleSheet(folders);
}

}  // namespace search
