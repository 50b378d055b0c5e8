#pragma once
// The two logo pictures of the hit list page. Windows: JPEG resources "LUMIVO" and "ORVANE" of the program
// (win32/page_files.rc.in). Elsewhere: the same JPEG bytes built into the program.
#include <string>

namespace search {

inline constexpr const char* kBrandLogoFileName = "lumivo.jpg";
inline constexpr const char* kMakerLogoFileName = "orvane.jpg";

// The JPEG data of the logo named `name` ("lumivo" or "orvane", any case), unchanged.
// Throws std::runtime_error when there is no such picture.
std::string LoadJpegResource(const std::string& name);

// Writes "orvane.jpg", then "lumivo.jpg" into `folder` (which ends in a path delimiter), beside the page.
// A failure is swallowed: the page refers to the files all the same.
void WriteLogoFiles(const std::string& folder);

}  // namespace search
