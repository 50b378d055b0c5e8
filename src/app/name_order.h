#pragma once
// The order of template names and captions, the same on every platform: the order a German reader
// expects, ignoring case, with "." before every other character so that a template's sub-templates
// (A.B, A.B.C) always follow it.
#include <string>
#include <string_view>

namespace app {

// Negative, zero or positive as a sorts before, with or after b.
//
// Names compare part by part, the parts being the texts between the dots; a name whose parts all equal
// the first parts of another comes first. Within a part, letters compare by their base letter, ignoring
// case: Ä and ä sort with A, Ö with O, Ü with U, ß as "ss", and the other accented Latin letters likewise;
// where the base letters are equal, the plain letter comes before the accented one ("Muller" before
// "Müller"). Other characters compare by code point, ignoring case in Greek and Cyrillic as well.
// Names that are still equal then differ only in the case of their letters; their bytes decide, so that
// only equal names compare equal.
int CompareTemplateNames(std::string_view a, std::string_view b);

struct TemplateNameLess {
  bool operator()(std::string_view a, std::string_view b) const { return CompareTemplateNames(a, b) < 0; }
};

// The name with the case of its letters folded as CompareTemplateNames folds it, as a key: two names have
// the same key exactly when they differ at most in case ("Ä.Kind" and "ä.kind"; not "A" and "Ä").
std::u32string CaseFoldKey(std::string_view name);

}  // namespace app
