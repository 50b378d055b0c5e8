/*
 * Flattens the template tree in one walk; each item name follows the position alone, not the
 * template.
 */
#include "app/template_menu.h"

namespace app {

std::vector<TemplateMenuEntry> TemplateMenuEntries(const TemplateList& list) {
  std::vector<TemplateMenuEntry> entries;
  int position = 0;
  for (const TemplateNode* node : list.InTreeOrder())
    entries.push_back({"Item_" + std::to_string(65 + position++), node->Caption(), NodePath(node)});
  return entries;
}

}  // namespace app
