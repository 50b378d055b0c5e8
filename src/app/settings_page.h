#pragma once
// The settings page of the configuration window ("Einstellungen") and the main menu's "Einstellungen
// speichern": the configuration directory, the Index server connection, the configuration password, the
// maximum number of hits and the two hotkeys. Changes go to the settings in memory; only "Einstellungen
// speichern" writes the files. The page keeps what its controls show (SettingsView). While a search runs it
// holds the settings and the session: every handler then refuses, changes nothing and leaves the view as
// it was, so the controls show it again.
#include <string>

#include "app/dialogs.h"
#include "screens/config_window_model.h"

namespace app {

class AppCore;
class TemplateEditor;

using screens::kMaxDocMaximum;
using screens::kMaxDocMinimum;
using screens::kWildcardMaxLength;
using screens::SettingsView;
using screens::SpinEditValue;

inline constexpr const char* kPasswordMismatchMessage =
    "Das Passwort für die Konfiguration stimmt nicht mit der Wiederholung überein.";
inline constexpr const char* kOldPasswordWrongMessage = "Das alte Passwort für die Konfiguration ist nicht korrekt.";
inline constexpr const char* kPasswordChangedMessage = "Das Passwort wurde geändert.";
inline constexpr const char* kSaveFailedPrefix = "Fehler beim Speichern\r\n";

class SettingsPage final : public screens::SettingsPageEvents {
 public:
  SettingsPage(AppCore& core, Dialogs& dialogs, TemplateEditor& editor)
      : core_(core), dialogs_(dialogs), editor_(editor) {}

  // Shows the loaded settings, the hotkeys' state and the session's connection.
  void Load() override;

  // "...": once the window has been shown, the folder dialog chooses the configuration directory.
  void B_ConfigDirClick() override;
  // "Connect...": the three edits go to the settings and the session, which logs in; with a session the
  // mask box is refilled from the server.
  void B_IXConnectionClick() override;
  // "Passwort ändern".
  void B_PasswortAendernClick() override;
  // The spin edit's text changed.
  void SEdit_MaxDocChange(const std::string& text) override;
  // "Einstellungen speichern": the settings and every template; the first failure is reported once.
  void MI_SaveClick() override;

  // The hotkey controls.
  void CB_HKActiveClick(bool checked) override;
  void CB_HKActiveWildClick(bool checked) override;
  void CB_HK_ABCChange(int index) override;
  void CB_HK_ABCWildChange(const std::string& text) override;
  void CB_HK_SMMTClick(bool checked) override;
  void LEdit_HotKeyWildZeichenChange(const std::string& text) override;
  void RGroup_HotKeyWildClick(int index) override;
  // "Zwischenablage nach dem Kopieren wiederherstellen": both hotkeys give the clipboard back.
  void CB_RestoreClipboardClick(bool checked) override;

 private:
  void ShowRegistration();

  AppCore& core_;
  Dialogs& dialogs_;
  TemplateEditor& editor_;
};

}  // namespace app
