#pragma once
// The order of template names and captions: case-insensitive, stable, and with "." before every other
// character, so that a template's sub-templates (A.B, A.B.C) always follow it directly.
#include <string_view>

namespace app {

// Negative, zero or positive as a sorts before, with or after b. Letters compare ignoring case (Latin,
// Greek and Cyrillic), then by code point; names that differ only in case are ordered by their bytes, so
// only equal names compare equal.
int CompareTemplateNames(std::string_view a, std::string_view b);

struct TemplateNameLess {
  bool operator()(std::string_view a, std::string_view b) const { return CompareTemplateNames(a, b) < 0; }
};

}  // namespace app
