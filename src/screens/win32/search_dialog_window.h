#pragma once
// TF_EingabeSuchen, the search dialog's window: created once, hidden between openings. Each opening
// creates one labelled field per field of the core at the core's geometry; the button starts the search
// in the core, under the hourglass, and the window goes on handling its messages until the search is
// handed back. Its close box during the search cancels it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "screens/win32/window_interfaces.h"
#include "screens/search_dialog_core.h"
#include "wingui/controls.h"
#include "wingui/window.h"

namespace screens::win32 {

class TF_EingabeSuchen final : public wingui::Window, public SearchDialogWindow {
 public:
  static constexpr const wchar_t* kClassName = L"TF_EingabeSuchen";

  struct Field {
    int tag = 0;
    std::unique_ptr<wingui::Label> label;
    std::unique_ptr<wingui::Edit> edit;  // named "MyName_" and the mask line's index
  };

  // `services.showBusy` and `services.closeWindow` are the window's own and are replaced. `owner`: the main window;
  // `icon`: the program's.
  TF_EingabeSuchen(search::SearchDialogServices services, HWND owner, HICON icon = nullptr);

  // SearchDialogWindow
  HWND Hwnd() const override { return wingui::Window::Hwnd(); }
  bool Showing() const override { return IsVisible(); }
  void ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) override;
  void SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text) override;

  bool Busy() const { return busy_; }
  const std::vector<Field>& Fields() const { return fields_; }
  wingui::Button B_Suchen;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;

 private:
  void AfterOpening(bool built, bool shown);
  void BuildFields();
  void RemoveFields();
  // Widens the window to `clientWidth` pixels, the width it had before it was set back to the designed
  // one, so that a window the user widened keeps its width; the anchored controls follow.
  void KeepWidth(int clientWidth);
  void Place();
  void FormShow();
  void FormClose();
  void B_SuchenClick();
  void ShowBusy(bool busy);

  search::SearchDialogCore core_;
  std::function<void(const std::string&)> showMessage_;
  std::vector<Field> fields_;
  bool busy_ = false;
};

}  // namespace screens::win32
