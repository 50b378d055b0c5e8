#pragma once
// Texts that older versions of the program stored in the Windows ANSI code page (Windows-1252).
#include <string>
#include <string_view>

namespace config {

// Windows-1252 bytes as UTF-8; the five bytes the code page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

// The text itself when it is valid UTF-8, else the text read as Windows-1252.
std::string Utf8OrWindows1252(std::string_view text);

}  // namespace config
