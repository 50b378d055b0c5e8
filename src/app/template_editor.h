#pragma once
// The template editor of the configuration window: the handlers of the template tree and of the tabs
// "Suchvorlage" and "Suchmaske". Every change goes to the template objects in memory, except that a
// rename writes the template's new file at once and a delete removes its file at once. The editor keeps
// what the controls show (TemplatePagesView); the window copies the user's input in before a handler
// and the view out afterwards. While a search runs it holds the session and the templates: every
// handler then refuses, changes nothing and leaves the view as it was, so the controls show it again.
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/template_list.h"
#include "screens/config_window_model.h"

namespace app {

class AppCore;

using screens::MaskFieldEntry;
using screens::TemplatePagesView;

inline constexpr const char* kNewTemplateNoNameMessage = "Bitte geben Sie einen Namen für den neuen Dokumententyp ein";
inline constexpr const char* kRenameNoNameMessage = "Bitte geben Sie einen Namen für den Dokumententyp ein";
inline constexpr const char* kFileExistsMessage =
    "Eine Datei mit diesem Namen existiert bereits, bitte geben Sie einen anderen Namen an";
// A top-level template may not take the settings file's name (in any letter case): both would be one file.
inline constexpr const char* kSettingsFileNameMessage =
    "Der Name lumivoGlobal gehört der Datei der Einstellungen, bitte geben Sie einen anderen Namen an";
inline constexpr const char* kRenameFailedPrefix = "Die XML-Datei konnte nicht umbenannt werden\r\n";

class TemplateEditor final : public screens::TemplatePagesEvents {
 public:
  TemplateEditor(AppCore& core, Dialogs& dialogs) : core_(core), dialogs_(dialogs) {}

  // Appends the session's storage masks to the mask box (logging in first when needed); errors are not
  // shown.
  void FillMaskNames();
  // Start-up, after AppCore::Start loaded the storage masks: they go into the mask box and the selected
  // template is shown. When that load failed, its text is shown as showing the template shows a failed
  // load, without asking the server a second time.
  void StartUp() override;
  // Shows the selected template on both tabs. `focusMaskBox`: the window is visible with the "Suchmaske"
  // tab active.
  void ShowSelectedTemplate(bool focusMaskBox = false);
  // The tree's selection changed to `node` (also when changed in code).
  void TV_DocsChange(TemplateNode* node, bool maskTabActive);
  // TV_DocsChange with the core's selected node.
  void SelectedTemplateChanged(bool maskTabActive) override;

  // "&neue Suchvorlage": a sibling of the selected template, named by E_Name.
  void NewTemplate() override;
  // "um&benennen": renames the selected template's file at once.
  void B_RenameClick() override;
  // "Eintrag &löschen": asks, then deletes the selected template's file and its node with the nodes below.
  void B_DeleteClick() override;
  // "default &Suchvorlage": toggles the default mark of the selected template, clears it on all others.
  void B_SetDefaultClick() override;
  // The user chose entry `index` of the mask box.
  void CB_MaskeChange(int index) override;
  // The user toggled the check mark of field `position`.
  void CListBox_MaskeClickCheck(int position, bool checked) override;
  // The text of "Programme" changed: the selected template's program list.
  void E_ProgramsChange(const std::string& text) override;

 private:
  config::TClassification* SelectedTemplate() const;
  // The file a template named as the name field says gets under the template with `parentPath`. ""
  // when the name is refused: the user is told why (`noNameMessage` for an empty name) and the name
  // field gets the focus.
  std::string FileForName(const std::string& parentPath, const char* noNameMessage);
  void AppendMaskNames();
  void ShowMaskLines(config::TClassification& searchTemplate);

  AppCore& core_;
  Dialogs& dialogs_;
  bool startingUp_ = false;  // the storage masks were just loaded (or failed to load) by start-up
};

}  // namespace app
