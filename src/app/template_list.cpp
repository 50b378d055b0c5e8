/*
 * Keeps the search templates as a tree in which each node owns its children and points back to its
 * parent. Insertions and caption changes go through Insert, which keeps siblings sorted, and the
 * lookups walk the flat list from InTreeOrder, so the first match in tree order wins. Nodes are
 * held by pointer: their addresses stay the same while siblings come, go or move, until the node
 * itself is removed.
 */
#include "app/template_list.h"

#include <algorithm>

#include "app/name_order.h"
#include "app/program_list.h"

namespace app {

TemplateNode::TemplateNode(std::string caption, std::unique_ptr<config::TClassification> data, TemplateNode* parent)
    : caption_(std::move(caption)), data_(std::move(data)), parent_(parent) {}

int TemplateNode::Level() const {
  int level = 0;
  for (const TemplateNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

std::vector<std::unique_ptr<TemplateNode>>& TemplateList::SiblingsOf(TemplateNode* parent) {
  return parent ? parent->children_ : topLevel_;
}

TemplateNode& TemplateList::Insert(TemplateNode* parent, std::unique_ptr<TemplateNode> node) {
  auto& siblings = SiblingsOf(parent);
  // Finds the first sibling that sorts after the new caption: B goes between A and C, and a second
  // B behind the first. This needs siblings that are already sorted.
  const auto at = std::upper_bound(siblings.begin(), siblings.end(), node->caption_,
                                   [](const std::string& caption, const std::unique_ptr<TemplateNode>& sibling) {
                                     return CompareTemplateNames(caption, sibling->caption_) < 0;
                                   });
  return **siblings.insert(at, std::move(node));
}

TemplateNode& TemplateList::AddTopLevel(std::string caption, std::unique_ptr<config::TClassification> data) {
  return Insert(nullptr, std::make_unique<TemplateNode>(std::move(caption), std::move(data), nullptr));
}

TemplateNode& TemplateList::AddChild(TemplateNode& parent, std::string caption,
                                     std::unique_ptr<config::TClassification> data) {
  return Insert(&parent, std::make_unique<TemplateNode>(std::move(caption), std::move(data), &parent));
}

void TemplateList::SetCaption(TemplateNode& node, std::string caption) {
  auto& siblings = SiblingsOf(node.parent_);
  const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &node; });
  if (it == siblings.end()) return;
  std::unique_ptr<TemplateNode> owned = std::move(*it);
  // The node leaves the list before its caption changes, as a wrongly placed caption would upset
  // the binary search in Insert. Its children move along with it.
  siblings.erase(it);
  owned->caption_ = std::move(caption);
  TemplateNode* const parent = owned->parent_;
  Insert(parent, std::move(owned));
}

void TemplateList::Remove(TemplateNode& node) {
  auto& siblings = SiblingsOf(node.parent_);
  // The node is destroyed here, so the caller's reference is dead afterwards; a template still
  // shared through SharedTemplate lives on.
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &node; }),
                 siblings.end());
}

std::vector<TemplateNode*> TemplateList::InTreeOrder() const {
  std::vector<TemplateNode*> order;
  std::vector<TemplateNode*> pending;
  // Pushed in reverse, since the stack hands out the last entry first. With A holding A1 and A2,
  // and B beside it, the stack starts as B, A and the order becomes A, A1, A2, B.
  for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) pending.push_back(it->get());
  while (!pending.empty()) {
    TemplateNode* node = pending.back();
    pending.pop_back();
    order.push_back(node);
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) pending.push_back(it->get());
  }
  return order;
}

TemplateNode* TemplateList::DefaultTemplate() const {
  for (TemplateNode* node : InTreeOrder())
    if (node->Template().IsDefault()) return node;
  return nullptr;
}

TemplateNode* TemplateList::TemplateForProgram(std::string_view program) const {
  for (TemplateNode* node : InTreeOrder())
    if (ProgramListMatches(node->Template().GetPrograms(), program)) return node;
  return DefaultTemplate();
}

TemplateNode* TemplateList::FindByPath(std::string_view path) const {
  const std::vector<TemplateNode*> order = InTreeOrder();
  // An exact match anywhere beats one that differs in case: with "a.b" before "A.B", asking for
  // "A.B" finds the second.
  for (TemplateNode* node : order)
    if (NodePath(node) == path) return node;
  const std::u32string key = CaseFoldKey(path);
  for (TemplateNode* node : order)
    if (CaseFoldKey(NodePath(node)) == key) return node;
  return nullptr;
}

std::string NodePath(const TemplateNode* node) {
  if (!node) return std::string();
  std::string path = node->Caption();
  // Grows from the node upwards: "C", then "B.C", then "A.B.C".
  for (const TemplateNode* p = node->Parent(); p; p = p->Parent()) path = p->Caption() + "." + path;
  return path;
}

}  // namespace app
