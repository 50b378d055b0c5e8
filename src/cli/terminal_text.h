#pragma once
// Text from outside the program (the Index server's answers, file names, the configuration) as it may
// reach a terminal: no escape sequence can retitle, clear or move it, and no answer can flood it.
#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

inline constexpr std::size_t kMaxPrintedBytes = 4096;

// `text` with every control character shown as an escape: "\t", "\n", "\r", "\x1b" for the others
// below U+0020 and U+007F, "\u009b" for U+0080 to U+009F; a byte that is not UTF-8 shows as "\xNN".
// Cut after about `maxBytes` bytes of output, with a note of the full length.
std::string Printable(std::string_view text, std::size_t maxBytes = kMaxPrintedBytes);

// A message of the search run for the console: its first line break (CR LF, between the program's own
// prefix and the reason) stays a line break, the rest is printed as Printable shows it.
std::string PrintableMessage(std::string_view message);

}  // namespace cli
