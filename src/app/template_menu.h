#pragma once
// The template menu of a Shift+click on the tray icon: one entry per template in tree order. Each entry
// opens its own template's file, so sub-templates and names with "&" work.
#include <string>
#include <vector>

#include "app/template_list.h"

namespace app {

struct TemplateMenuEntry {
  std::string itemName;  // "Item_" + (65 + position in tree order): Item_65, Item_66, ...
  std::string caption;   // the template's name, shown as typed ("&" included)
  std::string nodePath;  // the template's dotted path (config::TemplateFilePath names its file)
};

std::vector<TemplateMenuEntry> TemplateMenuEntries(const TemplateList& list);

}  // namespace app
