#pragma once
// The template editor of the configuration window: the handlers of the template tree and of the tabs
// "Suchvorlage" and "Suchmaske". Every change goes to the template objects in memory, except that a
// rename writes the template's new file at once and a delete removes its file at once. The editor keeps
// what the controls show (TemplatePagesView); the window copies the user's input in before a handler
// and the view out afterwards.
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/template_list.h"

namespace app {

class AppCore;

struct MaskFieldEntry {
  std::string name;
  bool checked = false;
};

struct TemplatePagesView {
  std::string name;                    // E_Name
  bool showName = false;               // `name` goes into E_Name: a template was shown or a rename failed
  std::vector<std::string> maskNames;  // the entries of CB_Maske
  int maskIndex = -1;                  // the selected entry of CB_Maske, -1 for none
  std::vector<MaskFieldEntry> fields;  // CListBox_Maske: one entry per line of the chosen mask

  enum class Focus { None, Name, MaskBox };
  Focus focus = Focus::None;  // where a handler asked the keyboard focus to go
  bool treeChanged = false;   // nodes were added, removed, renamed or re-marked: the tree is shown again
};

inline constexpr const char* kNewTemplateNoNameMessage = "Bitte geben Sie einen Namen für den neuen Dokumententyp ein";
inline constexpr const char* kRenameNoNameMessage = "Bitte geben Sie einen Namen für den Dokumententyp ein";
inline constexpr const char* kFileExistsMessage =
    "Eine Datei mit diesem Namen existiert bereits, bitte geben Sie einen anderen Namen an";
// A top-level template may not take the settings file's name (in any letter case): both would be one file.
inline constexpr const char* kSettingsFileNameMessage =
    "Der Name lumivoGlobal gehört der Datei der Einstellungen, bitte geben Sie einen anderen Namen an";
inline constexpr const char* kRenameFailedPrefix = "Die XML-Datei konnte nicht umbenannt werden\r\n";

class TemplateEditor {
 public:
  TemplateEditor(AppCore& core, Dialogs& dialogs) : core_(core), dialogs_(dialogs) {}

  TemplatePagesView view;

  // Appends the session's storage masks to the mask box (logging in first when needed); errors are not
  // shown.
  void FillMaskNames();
  // Start-up, after AppCore::Start loaded the storage masks: they go into the mask box and the selected
  // template is shown. When that load failed, its text is shown as showing the template shows a failed
  // load, without asking the server a second time.
  void StartUp();
  // Shows the selected template on both tabs. `focusMaskBox`: the window is visible with the "Suchmaske"
  // tab active.
  void ShowSelectedTemplate(bool focusMaskBox = false);
  // The tree's selection changed to `node` (also when changed in code).
  void TV_DocsChange(TemplateNode* node, bool maskTabActive);

  // "&neue Suchvorlage": a sibling of the selected template, named by E_Name.
  void NewTemplate();
  // "um&benennen": renames the selected template's file at once.
  void B_RenameClick();
  // "Eintrag &löschen": asks, then deletes the selected template's file and its node with the nodes below.
  void B_DeleteClick();
  // "default &Suchvorlage": toggles the default mark of the selected template, clears it on all others.
  void B_SetDefaultClick();
  // The user chose entry `index` of the mask box.
  void CB_MaskeChange(int index);
  // The user toggled the check mark of field `position`.
  void CListBox_MaskeClickCheck(int position, bool checked);

 private:
  config::TClassification* SelectedTemplate() const;
  void AppendMaskNames();
  void ShowMaskLines(config::TClassification& searchTemplate);

  AppCore& core_;
  Dialogs& dialogs_;
  bool startingUp_ = false;  // the storage masks were just loaded (or failed to load) by start-up
};

}  // namespace app
