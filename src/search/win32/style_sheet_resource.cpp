// The built-in style sheet from the program's resources (win32/page_files.rc.in).
#include <stdexcept>

#include "search/style_sheet.h"
#include "search/win32/program_resource.h"

namespace search {

std::string BuiltInStyleSheet() {
  std::string data = ProgramResource("STYLESHEET", L"CSS");
  if (data.empty()) throw std::runtime_error("Die Ressource STYLESHEET fehlt");
  return data;
}

}  // namespace search
