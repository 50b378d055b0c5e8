#pragma once
// The dialog seam: every message box, the folder dialog and the password prompt go through it, so that
// start-up, the tray and the hotkeys run in tests against a recorder and never pop up a real box.
#include <optional>
#include <string>
#include <string_view>

#include "screens/password_prompt.h"

namespace app {

// The caption of plain message boxes.
inline constexpr const char* kApplicationTitle = "Vistrel";

enum class BoxType { Information, Error, Confirmation };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// "Informationen", "Fehler", "Bestätigen".
std::string_view BoxCaption(BoxType type);
// "OK", "Abbrechen", "&Ja", "&Nein": the same on every display language.
std::string_view ButtonText(BoxAnswer button);

// The password prompt's answer (the prompt window's own).
using screens::PasswordAnswer;

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A plain box: caption "Vistrel", one OK button.
  virtual void ShowMessage(const std::string& text) = 0;

  // A typed box with its German caption, icon and buttons. Closing it without a button answers Cancel
  // (No for a Yes/No box, OK for an OK box).
  virtual BoxAnswer MessageDlg(const std::string& text, BoxType type, BoxButtons buttons) = 0;

  // The shell's folder dialog, opening on `directory` when that names an existing folder (else on
  // nothing). True with the chosen folder in `directory`; false when cancelled, `directory` then
  // holds the folder it opened on ("" when that did not exist).
  virtual bool SelectDirectory(const std::string& caption, std::string& directory) = 0;

  // The password prompt, modal and empty; while it is open already, it only comes to the front.
  virtual PasswordAnswer AskPassword() = 0;
};

}  // namespace app
