// Logo pictures from the program's JPEG resources (win32/page_files.rc.in).
#include <stdexcept>

#include "search/logos.h"
#include "search/win32/program_resource.h"

namespace search {

std::string LoadJpegResource(const std::string& name) {
  std::string data = ProgramResource(name, L"JPEG");
  if (data.empty()) throw std::runtime_error("Die Bildressource " + name + " fehlt");
  return data;
}

}  // namespace search
