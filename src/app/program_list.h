#pragma once
// The program list of a search template: which programs in front make the hotkeys search with it.
#include <string_view>

namespace app {

// The file name of a program's path: what follows its last "\" or "/" (the whole text when it has none).
std::string_view ProgramFileName(std::string_view path);

// Whether the program matches one name of the list. The names are separated by ";"; blanks and tabs
// around a name do not count, and empty names match nothing. "*" stands for any run of characters, "?"
// for one character; letters compare ignoring case (also Ä and ä). A name written with a folder counts by
// its file name, and so does the program. An empty program matches nothing.
bool ProgramListMatches(std::string_view list, std::string_view program);

}  // namespace app
