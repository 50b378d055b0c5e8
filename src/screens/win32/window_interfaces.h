#pragma once
// What the program asks of the windows it creates after its main window: the search dialog, the password
// prompt and the About box. Each is made once at start-up and reused for the whole run; tests put their
// own in their place.
#include <windows.h>

#include <memory>
#include <string>

#include "config/classification.h"
#include "screens/password_prompt.h"

namespace screens::win32 {

// TF_EingabeSuchen.
class SearchDialogWindow {
 public:
  virtual ~SearchDialogWindow() = default;
  virtual HWND Hwnd() const = 0;
  // Whether the dialog is showing on screen.
  virtual bool Showing() const = 0;
  // Builds one empty field per shown line of the template and shows the dialog (Screens::ShowSearchDialog).
  virtual void ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) = 0;
  // Builds the fields with `text` in each and searches at once, hidden (Screens::SearchMarkedText).
  virtual void SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text) = 0;
};

// Tfrm_Password.
class PasswordPromptWindow {
 public:
  virtual ~PasswordPromptWindow() = default;
  // Shows the prompt modally with an empty entry: the text after OK, none after Cancel. While it is open
  // already it only comes to the front (Dialogs::AskPassword).
  virtual PasswordAnswer Ask() = 0;
};

// TF_Info.
class AboutBoxWindow {
 public:
  virtual ~AboutBoxWindow() = default;
  virtual void ShowModalBox() = 0;
};

}  // namespace screens::win32
