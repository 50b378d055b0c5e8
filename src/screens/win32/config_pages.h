#pragma once
// The pages of the configuration window: the tabs "Suchvorlage", "Suchmaske" and "Einstellungen" on the
// main window, and the template tree's handlers. The controls sit on the main window over the tab
// control's page area at their designed places; the handlers' logic is the program's (the events of
// config_window_model.h), these files copy values between the controls and the views.
#include <windows.h>

#include <functional>
#include <vector>

#include "screens/config_window_model.h"
#include "wingui/controls.h"
#include "wingui/form_controls.h"
#include "wingui/gdi_handles.h"

namespace screens::win32 {

class MainWindow;

class ConfigPages {
 public:
  enum Page { TS_DocTypes = 0, TS_Mask = 1, TS_Settings = 2 };

  // `templates` fills the tree; the events go to `editor` and `settings`.
  ConfigPages(MainWindow& window, TemplateTree& templates, TemplatePagesEvents& editor, SettingsPageEvents& settings);
  ConfigPages(const ConfigPages&) = delete;
  ConfigPages& operator=(const ConfigPages&) = delete;

  // Creates the controls of the three tabs (the main window exists, hidden).
  void Create();
  // After start-up: fills the mask box, shows the selected template and the settings.
  void Load();
  // Shows the controls of one tab.
  void ShowPage(int page);
  // Draws the tree's default mark and the buttons' pictures for `dpi` (at creation and when the window
  // moves to a monitor of another DPI).
  void MakePictures(unsigned dpi);

  // The main window's hooks.
  void TV_DocsChange();
  void MI_SaveClick();

  // "Suchvorlage"
  wingui::Label L_Name;
  wingui::Edit E_Name;
  wingui::Button B_Rename, B_newParent, B_Delete, B_SetDefault;
  wingui::Label L_Programs, L_ProgramsHint;
  wingui::Edit E_Programs;
  // "Suchmaske"
  wingui::Label L_Maske;
  wingui::ComboBox CB_Maske;
  wingui::CheckListBox CListBox_Maske;
  // "Einstellungen"
  wingui::Label L_ConfigDir;
  wingui::Edit E_ConfigDir;
  wingui::Button B_ConfigDir;
  wingui::GroupBox GBox_IX;
  wingui::Label L_IXUser, Label2, L_IXWSDLLocation;
  wingui::Edit E_IXUser, E_IXPasswort, E_IXWSDLLocation;
  wingui::Picture I_connected_IX, I_disconnected_IX;
  wingui::Button B_IXConnection;
  wingui::GroupBox GBox_AdminPasswort;
  wingui::Label L_NeuesPasswort, L_PasswortWiederholen, L_AltesPasswort;
  wingui::Edit E_NeuesPasswort, E_PasswortWiederholen, E_AltesPasswort;
  wingui::Button B_PasswortAendern;
  wingui::GroupBox GBox_DocMax;
  wingui::Label L_max;
  wingui::SpinEdit SEdit_MaxDoc;
  wingui::GroupBox GBox_HotKey;
  wingui::CheckBox CB_HKActive;
  wingui::Label L_HK;
  wingui::ComboBox CB_HK_ABC;
  wingui::Label L_HK_Aktiv;
  wingui::Picture I_connected_HK, I_disconnected_HK;
  wingui::CheckBox CB_HK_SMMT;
  wingui::CheckBox CB_RestoreClipboard;
  wingui::GroupBox GBox_HotKeyWild;
  wingui::CheckBox CB_HKActiveWild;
  wingui::Label L_HKWild;
  wingui::ComboBox CB_HK_ABCWild;
  wingui::Label L_HK_AktivWild;
  wingui::Picture I_connected_HKWild, I_disconnected_HKWild;
  wingui::Label L_HotKeyWildZeichen;
  wingui::Edit LEdit_HotKeyWildZeichen;
  wingui::GroupBox RGroup_HotKeyWild;
  wingui::RadioButton RB_vorher, RB_nachher, RB_beide;

 private:
  void CreateTemplatePages();
  void CreateSettingsPage();
  // A rectangle given relative to the tab's page, or to a group box, in the window's coordinates.
  wingui::Rect OnPage(wingui::Rect r) const;
  static wingui::Rect In(const wingui::Control& group, wingui::Rect r);

  // Runs a handler between copying the input in and the view out.
  void Template(const std::function<void()>& handler);
  void Setting(const std::function<void()>& handler);
  void PullTemplate();
  void PushTemplate();
  void PullSettings();
  void PushSettings();
  void ShowPictures();
  void RefreshTree();
  bool MaskTabShowing() const;

  MainWindow& window_;
  TemplateTree& templates_;
  TemplatePagesEvents& editor_;
  SettingsPageEvents& settings_;
  wingui::Rect page96_;
  std::vector<wingui::Control*> pages_[3];
  // The image lists of the tree and the buttons: the controls do not own them.
  std::vector<wingui::OwnedImageList> pictures_;
  bool loaded_ = false;
  bool pushing_ = false;
};

}  // namespace screens::win32
