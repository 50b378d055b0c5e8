#pragma once
// The bytes of a resource of the running program (win32/page_files.rc.in).
#include <string>

namespace search {

// The data of the resource `name` (any case) of type `type`, unchanged; "" when the program has none.
std::string ProgramResource(const std::string& name, const wchar_t* type);

}  // namespace search
