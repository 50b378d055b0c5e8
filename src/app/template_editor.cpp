/*
 * Carries edits of the search templates between the view, the template objects and the tree of the
 * core. Handlers work on the core's selected node, and ShowSelectedTemplate copies that node's
 * template into the view, ending in ShowMaskLines, which lists the fields of the chosen mask. The
 * mask box is tied to the session by position: entry i of view.maskNames stands for entry i of the
 * session's MaskNames, and list position k for line k of the template's mask. Code that adds,
 * renames, removes or marks nodes sets view.treeChanged.
 */
#include "app/template_editor.h"

#include <memory>

#include "app/app_core.h"
#include "config/classification.h"
#include "config/template_file.h"
#include "platform/files.h"

namespace app {

config::TClassification* TemplateEditor::SelectedTemplate() const {
  TemplateNode* node = core_.SelectedNode();
  return node ? &node->Template() : nullptr;
}

void TemplateEditor::FillMaskNames() {
  std::string ignored;
  // A running search holds the session: the list shows what the session had.
  if (!core_.SearchRunning()) core_.Session().LoadMaskNames(ignored);
  AppendMaskNames();
}

void TemplateEditor::StartUp() {
  AppendMaskNames();
  // Set only around this one call: it makes ShowMaskLines report the stored load failure, while
  // later calls load the names themselves.
  startingUp_ = true;
  ShowSelectedTemplate();
  startingUp_ = false;
}

void TemplateEditor::AppendMaskNames() {
  for (const ix::TMaskEntry& entry : core_.Session().MaskNames) view.maskNames.push_back(entry.Name);
}

void TemplateEditor::TV_DocsChange(TemplateNode* node, bool maskTabActive) {
  if (core_.SearchRunning()) return;
  // Selected first, because ShowSelectedTemplate reads the node from the core and not from a
  // parameter.
  core_.SelectNode(node);
  // Also set here because ShowSelectedTemplate returns before its own focus line when no node is
  // selected.
  if (maskTabActive) view.focus = TemplatePagesView::Focus::MaskBox;
  ShowSelectedTemplate(maskTabActive);
}

void TemplateEditor::SelectedTemplateChanged(bool maskTabActive) { TV_DocsChange(core_.SelectedNode(), maskTabActive); }

void TemplateEditor::ShowSelectedTemplate(bool focusMaskBox) {
  config::TClassification* searchTemplate = SelectedTemplate();
  if (!searchTemplate) return;
  if (focusMaskBox) view.focus = TemplatePagesView::Focus::MaskBox;
  view.name = searchTemplate->GetName();
  view.programs = searchTemplate->GetPrograms();
  view.showName = true;
  const int id = searchTemplate->GetMask()->GetMaskId();
  const ix::TarrMaskEntry& masks = core_.Session().MaskNames;
  // Turns the template's mask id into a box position: with ids 4, 7, 9 and a template on 7,
  // maskIndex becomes 1. The second test keeps the index inside the box when that holds fewer
  // names than the session. If an id occurs twice, the last one wins.
  for (size_t i = 0; i < masks.size(); ++i)
    if (masks[i].Id == id && static_cast<int>(i) < static_cast<int>(view.maskNames.size()))
      view.maskIndex = static_cast<int>(i);
  ShowMaskLines(*searchTemplate);
}

void TemplateEditor::ShowMaskLines(config::TClassification& searchTemplate) {
  // The lines come from the session, which a running search holds: the list stays as it is.
  if (core_.SearchRunning()) return;
  // Cleared before anything can fail, so an error below leaves an empty list and not the fields of
  // another mask. CB_MaskeChange relies on that when it tests the count.
  view.fields.clear();
  ix::TElo& session = core_.Session();
  std::string error;
  if (session.MaskNames.empty()) {
    if (startingUp_)
      error = core_.MaskNamesFailure();
    else
      session.LoadMaskNames(error);
    if (!error.empty()) {
      dialogs_.ShowMessage(error);
      return;
    }
  }
  const bool hasSelection = view.maskIndex >= 0 && view.maskIndex < static_cast<int>(view.maskNames.size());
  const std::string name = hasSelection ? view.maskNames[static_cast<size_t>(view.maskIndex)] : std::string();
  session.LoadMaskLines(name, error);
  if (!error.empty()) {
    dialogs_.ShowMessage(error);
    return;
  }
  const config::TMask& mask = *searchTemplate.GetMask();
  for (size_t k = 0; k < session.MaskLines.size(); ++k) {
    // The template's line is found by position alone; a position without a line shows as
    // unchecked.
    const config::TMaskLine* line = mask.GetLine(static_cast<int>(k));
    view.fields.push_back({session.MaskLines[k].first, line && line->GetShowInMask()});
  }
}

std::string TemplateEditor::FileForName(const std::string& parentPath, const char* noNameMessage) {
  const std::string path = config::TemplatePath(parentPath, view.name);
  const std::string file = config::TemplateFilePath(core_.ConfigDir(), path);
  // The first matching reason wins, so the disk is asked only for a name that is neither empty nor
  // that of the settings file.
  const char* refusal = view.name.empty()                  ? noNameMessage
                        : config::IsSettingsFilePath(path) ? kSettingsFileNameMessage
                        : platform::FileExists(file)       ? kFileExistsMessage
                                                           : nullptr;
  if (!refusal) return file;
  view.focus = TemplatePagesView::Focus::Name;
  dialogs_.ShowMessage(refusal);
  return std::string();
}

void TemplateEditor::NewTemplate() {
  if (core_.SearchRunning()) return;
  const std::string name = view.name;
  TemplateNode* selected = core_.SelectedNode();
  // The new node becomes a sibling of the selected one. Without a selection, or with a top-level
  // one, parent is null and the node goes to the top level.
  TemplateNode* parent = selected ? selected->Parent() : nullptr;
  const std::string file = FileForName(NodePath(parent), kNewTemplateNoNameMessage);
  if (file.empty()) return;
  auto searchTemplate = std::make_unique<config::TClassification>(file);
  TemplateList& list = core_.Templates();
  TemplateNode& node = parent ? list.AddChild(*parent, name, std::move(searchTemplate))
                              : list.AddTopLevel(name, std::move(searchTemplate));
  node.ImageIndex = -1;
  view.treeChanged = true;
  // Selecting the new node shows it (the button sits on the "Suchvorlage" tab).
  TV_DocsChange(&node, false);
}

void TemplateEditor::B_RenameClick() {
  TemplateNode* node = core_.SelectedNode();
  if (!node || core_.SearchRunning()) return;
  const std::string name = view.name;
  const std::string prefix = NodePath(node->Parent());
  // Only the check is wanted here; Rename gets the name and the prefix itself. An unchanged name
  // is refused too when its file is on disk, since that file then exists.
  if (FileForName(prefix, kRenameNoNameMessage).empty()) return;
  std::string error;
  if (node->Template().Rename(name, prefix, error)) {
    // Moves the node to its sorted place; the node object stays the same, so the core's selection
    // remains valid.
    core_.Templates().SetCaption(*node, name);
    view.treeChanged = true;
  } else {
    dialogs_.ShowMessage(kRenameFailedPrefix + error);
    view.name = node->Template().GetName();
    view.showName = true;
  }
}

void TemplateEditor::B_DeleteClick() {
  TemplateNode* node = core_.SelectedNode();
  if (!node || core_.SearchRunning()) return;
  const std::string question = "Der Eintrag " + node->Caption() + " wird gelöscht!\r\nSind Sie sicher?";
  if (dialogs_.MessageDlg(question, BoxType::Confirmation, BoxButtons::YesNo) != BoxAnswer::Yes) return;
  std::string error;
  if (!node->Template().Delete(error)) {
    dialogs_.ShowMessage(error);
    return;
  }
  // Picks the node to select afterwards: the parent, else the next top-level node, else the one
  // before. With A, B, C at the top, deleting B selects C, deleting C selects B, and deleting a
  // sole node selects nothing.
  TemplateNode* next = node->Parent();
  if (!next) {
    const auto& siblings = core_.Templates().TopLevel();
    for (size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i].get() != node) continue;
      if (i + 1 < siblings.size())
        next = siblings[i + 1].get();
      else if (i > 0)
        next = siblings[i - 1].get();
    }
  }
  // Remove destroys the node, so the core must let go of it first. The node in next is a parent or
  // a sibling, never below the removed one, and its address survives the erase.
  core_.SelectNode(nullptr);
  core_.Templates().Remove(*node);
  core_.SelectNode(next);
  view.treeChanged = true;
  ShowSelectedTemplate();
}

void TemplateEditor::B_SetDefaultClick() {
  TemplateNode* selected = core_.SelectedNode();
  if (!selected || core_.SearchRunning()) return;
  // Read before the loop, which overwrites the mark. Clicking on the current default therefore
  // leaves no default at all.
  const bool makeDefault = !selected->Template().IsDefault();
  for (TemplateNode* node : core_.Templates().InTreeOrder()) {
    const bool isDefault = node == selected && makeDefault;
    node->ImageIndex = isDefault ? 0 : -1;
    node->Template().SetDefault(isDefault);
  }
  view.treeChanged = true;
}

void TemplateEditor::CB_MaskeChange(int index) {
  config::TClassification* searchTemplate = SelectedTemplate();
  if (!searchTemplate || core_.SearchRunning()) return;
  view.maskIndex = index;
  // Runs before the lookup of the id because it may load the session's mask names, and before the
  // count because it refills the fields.
  ShowMaskLines(*searchTemplate);
  const ix::TarrMaskEntry& masks = core_.Session().MaskNames;
  if (index >= 0 && index < static_cast<int>(masks.size()))
    searchTemplate->GetMask()->SetMaskId(masks[static_cast<size_t>(index)].Id);
  const int count = static_cast<int>(view.fields.size());
  // No fields, for instance after a failed load: the template already has the new mask id, but its
  // lines stay untouched.
  if (count == 0) return;
  config::TMask& mask = *searchTemplate->GetMask();
  // The old choice of fields belongs to the old mask: it is cleared on screen and in the template, so that
  // the search dialog offers what the list shows.
  for (int k = 0; k < count && k < config::TMask::kLineCount; ++k) {
    if (config::TMaskLine* line = mask.GetLine(k)) {
      view.fields[static_cast<size_t>(k)].checked = false;
      line->SetShowInMask(false);
    }
  }
  // Drops lines the new mask has no field for: with 3 fields, positions 3 up to kLineCount - 1 go.
  for (int k = count; k < config::TMask::kLineCount; ++k) mask.RemoveLine(k);
}

void TemplateEditor::CListBox_MaskeClickCheck(int position, bool checked) {
  if (core_.SearchRunning()) return;
  if (position >= 0 && position < static_cast<int>(view.fields.size()))
    view.fields[static_cast<size_t>(position)].checked = checked;
  config::TClassification* searchTemplate = SelectedTemplate();
  if (!searchTemplate || position < 0 || position >= config::TMask::kLineCount) return;
  config::TMask& mask = *searchTemplate->GetMask();
  // A template has lines only for some positions; the first click on a field creates its line.
  if (!mask.GetLine(position)) mask.AddLine(position);
  mask.GetLine(position)->SetShowInMask(checked);
}

void TemplateEditor::E_ProgramsChange(const std::string& text) {
  if (core_.SearchRunning()) {
    view.showName = true;  // the edit shows the template's programs again
    return;
  }
  view.programs = text;
  config::TClassification* searchTemplate = SelectedTemplate();
  if (!searchTemplate) return;
  try {
    searchTemplate->SetPrograms(text);
  } catch (const config::DocumentError&) {
    // A list the file cannot take (a "Programs" element holding other elements) keeps the file's own.
  }
}

}  // namespace app
