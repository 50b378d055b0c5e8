/*
 * Window procedure, layout and message loops behind each top-level window. Create passes the
 * object through CreateWindowExW, StaticWndProc stores it at WM_NCCREATE, and later messages reach
 * the virtual WndProc until Detach cuts the link. WndProc looks senders up in controls_, the list
 * that layout, fonts and text fitting share as well. Sizes are kept at 96 DPI and scaled on use,
 * so a size or DPI change just places the controls again. The modal loop, the main loop and the
 * pump share DispatchOne, which gives dialog keys precedence over normal dispatch.
 */
#include "wingui/window.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/text_fit.h"
#include "wingui/controls.h"
#include "wingui/disabled_windows.h"
#include "wingui/guard.h"

namespace wingui {

namespace {

// A class name that is already registered keeps its first procedure and style, so a second window
// of the same class costs just the lookup.
void RegisterClassOnce(const wchar_t* className, WNDPROC proc) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // Without CS_DBLCLKS the window would get no double-click messages.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  RegisterClassExW(&wc);
}

}  // namespace

Window::~Window() {
  if (!hwnd_) return;
  // The derived object is gone already: the window's last messages (WM_DESTROY, ...) must not reach it.
  HWND hwnd = hwnd_;
  Detach();
  DestroyWindow(hwnd);
}

bool Window::Create(const WindowArgs& args) {
  RegisterClassOnce(args.className, &Window::StaticWndProc);
  fontSpec_ = args.font;
  background_ = args.background;
  dialogKeys_ = args.dialogKeys;
  // The brush has to exist before CreateWindowExW, since painting messages may ask for it from
  // then on.
  if (background_ != CLR_INVALID) backgroundBrush_.Reset(CreateSolidBrush(background_));
  const std::wstring title = platform::Utf8ToWide(args.title);
  // StaticWndProc sets hwnd_ from the `this` passed here while this call still runs, which is why
  // Dpi and the handlers already work during creation.
  HWND hwnd = CreateWindowExW(args.exStyle, args.className, title.c_str(), args.style, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, args.owner, args.menu, GetModuleHandleW(nullptr), this);
  if (!hwnd) return false;
  if (args.icon) {
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(args.icon));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(args.icon));
  }
  ApplyFonts();
  SetClientSize96(args.clientSize96);
  return true;
}

// With the user data at 0, StaticWndProc sends further messages to DefWindowProcW. Needs a live
// hwnd_, so it has to run before the handle becomes invalid.
void Window::Detach() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  // The children go with the window; their handles may be reused by windows made later.
  for (Control* c : controls_) c->hwnd_ = nullptr;
}

// Falls back to the design DPI while there is no window, which makes Scale return sizes unscaled
// instead of failing.
unsigned Window::Dpi() const {
  const unsigned dpi = hwnd_ ? GetDpiForWindow(hwnd_) : 0;
  return dpi ? dpi : kDesignDpi;
}

COLORREF Window::Background() const { return background_ != CLR_INVALID ? background_ : GetSysColor(COLOR_BTNFACE); }

void Window::SetClientSize96(Size size) {
  RECT r{0, 0, Scale(size.w), Scale(size.h)};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  AdjustWindowRectExForDpi(&r, style, GetMenu(hwnd_) != nullptr, exStyle, Dpi());
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps takes more room than AdjustWindowRectEx knows: correct by what is missing.
  const Size got = ClientSizePx();
  // Example: 300 pixels wanted and 280 left under a two-row menu bar gives missing = 20, which is
  // added to the outer height. A client area that is tall enough is left alone.
  const int missing = Scale(size.h) - got.h;
  if (missing > 0) {
    RECT outer;
    GetWindowRect(hwnd_, &outer);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + missing,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Window::SetOuterSize96(Size size) {
  SetWindowPos(hwnd_, nullptr, 0, 0, Scale(size.w), Scale(size.h), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Size Window::ClientSizePx() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void Window::MoveTo(int x, int y) {
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Show(int command) { ShowWindow(hwnd_, command); }

bool Window::IsVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }

int Window::ShowModal() {
  modal_ = true;
  modalResult_ = 0;
  {
    // The inner scope ends before Hide below: if the other windows were still disabled when this
    // one vanishes, Windows could activate another program instead.
    const DisabledThreadWindows others(hwnd_);
    Show(SW_SHOW);
    SetForegroundWindow(hwnd_);
    MSG message;
    // Handlers run inside DispatchOne and may end the loop in two ways: EndModal sets a result
    // other than 0, or the window is destroyed and Detach clears hwnd_.
    while (modalResult_ == 0 && hwnd_) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {  // WM_QUIT: hand it on to the outer loop
        PostQuitMessage(static_cast<int>(message.wParam));
        modalResult_ = IDCANCEL;
        break;
      }
      if (got < 0) break;
      DispatchOne(message);
    }
  }
  modal_ = false;
  if (hwnd_) Hide();
  return modalResult_ ? modalResult_ : IDCANCEL;
}

// Just records the result; ShowModal sees it once the current message is done. 0 means "still
// running" and does not end the loop.
void Window::EndModal(int result) { modalResult_ = result; }

Control* Window::FindControl(std::string_view name) const {
  for (Control* c : controls_)
    if (c->Name() == name) return c;
  return nullptr;
}

Control* Window::FindControl(int id) const {
  for (Control* c : controls_)
    if (c->Id() == id) return c;
  return nullptr;
}

std::vector<Control*> Window::ControlsInTabOrder() const {
  std::vector<Control*> ordered;
  // GW_HWNDNEXT walks the siblings in Z order, which is also the order in which Tab visits them.
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    for (Control* c : controls_)
      if (c->Hwnd() == child) ordered.push_back(c);
  return ordered;
}

void Window::SetTabOrder(Control& control, int position) {
  std::vector<Control*> ordered = ControlsInTabOrder();
  // Positions count without the control itself. With A, B, C, moving A to 1 leaves B, C, puts A
  // behind B and gives B, A, C.
  ordered.erase(std::remove(ordered.begin(), ordered.end(), &control), ordered.end());
  position = std::clamp(position, 0, static_cast<int>(ordered.size()));
  HWND after = position == 0 ? HWND_TOP : ordered[position - 1]->Hwnd();
  SetWindowPos(control.Hwnd(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Window::LayoutControls() {
  for (Control* c : controls_) c->Place();
}

void Window::MoveEdge96(int fromX96, int dx96) {
  for (Control* c : controls_) {
    // The anchors keep counting from the window's size the control was designed for.
    Rect& r = c->rect96_;
    // Example with fromX96 = 100 and dx96 = 20: a control at x 100, width 50, moves to 120, or
    // with both side anchors shrinks to width 30 so that its right edge stays at 150. One at x 10,
    // width 90, ends at 100 and grows to 110.
    if (r.x >= fromX96) {
      r.x += dx96;
      if ((c->anchors_ & AnchorLeft) && (c->anchors_ & AnchorRight)) r.w -= dx96;
    } else if (r.x + r.w == fromX96) {
      r.w += dx96;
    } else {
      continue;
    }
    c->Place();
  }
  MakeRoomForTexts();
}

void Window::MakeRoomForTexts() {
  // Placing controls may lead back here; the flag makes such a nested call return at once.
  if (makingRoom_ || !hwnd_) return;
  makingRoom_ = true;
  std::vector<platform::TextBox> boxes;
  // boxes, placed and controls_ run in parallel, matched by index, so the list must not change
  // until the loop below is done.
  boxes.reserve(controls_.size());
  for (const Control* c : controls_) {
    const Rect at = c->AnchoredPx();
    platform::TextBox box{.rect = {at.x, at.y, at.x + at.w, at.y + c->RowHeightPx(at.h)}, .page = c->page_};
    if (const std::optional<Control::TextRoom> room = c->MeasureTextRoom()) {
      box.neededWidth = room->need.w;
      box.neededHeight = room->need.h;
      box.sizeToText = room->sizeToText;
      box.keepRight = room->keepRight;
      box.isGroup = room->isGroup;
    }
    boxes.push_back(box);
  }
  // A text keeps 2 pixels (at 96 DPI) to what follows it.
  const std::vector<platform::PixelRect> placed = platform::FitTexts(boxes, Scale(2));
  for (size_t i = 0; i < controls_.size(); ++i) {
    const platform::PixelRect& was = boxes[i].rect;
    const platform::PixelRect& is = placed[i];
    // fit is the difference to the anchored rectangle and replaces the former one, so repeated
    // runs do not add up. A box widened from 50 to 64 pixels in place gives {0, 0, 14, 0}.
    const Rect fit{is.left - was.left, is.top - was.top, is.Width() - was.Width(), is.Height() - was.Height()};
    if (fit == controls_[i]->fit_) continue;
    controls_[i]->fit_ = fit;
    controls_[i]->Place();
  }
  makingRoom_ = false;
}

Window* Window::FromHwnd(HWND hwnd) {
  // Other windows may keep anything in their user data, so it is read as a Window only if the
  // class uses this layer's procedure. A detached window still yields nullptr.
  if (!hwnd || GetClassLongPtrW(hwnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Window::StaticWndProc))
    return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void Window::Add(Control* control) { controls_.push_back(control); }

void Window::Remove(Control* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void Window::ApplyFonts() {
  // The font is rebuilt only for a new DPI or when there is none yet; the controls are then told,
  // so that none keeps using a replaced handle.
  if (fontDpi_ != Dpi() || !font_.Handle()) {
    font_ = Font(fontSpec_, Dpi());
    fontDpi_ = Dpi();
  }
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
  for (Control* c : controls_) c->ApplyFont();
}

void Window::OnDpiChanged(unsigned, const RECT* suggested) {
  ApplyFonts();
  SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  // WM_SIZE comes only if the size really changed, so the layout is run here in any case.
  LayoutControls();
  // Fonts do not grow in step with the DPI: the texts are measured again.
  MakeRoomForTexts();
}

LRESULT Window::ColorStatic(HDC dc, HWND child) {
  Control* control = nullptr;
  for (Control* c : controls_)
    if (c->Hwnd() == child) control = c;
  if (control && control->TextColor() != CLR_INVALID) ::SetTextColor(dc, control->TextColor());
  SetBkColor(dc, Background());
  // The system paints with the returned brush but does not take it over; it has to match the
  // colour set for the text background.
  return reinterpret_cast<LRESULT>(backgroundBrush_ ? backgroundBrush_.Get() : GetSysColorBrush(COLOR_BTNFACE));
}

void Window::OnCommand(int id, int) {
  if (modal_ && (id == IDOK || id == IDCANCEL)) EndModal(id);
}

void Window::OnClose() {
  if (modal_)
    EndModal(IDCANCEL);
  else
    Hide();
}

LRESULT Window::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      const HWND from = reinterpret_cast<HWND>(lParam);
      // With a sender handle only that control matches; without one, as for menu items, the id
      // decides. Returning right after the handler also means that controls_ is not walked further
      // if the handler changed it.
      for (Control* c : controls_)
        if (from ? c->Hwnd() == from : c->Id() == id) {
          c->OnCommand(code);
          return 0;
        }
      OnCommand(id, code);
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      for (Control* c : controls_)
        if (c->Hwnd() == header->hwndFrom) return c->OnNotify(header);
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      for (Control* c : controls_)
        if (c->Hwnd() == item->hwndItem && c->OnDrawItem(*item)) return TRUE;
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r,
               backgroundBrush_ ? backgroundBrush_.Get() : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SIZE:
      LayoutControls();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    // IsDialogMessageW asks this to learn which button Enter presses; DC_HASDEFID marks the id as
    // valid.
    case DM_GETDEFID:
      return MAKELRESULT(defaultButton_, DC_HASDEFID);
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the window was left.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
        SetFocus(lastFocus_);
        // DefWindowProcW would put the focus on the window itself and undo the line above.
        return 0;
      }
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Some messages arrive before WM_NCCREATE, when no object is stored yet.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message of a window; the object outlives it with hwnd_ null, and
    // derived classes do not see this message in WndProc.
    self->Detach();
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  LRESULT result = 0;
  // An exception must not pass through the system's calling code. The result is a local, so self
  // is not touched after the handler.
  if (!Guarded([&] { result = self->WndProc(message, wParam, lParam); })) result = 0;
  return result;
}

void DispatchOne(MSG& message) {
  if (message.hwnd) {
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    Window* window = Window::FromHwnd(root);
    // When IsDialogMessageW returns true it has already translated and dispatched the message;
    // going on would deliver it twice.
    if (window && window->HandlesDialogKeys() && IsDialogMessageW(root, &message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int RunMessageLoop() {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got < 0) break;
    DispatchOne(message);
  }
  return static_cast<int>(message.wParam);
}

void PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PM_REMOVE took WM_QUIT off the queue, so it is posted again for the outer loop. Returning
      // at once matters, as this loop would otherwise fetch it again and again.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchOne(message);
  }
}

}  // namespace wingui
