#pragma once
// The settings page of the configuration window ("Einstellungen") and the main menu's "Einstellungen
// speichern": the configuration directory, the Index server connection, the configuration password, the
// maximum number of hits and the two hotkeys. Changes go to the settings in memory; only "Einstellungen
// speichern" writes the files. The page keeps what its controls show (SettingsView).
#include <string>

#include "app/dialogs.h"

namespace app {

class AppCore;
class TemplateEditor;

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
  std::string wildcard;  // LEdit_HotKeyWildZeichen
  int insertPosition = 1;  // RGroup_HotKeyWild: 0 "vorher", 1 "nachher", 2 "vorher + nachher"
};

inline constexpr int kMaxDocMinimum = 1;
inline constexpr int kMaxDocMaximum = 10000;
inline constexpr int kWildcardMaxLength = 20;

inline constexpr const char* kPasswordMismatchMessage =
    "Das Passwort für die Konfiguration stimmt nicht mit der Wiederholung überein.";
inline constexpr const char* kOldPasswordWrongMessage = "Das alte Passwort für die Konfiguration ist nicht korrekt.";
inline constexpr const char* kPasswordChangedMessage = "Das Passwort wurde geändert.";
inline constexpr const char* kSaveFailedPrefix = "Fehler beim Speichern\r\n";

// The spin edit's value of a text: a whole number, optionally signed and after blanks; anything else is 1.
int SpinEditValue(const std::string& text);

class SettingsPage {
 public:
  SettingsPage(AppCore& core, Dialogs& dialogs, TemplateEditor& editor)
      : core_(core), dialogs_(dialogs), editor_(editor) {}

  SettingsView view;

  // Shows the loaded settings, the hotkeys' state and the session's connection.
  void Load();

  // "...": once the window has been shown, the folder dialog chooses the configuration directory.
  void B_ConfigDirClick();
  // "Connect...": the three edits go to the settings and the session, which logs in; with a session the
  // mask box is refilled from the server.
  void B_IXConnectionClick();
  // "Passwort ändern".
  void B_PasswortAendernClick();
  // The spin edit's text changed.
  void SEdit_MaxDocChange(const std::string& text);
  // "Einstellungen speichern": the settings and every template; the first failure is reported once.
  void MI_SaveClick();

  // The hotkey controls.
  void CB_HKActiveClick(bool checked);
  void CB_HKActiveWildClick(bool checked);
  void CB_HK_ABCChange(int index);
  void CB_HK_ABCWildChange(const std::string& text);
  void CB_HK_SMMTClick(bool checked);
  void LEdit_HotKeyWildZeichenChange(const std::string& text);
  void RGroup_HotKeyWildClick(int index);

 private:
  void ShowRegistration();

  AppCore& core_;
  Dialogs& dialogs_;
  TemplateEditor& editor_;
};

}  // namespace app
