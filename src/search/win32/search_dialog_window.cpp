/*
 * Runs one window that is kept and reused from search to search. An opening destroys the old field
 * controls, asks the core for new fields, creates a label and an edit for each, then sizes and
 * places the window; after that it is either shown or starts the search at once without being
 * shown. The button handler passes the edits' texts to the core, whose answer decides whether the
 * window closes, which here means hiding it. Controls and core fields are matched by position, so
 * their order must stay the same.
 */
#include "search/win32/search_dialog_window.h"

#include <exception>

#include "platform/text.h"
#include "platform/win32/client_size.h"
#include "search/search_dialog_layout.h"
#include "search/win32/screen_facts.h"

namespace search::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TF_EingabeSuchen";
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// GetWindowTextW writes a terminating zero, so the buffer is one character longer than the text.
// The count it returns leaves that zero out, and the resize drops it.
std::string TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return platform::WideToUtf8(text);
}

void Move(HWND control, const PixelRect& r) { MoveWindow(control, r.left, r.top, r.Width(), r.Height(), TRUE); }

}  // namespace

TF_EingabeSuchen::TF_EingabeSuchen(SearchDialogServices services, HWND owner, int dpi)
    : core_([this, &services] {
        // Set before the core is built, so the core starts with the window's own callback. The
        // lambda returns a copy of the captured services, so showMessage can still be read from
        // the original in the next initializer.
        services.showBusy = [this](bool busy) { ShowBusy(busy); };
        return services;
      }()),
      showMessage_(services.showMessage),
      dpi_(dpi > 0 ? dpi : 96),
      fixedDpi_(dpi > 0) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // The class stays registered after the first window, so a later object of this type finds it
  // here and skips the registration.
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
  hwnd_ = CreateWindowExW(kExStyle, kClassName, L"Suche", kStyle, 0, 0, 0, 0, owner, nullptr, instance, this);
  if (!hwnd_) return;
  // A window's DPI can be asked only once the window exists. The font and the layout below depend
  // on it, so it comes first.
  if (!fixedDpi_) dpi_ = static_cast<int>(GetDpiForWindow(hwnd_));
  UpdateFont();
  button_ = CreateWindowExW(0, L"BUTTON", L"Suchen...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                            0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance, nullptr);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  ResizeToLayout();
}

TF_EingabeSuchen::~TF_EingabeSuchen() {
  if (hwnd_) {
    // Clearing the pointer first sends the messages of DestroyWindow to DefWindowProcW instead of
    // into an object that is being torn down. The child controls are destroyed along with their
    // parent.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_) DeleteObject(font_);
}

void TF_EingabeSuchen::UpdateFont() {
  // The controls get the new font before the old one is deleted, because a control goes on using
  // the handle it was last given. The negative height asks for a character height instead of a
  // cell height.
  HFONT font = CreateFontW(-ScaleForDpi(11, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
  for (HWND control : {button_}) if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (const FieldControls& field : fields_) {
    SendMessageW(field.label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(field.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (font_) DeleteObject(font_);
  font_ = font;
}

// ---- openings ----

void TF_EingabeSuchen::ShowSearchDialog(config::TClassification* searchTemplate, ix::TElo* session) {
  // The old controls go first, so they are gone even when the core then reports that nothing was
  // built.
  RemoveFields();
  AfterOpening(core_.ShowSearchDialog(searchTemplate, session), true);
}

void TF_EingabeSuchen::ShowSearchDialog(std::unique_ptr<config::TClassification> ownTemplate, ix::TElo* session) {
  RemoveFields();
  AfterOpening(core_.ShowSearchDialog(std::move(ownTemplate), session), true);
}

void TF_EingabeSuchen::SearchMarkedText(config::TClassification* searchTemplate,
                                        const config::TGlobalSettings* settings, ix::TElo* session,
                                        const std::string& text) {
  RemoveFields();
  AfterOpening(core_.SearchMarkedText(searchTemplate, settings, session, text), false);
}

// With `built` false nothing more happens. With `shown` false the fields are created all the same,
// because B_SuchenClick reads the search texts from the edit controls. The resize comes before the
// placing, which needs the final outer height.
void TF_EingabeSuchen::AfterOpening(bool built, bool shown) {
  if (!built) return;
  BuildFields();
  ResizeToLayout();
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  const WindowPosition place =
      PlaceSearchDialog(ReadScreenFacts(), outer.bottom - outer.top, dpi_, {outer.left, outer.top});
  SetWindowPos(hwnd_, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (shown) {
    ShowWindow(hwnd_, SW_SHOW);
    FormShow();
  } else {
    B_SuchenClick();
  }
}

void TF_EingabeSuchen::BuildFields() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND previous = nullptr;
  for (const SearchField& field : core_.Fields()) {
    FieldControls controls;
    controls.tag = field.tag;
    controls.name = SearchFieldName(field.tag);
    // SS_NOPREFIX shows an ampersand in the mask's label as it is, instead of underlining the
    // letter after it.
    controls.label = CreateWindowExW(0, L"STATIC", platform::Utf8ToWide(field.label).c_str(),
                                     WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 0, 0, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabelIdBase + field.tag)),
                                     instance, nullptr);
    controls.edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", platform::Utf8ToWide(field.text).c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFieldIdBase + field.tag)),
                                    instance, nullptr);
    SendMessageW(controls.label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(controls.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Tab order: the fields from top to bottom, then the button.
    SetWindowPos(controls.label, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // SetWindowPos puts a window behind the one given as its second argument, so the pairs form a
    // chain: label 1, edit 1, label 2, edit 2, and last the button.
    SetWindowPos(controls.edit, controls.label, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = controls.edit;
    fields_.push_back(controls);
  }
  if (previous) SetWindowPos(button_, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TF_EingabeSuchen::RemoveFields() {
  // From the last to the first, as they were made.
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
    DestroyWindow(it->edit);
    DestroyWindow(it->label);
  }
  fields_.clear();
}

// ---- geometry ----

SIZE TF_EingabeSuchen::OuterSize(int clientWidth, int clientHeight) const {
  // The frame as it is drawn now.
  RECT window{}, client{};
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its size, and the rest of the
  // window is frame. With a window 416 wide around a client area of 400, a wanted client width of
  // 500 gives 516.
  return SIZE{clientWidth + (window.right - window.left) - client.right,
              clientHeight + (window.bottom - window.top) - client.bottom};
}

void TF_EingabeSuchen::ResizeToLayout() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const SearchDialogLayout layout = LayoutSearchDialog(core_.Fields(), dpi_, client.right > 0 ? client.right : 0);
  platform::win32::SetClientSize(hwnd_, layout.clientWidth, layout.clientHeight, static_cast<UINT>(dpi_));
  // A window whose size stays the same gets no WM_SIZE, so newly made controls, created with size
  // 0, are placed here explicitly.
  ApplyLayout();
}

void TF_EingabeSuchen::ApplyLayout() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const SearchDialogLayout layout = LayoutSearchDialog(core_.Fields(), dpi_, client.right > 0 ? client.right : 0);
  // Stops at the shorter list, so neither is read past its end when the numbers of controls and
  // layout entries differ.
  for (size_t k = 0; k < fields_.size() && k < layout.fields.size(); ++k) {
    Move(fields_[k].label, layout.fields[k].label);
    Move(fields_[k].edit, layout.fields[k].edit);
  }
  Move(button_, layout.button);
}

// ---- handlers ----

void TF_EingabeSuchen::FormShow() {
  try {
    const int first = core_.FormShow();
    SetForegroundWindow(hwnd_);
    // The core's answer is an index into the fields; a negative one, or one beyond the controls,
    // leaves the focus where it is.
    if (first >= 0 && static_cast<size_t>(first) < fields_.size()) SetFocus(fields_[first].edit);
  } catch (const std::exception& e) {
    showMessage_(MessageKind::Plain, std::string(kFormShowErrorPrefix) + e.what());
  }
}

// A standard exception ends here as a message, so Close goes on to hide the window. If the core
// threw it, the field controls remain until the next opening removes them.
void TF_EingabeSuchen::FormClose() {
  try {
    core_.FormClose();
    RemoveFields();
    ResizeToLayout();
  } catch (const std::exception& e) {
    showMessage_(MessageKind::Plain, std::string(kFormCloseErrorPrefix) + e.what());
  }
}

void TF_EingabeSuchen::Close() {
  FormClose();
  ShowWindow(hwnd_, SW_HIDE);
}

void TF_EingabeSuchen::B_SuchenClick() {
  std::vector<std::string> texts;
  for (const FieldControls& field : fields_) texts.push_back(TextOf(field.edit));
  // False keeps the window and its fields as they are, so the user can correct the texts and try
  // again.
  if (core_.B_SuchenClick(texts)) Close();
}

void TF_EingabeSuchen::ShowBusy(bool busy) {
  // A cursor set here lasts only until the next mouse movement; WM_SETCURSOR reads busy_ to put
  // the hourglass back.
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

LRESULT CALLBACK TF_EingabeSuchen::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    // Messages arrive before CreateWindowExW returns, and their handlers use hwnd_, so it is set
    // here already.
    static_cast<TF_EingabeSuchen*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<TF_EingabeSuchen*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Windows sends WM_GETMINMAXINFO before WM_NCCREATE, when no pointer is stored yet; after the
  // destructor has cleared it, the same path is taken.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    return self->OnMessage(message, wParam, lParam);
  } catch (...) {
    // Nothing that escapes a handler ends the program.
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT TF_EingabeSuchen::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
        B_SuchenClick();
        return 0;
      }
      break;
    case DM_GETDEFID:
      // IsDialogMessageW asks this when Enter is pressed, and the answer makes Enter in a field
      // press the search button.
      return MAKELRESULT(kButtonId, DC_HASDEFID);
    case WM_CLOSE:
      // Returning without DefWindowProcW matters: its handling of WM_CLOSE would destroy the
      // window that the next opening needs.
      Close();
      return 0;
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) ApplyLayout();
      return 0;
    case WM_GETMINMAXINFO: {
      // Not narrower than designed nor lower than the fields need.
      const SearchDialogLayout layout = LayoutSearchDialog(core_.Fields(), dpi_);
      const SIZE minimum = OuterSize(layout.clientWidth, layout.clientHeight);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
      return 0;
    }
    case WM_DPICHANGED:
      if (!fixedDpi_) {
        // The DPI is stored first, because the font and the layout, which the WM_SIZE from the
        // move below already applies, are computed from it. The suggested rectangle brings the
        // window to its new place, and ResizeToLayout then corrects its size.
        dpi_ = HIWORD(wParam);
        UpdateFont();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ResizeToLayout();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace search::win32
