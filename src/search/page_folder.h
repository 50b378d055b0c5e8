#pragma once
// Where the results page goes: the searching user's own folder (platform::UserResultsFolder), not the
// configuration directory, which a whole office may share. There a colleague could read a hit list meant
// for one user, and two users searching at once would get each other's page.
#include <string>

namespace search {

inline constexpr const char* kStyleSheetFileName = "style.css";

struct PageFolders {
  std::string user;    // the page's folder, ending in a path delimiter; "" when the system names none
  std::string config;  // the configuration directory, ending in a path delimiter
};

// Makes the user folder ready for a page: creates it when it is missing and puts a "style.css" beside the
// page: the configuration directory's, byte for byte, so that an administrator's style applies there too;
// without one there, Vistrel's built-in style sheet (BuiltInStyleSheet). Throws std::runtime_error, as for
// a page that cannot be written, when the folder is unknown or cannot be created; a failure with the style
// sheet is swallowed.
void PreparePageFolder(const PageFolders& folders);

}  // namespace search
