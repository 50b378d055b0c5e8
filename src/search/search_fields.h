#pragma once
// The input fields of a search: one per template line that is shown in the search dialog. Built the same
// way for the dialog and for a search from the command line.
#include <string>
#include <vector>

#include "config/classification.h"
#include "ix/elo.h"

namespace search {

struct SearchField {
  int tag = 0;        // the mask line's index (0 to 49): the line whose value the field sets
  std::string label;  // the index field's name
  std::string text;   // the search value
};

// Loads the lines of the template's storage mask into the session (when the session knows the mask by
// its id; the last entry with that id names it) and makes one field, with an empty text, for every line
// marked to show in the dialog that has a mask line with a non-empty name, in ascending line order.
// Every shown line that has a mask line gets that line's key, also when its name is empty.
std::vector<SearchField> BuildSearchFields(ix::TElo& session, config::TClassification& searchTemplate);

}  // namespace search
