#pragma once
// The base of every window of the program. It keeps `this` in the window's GWLP_USERDATA, routes
// WM_COMMAND and WM_NOTIFY to the child control's callback, lays the controls out at the window's DPI
// (they are designed at 96 DPI), and runs every message under the one guard (guard.h).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "wingui/font.h"
#include "wingui/gdi_handles.h"
#include "wingui/geometry.h"

namespace wingui {

class Control;

struct WindowArgs {
  const wchar_t* className = nullptr;  // the window class, registered on first use (e.g. L"TF_Main")
  std::string title{};
  Size clientSize96{};  // the client area at 96 DPI
  DWORD style = WS_OVERLAPPEDWINDOW;
  DWORD exStyle = 0;
  HWND owner = nullptr;
  FontSpec font{};                    // the font of the window and of its controls
  COLORREF background = CLR_INVALID;  // CLR_INVALID: the system's button-face colour
  HICON icon = nullptr;               // big and small icon; not owned
  HMENU menu = nullptr;               // the main menu; owned by the window from now on
  bool dialogKeys = true;             // Tab, Enter and Esc move between controls and press buttons
};

class Window {
 public:
  Window() = default;
  // Destroys the window, if it still exists, without routing its last messages to this object.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window hidden, at the default position, with the client area scaled to its DPI.
  // False when the system refuses.
  bool Create(const WindowArgs& args);

  HWND Hwnd() const { return hwnd_; }
  unsigned Dpi() const;
  int Scale(int value96) const { return ScaleForDpi(value96, Dpi()); }
  const Font& WindowFont() const { return font_; }
  const FontSpec& WindowFontSpec() const { return fontSpec_; }
  COLORREF Background() const;

  // The client area at 96 DPI, scaled; the window keeps its top-left corner.
  void SetClientSize96(Size size);
  // The outer size (frame included) at 96 DPI, scaled; the window keeps its top-left corner.
  void SetOuterSize96(Size size);
  Size ClientSizePx() const;
  // Moves the window's top-left corner to a screen position in pixels.
  void MoveTo(int x, int y);

  void Show(int command = SW_SHOW);
  void Hide() { Show(SW_HIDE); }
  bool IsVisible() const;

  // Shows the window modally: the other visible windows of the thread are disabled and a message loop
  // runs until EndModal is called or the window is closed (result IDCANCEL). The window is hidden, not
  // destroyed, afterwards. Hotkeys and the tray icon stay live meanwhile.
  int ShowModal();
  void EndModal(int result);
  bool IsModal() const { return modal_; }
  bool HandlesDialogKeys() const { return dialogKeys_; }

  // The button that Enter presses (IDOK when none is set).
  void SetDefaultButton(int id) { defaultButton_ = id; }

  // The controls as published to tests: by name, by id, and in tab order (their order among siblings).
  Control* FindControl(std::string_view name) const;
  Control* FindControl(int id) const;
  std::vector<Control*> ControlsInTabOrder() const;
  // Moves a control to `position` (from 0) of the tab order, as assigning a tab order does.
  void SetTabOrder(Control& control, int position);

  // Applies every control's 96-DPI rectangle and anchors to the current client size and DPI.
  void LayoutControls();
  // Moves every control whose left edge is at or right of `fromX96` by `dx96` (one anchored left and
  // right keeps its right edge), and widens those whose right edge is at `fromX96` by as much.
  void MoveEdge96(int fromX96, int dx96);
  // Widens every control whose text, measured in its font, is wider than its place, moves what stands
  // to its right along and widens the group box around it (platform::FitTexts). Runs whenever a
  // control, a text, a font or the DPI changes.
  void MakeRoomForTexts();

  // The window object of an HWND made by this layer; nullptr for any other window.
  static Window* FromHwnd(HWND hwnd);

 protected:
  // A derived window handles what it needs and passes the rest on to Window::WndProc.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND that belongs to no control: menu items, and IDOK/IDCANCEL from the dialog keys. The
  // default ends a modal showing with IDOK or IDCANCEL.
  virtual void OnCommand(int id, int notifyCode);
  // WM_CLOSE. The default ends a modal showing with IDCANCEL and hides the window; a window that
  // should end something else overrides it.
  virtual void OnClose();

 private:
  friend class Control;
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Forgets the window: its messages no longer reach this object.
  void Detach();
  void Add(Control* control);
  void Remove(Control* control);
  int NextControlId() { return nextId_++; }
  void ApplyFonts();
  void OnDpiChanged(unsigned dpi, const RECT* suggested);
  LRESULT ColorStatic(HDC dc, HWND child);

  HWND hwnd_ = nullptr;
  FontSpec fontSpec_;
  Font font_;
  unsigned fontDpi_ = 0;
  COLORREF background_ = CLR_INVALID;
  OwnedBrush backgroundBrush_;
  std::vector<Control*> controls_;
  int nextId_ = 1000;
  int defaultButton_ = IDOK;
  bool dialogKeys_ = true;
  bool modal_ = false;
  bool makingRoom_ = false;
  int modalResult_ = 0;
  HWND lastFocus_ = nullptr;
};

// The thread's message loop until WM_QUIT; Tab, Enter and Esc are handled for the layer's windows.
int RunMessageLoop();
// One message as RunMessageLoop handles it (used by modal loops and by tests that pump the queue).
void DispatchOne(MSG& message);
// Handles every message waiting in the thread's queue, then returns.
void PumpPendingMessages();

}  // namespace wingui
