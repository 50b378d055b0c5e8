#pragma once
// TF_EingabeSuchen, the search dialog's window: created once, hidden between openings. Each opening
// creates one labelled field per field of the core at the core's geometry; the button starts the search
// run in the core, under the hourglass.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "search/search_dialog_core.h"

namespace search::win32 {

class TF_EingabeSuchen {
 public:
  static constexpr int kButtonId = 100;      // B_Suchen
  static constexpr int kFieldIdBase = 1000;  // the field of mask line n has the id 1000 + n
  static constexpr int kLabelIdBase = 2000;  // and its label 2000 + n

  struct FieldControls {
    std::string name;  // "MyName_" and the mask line's index
    int tag = 0;
    HWND label = nullptr;
    HWND edit = nullptr;
  };

  // `services.showBusy` is the window's own and is replaced. `owner`: the main window (no taskbar
  // button of its own). `dpi`: 0 for the DPI of the monitor the window is on; tests give one.
  TF_EingabeSuchen(SearchDialogServices services, HWND owner, int dpi = 0);
  ~TF_EingabeSuchen();
  TF_EingabeSuchen(const TF_EingabeSuchen&) = delete;
  TF_EingabeSuchen& operator=(const TF_EingabeSuchen&) = delete;

  HWND Handle() const { return hwnd_; }
  HWND Button() const { return button_; }
  int Dpi() const { return dpi_; }
  bool IsShowing() const { return hwnd_ && IsWindowVisible(hwnd_); }
  bool Busy() const { return busy_; }
  const std::vector<FieldControls>& Fields() const { return fields_; }
  SearchDialogCore& Core() { return core_; }

  // The openers (see SearchDialogCore).
  void SetSettings(const config::TGlobalSettings* settings) { core_.SetSettings(settings); }
  void ShowSearchDialog(config::TClassification* searchTemplate, ix::TElo* session);
  void ShowSearchDialog(std::unique_ptr<config::TClassification> ownTemplate, ix::TElo* session);
  void SearchMarkedText(config::TClassification* searchTemplate, const config::TGlobalSettings* settings,
                        ix::TElo* session, const std::string& text);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void AfterOpening(bool built, bool shown);
  void BuildFields();
  void RemoveFields();
  void ApplyLayout();
  void ResizeToLayout();
  SIZE OuterSize(int clientWidth, int clientHeight) const;
  void UpdateFont();
  void FormShow();
  void FormClose();
  void B_SuchenClick();
  void Close();
  void ShowBusy(bool busy);

  SearchDialogCore core_;
  std::function<void(MessageKind, const std::string&)> showMessage_;
  HWND hwnd_ = nullptr;
  HWND button_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  bool fixedDpi_ = false;
  bool busy_ = false;
  std::vector<FieldControls> fields_;
};

}  // namespace search::win32
