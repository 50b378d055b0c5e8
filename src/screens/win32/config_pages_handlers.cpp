// The configuration window's handlers: the user's input is copied into the editor's and the settings
// page's views, the handler runs, and the views are shown again.
#include <unordered_map>

#include "screens/win32/config_pages.h"
#include "screens/win32/main_window.h"

namespace screens::win32 {

// Runs one user action on the template pages: typed name into the view, handler, view back to the
// controls. While a push is writing the controls, pushing_ is set and a handler entered from there
// returns at once; otherwise it would read half-written controls back into the view.
void ConfigPages::Template(const std::function<void()>& handler) {
  if (pushing_) return;
  PullTemplate();
  handler();
  PushTemplate();
}

// The settings' counterpart of Template, with the same guard. PushSettings clears pushing_ before
// PushTemplate sets it again, so the two pushes follow one another and are never nested.
void ConfigPages::Setting(const std::function<void()>& handler) {
  if (pushing_) return;
  PullSettings();
  handler();
  PushSettings();
  PushTemplate();  // "Connect..." refills the mask box
}

// Both models load before either push, so the controls are filled from complete views. Setting
// treeChanged forces the first fill of the tree, and loaded_ comes last so that TV_DocsChange
// ignores selections made until then.
void ConfigPages::Load() {
  editor_.StartUp();
  settings_.Load();
  editor_.view.treeChanged = true;
  PushTemplate();
  PushSettings();
  loaded_ = true;
}

bool ConfigPages::MaskTabShowing() const { return window_.IsVisible() && window_.PC_Config.Selected() == TS_Mask; }

// The typed name is pulled before the editor hears of the change, because the push afterwards may
// replace it with another template's name.
void ConfigPages::TV_DocsChange() {
  if (!loaded_ || pushing_) return;
  PullTemplate();
  editor_.SelectedTemplateChanged(MaskTabShowing());
  PushTemplate();
}

void ConfigPages::MI_SaveClick() {
  PullSettings();
  settings_.MI_SaveClick();
}

void ConfigPages::PullTemplate() {
  // The mask box's choice reaches the view only through CB_MaskeChange, which may refuse it.
  editor_.view.name = E_Name.Text();
}

// Writes only what differs, so a control that already shows the right value is not disturbed.
// showName, treeChanged and focus are one-time requests from the editor: each is cleared here once
// it has been dealt with.
void ConfigPages::PushTemplate() {
  pushing_ = true;
  TemplatePagesView& view = editor_.view;
  // Anything else the user typed there stays until it is used.
  if (view.showName && E_Name.Text() != view.name) E_Name.SetText(view.name);
  if (view.showName && E_Programs.Text() != view.programs) E_Programs.SetText(view.programs);
  view.showName = false;
  // The list goes in before the index, since maskIndex counts in the new list.
  if (CB_Maske.Items() != view.maskNames) CB_Maske.SetItems(view.maskNames);
  if (CB_Maske.Selected() != view.maskIndex) CB_Maske.Select(view.maskIndex);
  std::vector<wingui::CheckListBox::Entry> entries;
  for (const MaskFieldEntry& field : view.fields) entries.push_back({field.name, field.checked});
  const std::vector<wingui::CheckListBox::Entry> shown = CListBox_Maske.Entries();
  // Starting from equal sizes keeps the index valid in both lists. One differing tick is enough to
  // set the whole list anew.
  bool same = shown.size() == entries.size();
  for (size_t i = 0; same && i < entries.size(); ++i)
    same = shown[i].text == entries[i].text && shown[i].checked == entries[i].checked;
  if (!same) CListBox_Maske.SetEntries(entries);
  // pushing_ is still set here, so a TV_DocsChange raised by the refill does nothing.
  if (view.treeChanged) {
    view.treeChanged = false;
    RefreshTree();
  }
  // Lowered before the focus moves, so that a handler started by the focus change is not turned
  // away by the guard.
  pushing_ = false;
  switch (view.focus) {
    case TemplatePagesView::Focus::Name:
      E_Name.Focus();
      break;
    case TemplatePagesView::Focus::MaskBox:
      // The box takes the focus only while its tab is showing; otherwise the request is dropped
      // below.
      if (MaskTabShowing()) CB_Maske.Focus();
      break;
    case TemplatePagesView::Focus::None:
      break;
  }
  view.focus = TemplatePagesView::Focus::None;
}

// Saves which nodes are open from the control into the template tree, refills the control from it,
// then scrolls to the selection.
void ConfigPages::RefreshTree() {
  wingui::TreeView& tree = window_.TV_Docs;
  const HWND hwnd = tree.Hwnd();
  // Walks every item, depth first.
  const auto forEach = [hwnd](auto&& visit) {
    // An explicit stack takes the place of recursion. Siblings come out last first, which does not
    // matter because the visits only fill a map.
    std::vector<HTREEITEM> pending;
    for (HTREEITEM item = TreeView_GetRoot(hwnd); item; item = TreeView_GetNextSibling(hwnd, item))
      pending.push_back(item);
    while (!pending.empty()) {
      const HTREEITEM item = pending.back();
      pending.pop_back();
      visit(item);
      for (HTREEITEM child = TreeView_GetChild(hwnd, item); child; child = TreeView_GetNextSibling(hwnd, child))
        pending.push_back(child);
    }
  };
  // The nodes the user opened stay open.
  // (An item may still name a template that is gone: only the templates there are are looked up.)
  std::unordered_map<const void*, bool> expanded;
  // The item's data serves only as a key and is never dereferenced here, so a pointer to a removed
  // template does no harm.
  forEach([&](HTREEITEM item) {
    expanded[reinterpret_cast<const void*>(tree.DataOf(item))] =
        (TreeView_GetItemState(hwnd, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  });
  for (const TemplateTreeItem& node : templates_.Items()) {
    // A template without an item so far, such as a new one, is not found and keeps its own opened
    // state.
    const auto it = expanded.find(node.id);
    if (it != expanded.end()) templates_.SetExpanded(node.id, it->second);
  }
  // The refill deletes the old items, so handles from before it are void and the selection is
  // asked for afterwards.
  window_.FillTemplateTree();
  if (HTREEITEM selected = tree.Selected()) TreeView_EnsureVisible(hwnd, selected);
}

// Reads the six text fields only. The check boxes, letters, document limit and insert position are
// not read here, so the view's values for them stand.
void ConfigPages::PullSettings() {
  SettingsView& view = settings_.view;
  view.ixUser = E_IXUser.Text();
  view.ixPasswort = E_IXPasswort.Text();
  view.ixWsdlLocation = E_IXWSDLLocation.Text();
  view.newPassword = E_NeuesPasswort.Text();
  view.repeatPassword = E_PasswortWiederholen.Text();
  view.oldPassword = E_AltesPasswort.Text();
}

// Shows the view in the controls. The three boxes for changing the password are pulled but not
// written here, so their text is left as it is.
void ConfigPages::PushSettings() {
  pushing_ = true;
  const SettingsView& view = settings_.view;
  const auto setText = [](wingui::Control& c, const std::string& text) {
    if (c.Text() != text) c.SetText(text);
  };
  setText(E_ConfigDir, view.configDir);
  setText(E_IXUser, view.ixUser);
  setText(E_IXPasswort, view.ixPasswort);
  setText(E_IXWSDLLocation, view.ixWsdlLocation);
  // Compares the number, not the text, so a typed text that already means maxDoc is not rewritten.
  if (SpinEditValue(SEdit_MaxDoc.Text()) != view.maxDoc) SEdit_MaxDoc.SetValue(view.maxDoc);
  CB_HKActive.SetChecked(view.hotKeyActive);
  if (CB_HK_ABC.Selected() != view.hotKeyLetter) CB_HK_ABC.Select(view.hotKeyLetter);
  CB_HK_SMMT.SetChecked(view.markedText);
  CB_RestoreClipboard.SetChecked(view.restoreClipboard);
  CB_HKActiveWild.SetChecked(view.hotKeyWildActive);
  // A typed text that is no letter gives way to the letter in use.
  const std::string wildLetter =
      view.hotKeyWildLetter < 0 ? "" : std::string(1, static_cast<char>('A' + view.hotKeyWildLetter));
  // Letter 2 should read "C", and -1 should read empty. If the index already matches and only the
  // typed text differs, selecting nothing first makes the second Select a real change.
  if (CB_HK_ABCWild.Selected() != view.hotKeyWildLetter || CB_HK_ABCWild.Text() != wildLetter) {
    CB_HK_ABCWild.Select(-1);
    CB_HK_ABCWild.Select(view.hotKeyWildLetter);
  }
  setText(LEdit_HotKeyWildZeichen, view.wildcard);
  RB_vorher.SetChecked(view.insertPosition == 0);
  RB_nachher.SetChecked(view.insertPosition == 1);
  RB_beide.SetChecked(view.insertPosition == 2);

  // The two check boxes that switch the hot keys are left out of these lists, so the user can
  // always switch a hot key on again.
  for (wingui::Control* c : std::initializer_list<wingui::Control*>{&L_HK, &CB_HK_ABC, &L_HK_Aktiv, &I_connected_HK,
                                                                    &I_disconnected_HK, &CB_HK_SMMT})
    c->SetEnabled(view.hotKeyActive);
  for (wingui::Control* c : std::initializer_list<wingui::Control*>{
           &L_HKWild, &CB_HK_ABCWild, &L_HK_AktivWild, &I_connected_HKWild, &I_disconnected_HKWild,
           &L_HotKeyWildZeichen, &LEdit_HotKeyWildZeichen, &RGroup_HotKeyWild, &RB_vorher, &RB_nachher, &RB_beide})
    c->SetEnabled(view.hotKeyWildActive);

  pushing_ = false;
  ShowPictures();
}

void ConfigPages::ShowPictures() {
  // Exactly one picture of each pair is visible while the page shows.
  const SettingsView& view = settings_.view;
  // The pictures sit on the main window, not on a page, so a push while another tab is selected
  // must keep them hidden.
  const bool showing = window_.PC_Config.Selected() == TS_Settings;
  I_connected_IX.SetVisible(showing && view.connected);
  I_disconnected_IX.SetVisible(showing && !view.connected);
  I_connected_HK.SetVisible(showing && view.hotKeyRegistered);
  I_disconnected_HK.SetVisible(showing && !view.hotKeyRegistered);
  I_connected_HKWild.SetVisible(showing && view.hotKeyWildRegistered);
  I_disconnected_HKWild.SetVisible(showing && !view.hotKeyWildRegistered);
}

}  // namespace screens::win32
