/*
 * Passes the arguments on without argv[0]; output needs no preparation here.
 */
#include "cli/console.h"

namespace cli {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareConsoleOutput() {}

}  // namespace cli
