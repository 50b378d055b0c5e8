/*
 * Tests a program against a ";"-separated list of patterns, stopping at the first match. Program
 * and entries are both cut to their file name, trimmed and case-folded before the wildcard match.
 */
#include "app/program_list.h"

#include <string>

#include "app/name_order.h"
#include "platform/text.h"

namespace app {

namespace {

// Wildcard match over case-folded code points: on a mismatch the last "*" takes one character more.
bool WildcardMatches(const std::u32string& pattern, const std::u32string& name) {
  size_t p = 0, n = 0;
  size_t starAt = std::u32string::npos, nameAtStar = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starAt = p++;
      nameAtStar = n;
    } else if (starAt != std::u32string::npos) {
      // For "a*bc" and "abxbc", c fails against x, so matching restarts behind the star with the
      // star covering "b", then "bx", after which "bc" fits. Only the latest star needs retrying.
      p = starAt + 1;
      n = ++nameAtStar;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string_view ProgramFileName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool ProgramListMatches(std::string_view list, std::string_view program) {
  const std::u32string name = CaseFoldKey(platform::Trim(ProgramFileName(program), " \t"));
  if (name.empty()) return false;
  while (!list.empty()) {
    const size_t semicolon = list.find(';');
    const std::string_view entry = platform::Trim(list.substr(0, semicolon), " \t");
    // Without another semicolon the rest becomes empty, which ends the loop after this entry.
    list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
    // Cutting off the folder can expose new blanks, hence the second trim; an entry ending in a
    // slash leaves an empty pattern and is skipped.
    const std::string_view pattern = platform::Trim(ProgramFileName(entry), " \t");
    if (!pattern.empty() && WildcardMatches(CaseFoldKey(pattern), name)) return true;
  }
  return false;
}

}  // namespace app
