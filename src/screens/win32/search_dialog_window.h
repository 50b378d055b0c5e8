#pragma once
// TF_EingabeSuchen, the search dialog's window: created once, hidden between openings. Each opening
// creates one labelled field per field of the core at the core's geometry; the button starts the search
// in the core, under the hourglass.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "screens/win32/window_interfaces.h"
#include "screens/search_dialog_core.h"
#include "wingui/controls.h"
#include "wingui/window.h"

namespace search::win32 {

class TF_EingabeSuchen final : public wingui::Window, public app::SearchDialogWindow {
 public:
  static constexpr const wchar_t* kClassName = L"TF_EingabeSuchen";

  struct Field {
    int tag = 0;
    std::unique_ptr<wingui::Label> label;
    std::unique_ptr<wingui::Edit> edit;  // named "MyName_" and the mask line's index
  };

  // `services.showBusy` is the window's own and is replaced. `owner`: the main window.
  TF_EingabeSuchen(SearchDialogServices services, HWND owner);

  // app::SearchDialogWindow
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
  void Place();
  void FormShow();
  void FormClose();
  void B_SuchenClick();
  void ShowBusy(bool busy);

  SearchDialogCore core_;
  std::function<void(const std::string&)> showMessage_;
  std::vector<Field> fields_;
  bool busy_ = false;
};

// The dialog as the program makes it: its fields, search and flags come from the application core.
std::unique_ptr<TF_EingabeSuchen> MakeSearchDialog(app::AppCore& core, HWND mainWindow);

}  // namespace search::win32
