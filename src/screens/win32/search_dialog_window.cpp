/*
 * Puts the search core's fields on screen as labels and edits, and hands what was typed back to
 * the core. Each opening removes the old controls, lets the core prepare its fields, then builds
 * and places the window; after that it is either shown or the search starts at once. The core
 * reaches back through two callbacks, one for the hourglass and one for closing. `fields_` keeps
 * the order of the core's fields, which is what ties a text to its field.
 */
#include "screens/win32/search_dialog_window.h"

#include <exception>

#include "screens/search_dialog_layout.h"
#include "screens/win32/screen_facts.h"

namespace screens::win32 {

using namespace search;

namespace {

SearchDialogServices WithWindow(SearchDialogServices services, std::function<void(bool)> showBusy,
                                std::function<void()> closeWindow) {
  // Only these two entries change; the caller's other services reach the core as they were given.
  services.showBusy = std::move(showBusy);
  services.closeWindow = std::move(closeWindow);
  return services;
}

}  // namespace

// `services` is copied, not moved, into the core because `showMessage_` is initialised from it
// afterwards. The callbacks capture `this`, which fits since the core is a member of this window.
TF_EingabeSuchen::TF_EingabeSuchen(SearchDialogServices services, HWND owner, HICON icon)
    : core_(WithWindow(
          services, [this](bool busy) { ShowBusy(busy); }, [this] { OnClose(); })),
      showMessage_(services.showMessage) {
  // A resizable border and the system menu only; the button-face colour; Tahoma 8 point.
  Create(wingui::WindowArgs{.className = kClassName,
                            .title = "Suche",
                            .clientSize96 = {kClosedClientWidth, kClosedClientHeight},
                            .style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                            .owner = owner,
                            .font = {L"Tahoma", -11},
                            .icon = icon});
  const SearchDialogLayout closed = LayoutSearchDialog({});
  B_Suchen.Create(*this, wingui::ButtonArgs{.name = "B_Suchen",
                                            .text = "Suchen...",
                                            .rect = wingui::RectOf(closed.button),
                                            .anchors = wingui::AnchorTop | wingui::AnchorRight,
                                            .isDefault = true,
                                            .onClick = [this] { B_SuchenClick(); }});
  SetDefaultButton(B_Suchen.Id());
}

// ---- openings ----

void TF_EingabeSuchen::ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) {
  // Must come before the build: BuildFields only appends, so leftover fields would shift the
  // indexes against the core's.
  RemoveFields();
  AfterOpening(core_.ShowSearchDialog(std::move(searchTemplate)), true);
}

void TF_EingabeSuchen::SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate,
                                        const std::string& text) {
  RemoveFields();
  AfterOpening(core_.SearchMarkedText(std::move(searchTemplate), text), false);
}

// `built` is the core's answer: on false nothing is created, placed or searched. `shown` chooses
// between showing the dialog and pressing its button on the user's behalf.
void TF_EingabeSuchen::AfterOpening(bool built, bool shown) {
  if (!built) return;
  BuildFields();
  Place();
  if (shown) {
    Show();
    FormShow();
  } else {
    B_SuchenClick();
  }
}

void TF_EingabeSuchen::BuildFields() {
  const SearchDialogLayout layout = LayoutSearchDialog(core_.Fields());
  // The layout's rectangles count from the designed width.
  const int width = ClientSizePx().w;
  SetClientSize96({kClosedClientWidth, layout.clientHeight});
  for (size_t k = 0; k < layout.fields.size(); ++k) {
    const SearchDialogFieldLayout& placed = layout.fields[k];
    Field field;
    field.tag = placed.tag;
    field.label = std::make_unique<wingui::Label>();
    field.label->Create(*this,
                        wingui::LabelArgs{.name = "L_" + placed.name,
                                          .text = placed.caption,
                                          .rect = wingui::RectOf(placed.label),
                                          .anchors = wingui::AnchorLeft | wingui::AnchorTop | wingui::AnchorRight});
    field.edit = std::make_unique<wingui::Edit>();
    field.edit->Create(*this,
                       wingui::EditArgs{.name = placed.name,
                                        .text = core_.Fields()[k].text,
                                        .rect = wingui::RectOf(placed.edit),
                                        .anchors = wingui::AnchorLeft | wingui::AnchorTop | wingui::AnchorRight});
    fields_.push_back(std::move(field));
  }
  B_Suchen.SetRect96(wingui::RectOf(layout.button));
  // Tab order: the fields from top to bottom, then the button.
  SetTabOrder(B_Suchen, static_cast<int>(ControlsInTabOrder().size()));
  KeepWidth(width);
}

void TF_EingabeSuchen::RemoveFields() {
  // From the last field to the first.
  while (!fields_.empty()) fields_.pop_back();
}

void TF_EingabeSuchen::KeepWidth(int clientWidth) {
  // Both widths are in pixels. If the designed width scales to 300 and 380 is to be kept, the
  // outer width grows by 80; at 300 or less nothing happens.
  const int widening = clientWidth - Scale(kClosedClientWidth);
  if (widening <= 0) return;
  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  SetWindowPos(Hwnd(), nullptr, 0, 0, outer.right - outer.left + widening, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs after BuildFields because the placement depends on the final outer height.
void TF_EingabeSuchen::Place() {
  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  const WindowPosition at =
      PlaceSearchDialog(ReadScreenFacts(), outer.bottom - outer.top, static_cast<int>(Dpi()), {outer.left, outer.top});
  MoveTo(at.left, at.top);
}

// ---- handlers ----

void TF_EingabeSuchen::FormShow() {
  try {
    const int first = core_.FormShow();
    SetForegroundWindow(Hwnd());
    // The core may name no usable field, by a negative or too large index; then the focus is left
    // alone.
    if (first >= 0 && static_cast<size_t>(first) < fields_.size()) {
      SetTabOrder(*fields_[first].edit, 0);
      fields_[first].edit->Focus();
    }
  } catch (const std::exception& e) {
    showMessage_(std::string(kFormShowErrorPrefix) + e.what());
  }
}

// The core closes first. If it throws, the fields and the size stay as they are and the error is
// shown as a message.
void TF_EingabeSuchen::FormClose() {
  try {
    core_.FormClose();
    RemoveFields();
    const int width = ClientSizePx().w;
    SetClientSize96({kClosedClientWidth, kClosedClientHeight});
    KeepWidth(width);
    const SearchDialogLayout closed = LayoutSearchDialog({});
    // Only the height changes: the button is anchored to the right, so its x already fits a window
    // the user widened.
    wingui::Rect button = B_Suchen.Rect96();
    button.y = closed.button.top;
    B_Suchen.SetRect96(button);
  } catch (const std::exception& e) {
    showMessage_(std::string(kFormCloseErrorPrefix) + e.what());
  }
}

// Reached from the close box and from the core's `closeWindow`. FormClose reports standard
// exceptions itself, so the window is hidden even when the resetting failed.
void TF_EingabeSuchen::OnClose() {
  FormClose();
  Hide();
}

// Collects the texts in field order, one for each field. A hidden search comes through here too
// and reads back the texts BuildFields put into the edits.
void TF_EingabeSuchen::B_SuchenClick() {
  std::vector<std::string> texts;
  for (const Field& field : fields_) texts.push_back(field.edit->Text());
  core_.B_SuchenClick(texts);
}

void TF_EingabeSuchen::ShowBusy(bool busy) {
  busy_ = busy;
  // Changes the pointer at once, without waiting for the mouse to move; `busy_` then keeps it
  // through WM_SETCURSOR.
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

LRESULT TF_EingabeSuchen::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // TRUE ends the handling, so the edits and the frame cannot put their own pointer back
        // during a search.
        return TRUE;
      }
      break;
    case WM_GETMINMAXINFO: {
      // Not narrower than designed nor lower than the fields need.
      RECT outer{}, client{};
      GetWindowRect(Hwnd(), &outer);
      GetClientRect(Hwnd(), &client);
      const SearchDialogLayout layout = LayoutSearchDialog(core_.Fields());
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // The limits are outer sizes, so the frame is added: outer minus client width. A scaled
      // layout width of 300 with 16 pixels of frame gives 316. `client.right` is the client width
      // because that rectangle starts at 0.
      info->ptMinTrackSize.x = Scale(layout.clientWidth) + (outer.right - outer.left) - client.right;
      info->ptMinTrackSize.y = Scale(layout.clientHeight) + (outer.bottom - outer.top) - client.bottom;
      return 0;
    }
    default:
      break;
  }
  return Window::WndProc(message, wParam, lParam);
}

}  // namespace screens::win32
