#pragma once
// The dialog seam on Windows: plain boxes are the system's message box with the caption "Vistrel";
// typed boxes are task dialogs with our own German buttons, so they read the same on every display
// language; the folder dialog is the shell's; the password prompt is the program's own window.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "app/dialogs.h"

namespace app {

class Win32Dialogs final : public Dialogs {
 public:
  // `owner`: the window that owns the boxes when none of the program's windows is active.
  explicit Win32Dialogs(HWND owner = nullptr) : owner_(owner) {}

  void SetOwner(HWND owner) { owner_ = owner; }
  // The password prompt window's modal showing; without one AskPassword answers Cancel.
  void SetPasswordPrompt(std::function<PasswordAnswer()> prompt) { passwordPrompt_ = std::move(prompt); }

  void ShowMessage(const std::string& text) override;
  BoxAnswer MessageDlg(const std::string& text, BoxType type, BoxButtons buttons) override;
  bool SelectDirectory(const std::string& caption, std::string& directory) override;
  PasswordAnswer AskPassword() override;

 private:
  HWND Owner() const;
  HWND owner_;
  std::function<PasswordAnswer()> passwordPrompt_;
};

}  // namespace app
