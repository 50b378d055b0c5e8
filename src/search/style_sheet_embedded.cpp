// The built-in style sheet built into the program (everywhere but Windows, where it is a resource).
#include <cstddef>

#include "search/style_sheet.h"

namespace search::embedded {
// Defined in the file that the build generates from resources/style.css.
extern const unsigned char kStyle[];
extern const std::size_t kStyleSize;
}  // namespace search::embedded

namespace search {

std::string BuiltInStyleSheet() {
  return std::string(reinterpret_cast<const char*>(embedded::kStyle), embedded::kStyleSize);
}

}  // namespace search
