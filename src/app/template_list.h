#pragma once
// The template list: the one collection of search templates, a tree whose hierarchy comes from dotted file
// names (A.B.xml is B under A). The configuration window's tree view shows this model.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/classification.h"

namespace app {

class TemplateNode {
 public:
  TemplateNode(std::string caption, std::unique_ptr<config::TClassification> data, TemplateNode* parent);
  TemplateNode(const TemplateNode&) = delete;
  TemplateNode& operator=(const TemplateNode&) = delete;

  const std::string& Caption() const { return caption_; }
  config::TClassification& Template() const { return *data_; }
  // The template shared with whoever holds it longer (the search dialog): it outlives the node, so a
  // template deleted in the editor while the dialog is open stays valid for the dialog.
  std::shared_ptr<config::TClassification> SharedTemplate() const { return data_; }
  TemplateNode* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TemplateNode>>& Children() const { return children_; }
  int Level() const;  // 0 for a top-level node

  int ImageIndex = -1;    // 0 marks a node whose template was the default one when the list was built
  bool Expanded = false;  // the tree shows the node's children

 private:
  friend class TemplateList;
  std::string caption_;
  std::shared_ptr<config::TClassification> data_;
  TemplateNode* parent_;
  std::vector<std::unique_ptr<TemplateNode>> children_;
};

class TemplateList {
 public:
  TemplateList() = default;
  TemplateList(const TemplateList&) = delete;
  TemplateList& operator=(const TemplateList&) = delete;

  // Siblings are kept sorted by caption (CompareTemplateNames); a new node goes after equal captions.
  TemplateNode& AddTopLevel(std::string caption, std::unique_ptr<config::TClassification> data);
  TemplateNode& AddChild(TemplateNode& parent, std::string caption, std::unique_ptr<config::TClassification> data);
  // Changes the caption and moves the node to its sorted place among its siblings.
  void SetCaption(TemplateNode& node, std::string caption);
  // Removes the node with all its descendants and destroys their templates.
  void Remove(TemplateNode& node);
  void Clear() { topLevel_.clear(); }

  const std::vector<std::unique_ptr<TemplateNode>>& TopLevel() const { return topLevel_; }
  bool Empty() const { return topLevel_.empty(); }
  // Every node in tree order: depth first, a node before its children, siblings in their sorted order.
  std::vector<TemplateNode*> InTreeOrder() const;
  // The first node in tree order whose template is the default one (IsDefault); nullptr when none is.
  TemplateNode* DefaultTemplate() const;
  // The template the hotkeys search with while `program` (its path or file name) is in front: the first
  // node in tree order whose program list matches it (ProgramListMatches), else DefaultTemplate().
  TemplateNode* TemplateForProgram(std::string_view program) const;
  // The first node in tree order whose NodePath is `path`; else the first whose NodePath differs from it
  // only in case (CaseFoldKey); nullptr if none.
  TemplateNode* FindByPath(std::string_view path) const;

 private:
  std::vector<std::unique_ptr<TemplateNode>>& SiblingsOf(TemplateNode* parent);
  TemplateNode& Insert(TemplateNode* parent, std::unique_ptr<TemplateNode> node);
  std::vector<std::unique_ptr<TemplateNode>> topLevel_;
};

// The dotted path of a node: the captions from its top-level ancestor down to the node, joined by ".";
// "" for no node. config::TemplateFilePath names the node's template file by it.
std::string NodePath(const TemplateNode* node);

}  // namespace app
