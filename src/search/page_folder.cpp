/*
 * Prepares the folder the results page is written to. The folder must exist before the style sheet
 * is placed in it, and only a problem with the folder itself stops the page.
 */
#include "search/page_folder.h"

#include <exception>
#include <stdexcept>

#include "config/config_file.h"
#include "platform/files.h"
#include "platform/user_folder.h"
#include "search/style_sheet.h"

namespace search {

namespace {

// A missing style sheet costs the page its look, not the page.
void PlaceStyleSheet(const PageFolders& folders) {
  const std::string source = folders.config + kStyleSheetFileName, copy = folders.user + kStyleSheetFileName;
  std::string data, error;
  if (platform::FileExists(source)) {
    // When both folders are the same, the style sheet already lies in place and nothing is copied.
    // One that exists but cannot be read does not bring in the built-in sheet either; the user
    // folder stays as it is.
    if (source != copy && config::ReadConfigFile(source, data, error)) platform::WriteFileAtomically(copy, data, error);
    return;
  }
  try {
    data = BuiltInStyleSheet();
  } catch (const std::exception&) {
    return;
  }
  platform::WriteFileAtomically(copy, data, error);
}

}  // namespace

void PreparePageFolder(const PageFolders& folders) {
  if (folders.user.empty()) throw std::runtime_error("Der Ordner für die Ergebnisseite ist nicht bekannt");
  std::string error;
  if (!platform::DirectoryExists(folders.user) && !platform::CreateUserFolder(folders.user, error))
    throw std::runtime_error("Der Ordner " + folders.user + " kann nicht angelegt werden: " + error);
  PlaceStyleSheet(folders);
}

}  // namespace search
