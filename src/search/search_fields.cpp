/*
 * Turns a template's shown lines into input fields. The mask id finds the mask's name, the name
 * loads the session's mask lines, and each template line's index picks its label and key from
 * those. Keys are written back, so the template changes too.
 */
#include "search/search_fields.h"

namespace search {

std::vector<SearchField> BuildSearchFields(ix::TElo& session, config::TClassification& searchTemplate) {
  std::vector<SearchField> fields;
  config::TMask* mask = searchTemplate.GetMask();
  if (!mask) return fields;

  std::string maskName;
  bool found = false;
  for (const ix::TMaskEntry& entry : session.MaskNames) {
    if (entry.Id == mask->GetMaskId()) {
      maskName = entry.Name;
      found = true;
    }
  }
  if (found) {
    std::string ignoredError;
    session.LoadMaskLines(maskName, ignoredError);
  }

  for (int i = 0; i < config::TMask::kLineCount; ++i) {
    config::TMaskLine* line = mask->GetLine(i);
    if (!line || !line->GetShowInMask()) continue;
    const int index = line->GetIndex();
    // With ten mask lines loaded, index 9 is the last that yields a field.
    if (index < 0 || static_cast<size_t>(index) >= session.MaskLines.size()) continue;
    const auto& [name, key] = session.MaskLines[static_cast<size_t>(index)];
    line->Key = key;
    if (name.empty()) continue;
    fields.push_back(SearchField{index, name, std::string()});
  }
  return fields;
}

}  // namespace search
