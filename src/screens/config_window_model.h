#pragma once
// The configuration window without its Win32 side: what its template tree and its pages show, and the
// events the window hands on. The program answers them over its core; the window copies values between
// its controls and these views.
#include <string>
#include <vector>

namespace screens {

// ---- the template tree ----

// One template of the tree. `id` and `parent` name templates to the program (parent nullptr: top level).
struct TemplateTreeItem {
  void* id = nullptr;
  const void* parent = nullptr;
  std::string caption;
  bool isDefault = false;  // shows the default mark
  bool expanded = false;
  bool selected = false;
};

class TemplateTree {
 public:
  virtual ~TemplateTree() = default;
  // Every template in tree order: each parent before its children.
  virtual std::vector<TemplateTreeItem> Items() const = 0;
  // Whether the user may select another template now; false: the tree keeps its selection.
  virtual bool MaySelect() const = 0;
  // The user selected `id` (nullptr: nothing).
  virtual void Select(void* id) = 0;
  // `id`'s node is open or closed on screen; a refill shows it so.
  virtual void SetExpanded(void* id, bool expanded) = 0;
};

// ---- "Suchvorlage" and "Suchmaske" ----

struct MaskFieldEntry {
  std::string name;
  bool checked = false;
};

struct TemplatePagesView {
  std::string name;                    // E_Name
  std::string programs;                // E_Programs: the programs whose windows pick the template
  bool showName = false;               // `name` and `programs` go into their edits: a template was shown or a
                                       // rename failed
  std::vector<std::string> maskNames;  // the entries of CB_Maske
  int maskIndex = -1;                  // the selected entry of CB_Maske, -1 for none
  std::vector<MaskFieldEntry> fields;  // CListBox_Maske: one entry per line of the chosen mask

  enum class Focus { None, Name, MaskBox };
  Focus focus = Focus::None;  // where a handler asked the keyboard focus to go
  bool treeChanged = false;   // nodes were added, removed, renamed or re-marked: the tree is shown again
};

// The events of the template tree and of the two template tabs; each leaves what to show in `view`.
class TemplatePagesEvents {
 public:
  virtual ~TemplatePagesEvents() = default;

  TemplatePagesView view;

  // Start-up: the mask box is filled and the selected template shown.
  virtual void StartUp() = 0;
  // The tree's selection changed. `maskTabActive`: the window is visible with the "Suchmaske" tab active.
  virtual void SelectedTemplateChanged(bool maskTabActive) = 0;
  virtual void NewTemplate() = 0;
  virtual void B_RenameClick() = 0;
  virtual void B_DeleteClick() = 0;
  virtual void B_SetDefaultClick() = 0;
  virtual void CB_MaskeChange(int index) = 0;
  virtual void CListBox_MaskeClickCheck(int position, bool checked) = 0;
  virtual void E_ProgramsChange(const std::string& text) = 0;
};

// ---- "Einstellungen" ----

struct SettingsView {
  std::string configDir;  // E_ConfigDir
  std::string ixUser, ixPasswort, ixWsdlLocation;
  bool connected = false;  // I_connected_IX shown (else I_disconnected_IX)
  std::string newPassword, repeatPassword, oldPassword;
  int maxDoc = 1;  // SEdit_MaxDoc

  bool hotKeyActive = false;
  int hotKeyLetter = 0;  // index into "A".."Z", -1 for none
  bool hotKeyRegistered = false;
  bool markedText = false;  // CB_HK_SMMT
  bool hotKeyWildActive = false;
  int hotKeyWildLetter = 0;
  bool hotKeyWildRegistered = false;
  std::string wildcard;           // LEdit_HotKeyWildZeichen
  int insertPosition = 1;         // RGroup_HotKeyWild: 0 "vorher", 1 "nachher", 2 "vorher + nachher"
  bool restoreClipboard = false;  // CB_RestoreClipboard
};

inline constexpr int kMaxDocMinimum = 1;
inline constexpr int kMaxDocMaximum = 10000;
inline constexpr int kWildcardMaxLength = 20;

// The spin edit's value of a text: a whole number, optionally signed and after blanks; anything else is 1.
int SpinEditValue(const std::string& text);

// The events of the settings page and of "Einstellungen speichern"; each leaves what to show in `view`.
class SettingsPageEvents {
 public:
  virtual ~SettingsPageEvents() = default;

  SettingsView view;

  virtual void Load() = 0;
  virtual void B_ConfigDirClick() = 0;
  virtual void B_IXConnectionClick() = 0;
  virtual void B_PasswortAendernClick() = 0;
  virtual void SEdit_MaxDocChange(const std::string& text) = 0;
  virtual void MI_SaveClick() = 0;
  virtual void CB_HKActiveClick(bool checked) = 0;
  virtual void CB_HKActiveWildClick(bool checked) = 0;
  virtual void CB_HK_ABCChange(int index) = 0;
  virtual void CB_HK_ABCWildChange(const std::string& text) = 0;
  virtual void CB_HK_SMMTClick(bool checked) = 0;
  virtual void LEdit_HotKeyWildZeichenChange(const std::string& text) = 0;
  virtual void RGroup_HotKeyWildClick(int index) = 0;
  virtual void CB_RestoreClipboardClick(bool checked) = 0;
};

}  // namespace screens
