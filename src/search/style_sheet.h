#pragma once
// Vistrel's own style sheet for the results page (resources/style.css). Windows: the resource "STYLESHEET" of
// type "CSS" of the program (win32/page_files.rc.in). Elsewhere: the same bytes built into the program.
#include <string>

namespace search {

// The built-in style sheet, unchanged. Throws std::runtime_error when the program lacks it.
std::string BuiltInStyleSheet();

}  // namespace search
