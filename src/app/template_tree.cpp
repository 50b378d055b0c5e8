/*
 * Presents the core's templates as tree items: Items builds a fresh list from the nodes' current
 * state, and the id it hands out is the node's own pointer, which Select and SetExpanded cast
 * back.
 */
#include "app/template_tree.h"

#include "app/app_core.h"

namespace app {

std::vector<screens::TemplateTreeItem> CoreTemplateTree::Items() const {
  std::vector<screens::TemplateTreeItem> items;
  for (TemplateNode* node : core_.Templates().InTreeOrder())
    items.push_back({.id = node,
                     .parent = node->Parent(),
                     .caption = node->Caption(),
                     .isDefault = node->ImageIndex == 0,
                     .expanded = node->Expanded,
                     .selected = node == core_.SelectedNode()});
  return items;
}

bool CoreTemplateTree::MaySelect() const { return !core_.SearchRunning(); }

void CoreTemplateTree::Select(void* id) {
  // During a search the call does nothing and reports nothing.
  if (MaySelect()) core_.SelectNode(static_cast<TemplateNode*>(id));
}

void CoreTemplateTree::SetExpanded(void* id, bool expanded) { static_cast<TemplateNode*>(id)->Expanded = expanded; }

}  // namespace app
