#pragma once
// The command line and the console in UTF-8, whatever the platform's own encoding.
#include <string>
#include <vector>

namespace cli {

// The program's arguments (without the program name) as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Lets the console show UTF-8 output correctly for the rest of the run.
void PrepareConsoleOutput();

}  // namespace cli
