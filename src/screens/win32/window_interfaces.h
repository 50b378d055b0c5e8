#pragma once
// The windows the program creates after its main window, in this order: the search dialog, the password
// prompt and the About box. Each is made once at start-up, owned by the main window's program object,
// and reused for the whole run.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "config/classification.h"

namespace app {

class AppCore;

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

// Each creates its window (hidden) owned by `mainWindow`.
std::unique_ptr<SearchDialogWindow> CreateSearchDialog(AppCore& core, HWND mainWindow);
std::unique_ptr<PasswordPromptWindow> CreatePasswordPrompt(HWND mainWindow);
std::unique_ptr<AboutBoxWindow> CreateAboutBox(HWND mainWindow);

}  // namespace app
