#pragma once
// The configuration window's template tree over the core's template list and selected node.
#include <vector>

#include "screens/config_window_model.h"

namespace app {

class AppCore;

class CoreTemplateTree final : public screens::TemplateTree {
 public:
  explicit CoreTemplateTree(AppCore& core) : core_(core) {}

  // Each item's id is its TemplateNode.
  std::vector<screens::TemplateTreeItem> Items() const override;
  // A running search holds the templates: the selection stays until it is over.
  bool MaySelect() const override;
  void Select(void* id) override;
  void SetExpanded(void* id, bool expanded) override;

 private:
  AppCore& core_;
};

}  // namespace app
