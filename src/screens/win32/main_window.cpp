#include "screens/win32/main_window.h"

#include <unordered_map>
#include <string>

#include "app/app_core.h"
#include "app/win32/hotkeys_win32.h"
#include "app/win32/window_helpers.h"
#include "platform/text.h"

namespace app {

namespace {

HMENU MakeMainMenu() {
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, MainWindow::MI_Save, L"Einstellungen speichern");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, MainWindow::MI_End, L"Beenden");
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, MainWindow::MI_Info, L"Info");
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"Datei");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Hilfe");
  return bar;
}

// Runs a popup menu at the cursor and returns the chosen command (0 for none). The window is made the
// foreground window first, so that the menu closes when the user clicks elsewhere.
int TrackAtCursor(HWND owner, HMENU menu) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const int command = static_cast<int>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                        cursor.x, cursor.y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  return command;
}

}  // namespace

std::wstring MenuText(const std::string& caption) {
  std::wstring text;
  for (wchar_t c : platform::Utf8ToWide(caption)) {
    text.push_back(c);
    if (c == L'&') text.push_back(L'&');
  }
  return text;
}

bool MainWindow::Create(HICON icon) {
  icon_ = icon;
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  if (!Window::Create({.className = kClassName,
                       .title = kCaption,
                       .clientSize96 = kClientSize,
                       .style = WS_OVERLAPPEDWINDOW,
                       .background = RGB(255, 255, 255),
                       .icon = icon,
                       .menu = MakeMainMenu()}))
    return false;
  TV_Docs.Create(*this, {.name = "TV_Docs",
                         .rect = {0, 0, 185, kClientSize.h},
                         .anchors = wingui::AnchorLeft | wingui::AnchorTop | wingui::AnchorBottom,
                         .onSelectionChanged = [this] {
                           // Windows reports the selection moving off each item it deletes while the
                           // tree is refilled; those items may show templates that are gone.
                           if (core_.TreeUpdating) return;
                           const HTREEITEM item = TV_Docs.Selected();
                           core_.SelectNode(item ? reinterpret_cast<TemplateNode*>(TV_Docs.DataOf(item)) : nullptr);
                           if (onTemplateSelected) onTemplateSelected();
                         }});
  // The tree is followed by a 2-pixel splitter, the tabs fill the rest.
  PC_Config.Create(*this, {.name = "PC_Config",
                           .rect = {187, 0, kClientSize.w - 187, kClientSize.h},
                           .anchors = wingui::AnchorAll,
                           .tabs = {"Suchvorlage", "Suchmaske", "Einstellungen"}});
  PC_Config.Select(0);
  return true;
}

bool MainWindow::AddTrayIcon() { return tray_.Add(Hwnd(), kTrayMessage, icon_, L"Vistrel"); }

void MainWindow::FillTemplateTree() {
  // The selection changes of clearing and filling reach neither the core nor the pages: the core's
  // selected node stays, and the tree selects it at the end.
  struct Updating {
    bool& flag;
    const bool before = flag;
    ~Updating() { flag = before; }
  } updating{core_.TreeUpdating};
  core_.TreeUpdating = true;
  TV_Docs.SetRedraw(false);
  TV_Docs.Clear();
  std::unordered_map<const TemplateNode*, HTREEITEM> items;
  HTREEITEM selected = nullptr;
  for (TemplateNode* node : core_.Templates().InTreeOrder()) {
    const auto parent = items.find(node->Parent());
    // Each item is added with its picture and opened state: no further message per item.
    const HTREEITEM item = TV_Docs.Add(parent == items.end() ? nullptr : parent->second,
                                       {.text = node->Caption(),
                                        .data = reinterpret_cast<LPARAM>(node),
                                        .image = node->ImageIndex == 0 ? 0 : I_IMAGENONE,
                                        .expanded = node->Expanded});
    items[node] = item;
    // Only the default template carries the picture; any other would show the list's first one.
    TVITEMW picture{};
    picture.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    picture.hItem = item;
    picture.iImage = picture.iSelectedImage = node->ImageIndex == 0 ? 0 : I_IMAGENONE;
    SendMessageW(TV_Docs.Hwnd(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&picture));
    if (node == core_.SelectedNode()) selected = item;
  }
  if (selected) TV_Docs.Select(selected);
  TV_Docs.SetRedraw(true);
}

void MainWindow::ShowConfiguration() {
  RECT window{};
  GetWindowRect(Hwnd(), &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(Hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  MoveTo(area.left + ((area.right - area.left) - (window.right - window.left)) / 2,
         area.top + ((area.bottom - area.top) - (window.bottom - window.top)) / 2);
  Show(SW_SHOW);
  ForceForegroundWindow(Hwnd());
  core_.FormShow();
}

std::optional<std::size_t> MainWindow::ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries) {
  HMENU menu = CreatePopupMenu();
  for (std::size_t i = 0; i < entries.size(); ++i)
    AppendMenuW(menu, MF_STRING, kTemplateMenuFirst + i, MenuText(entries[i].caption).c_str());
  ForceForegroundWindow(Hwnd());
  const int command = TrackAtCursor(Hwnd(), menu);
  DestroyMenu(menu);
  if (command < kTemplateMenuFirst || command >= kTemplateMenuFirst + static_cast<int>(entries.size()))
    return std::nullopt;
  return static_cast<std::size_t>(command - kTemplateMenuFirst);
}

void MainWindow::End() { DestroyWindow(Hwnd()); }

void MainWindow::ShowTrayMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, Konfiguration, L"Konfiguration");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, Ende1, L"Ende");
  SetForegroundWindow(Hwnd());
  const int command = TrackAtCursor(Hwnd(), menu);
  DestroyMenu(menu);
  if (command) OnCommand(command, 0);
}

void MainWindow::OnTrayMessage(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDOWN:
      leftButtonPressed_ = true;
      break;
    case WM_LBUTTONUP:
      // A click: the button was pressed on the icon and released over it.
      if (leftButtonPressed_) {
        leftButtonPressed_ = false;
        core_.TrayIcon_VistrelClick(ShiftDown());
      }
      break;
    case WM_RBUTTONUP:
      ShowTrayMenu();
      break;
    default:
      break;
  }
}

void MainWindow::OnCommand(int id, int) {
  switch (id) {
    case Konfiguration:
      core_.KonfigurationClick();
      break;
    case Ende1:
    case MI_End:
      End();
      break;
    case MI_Info:
      if (onShowAboutBox) onShowAboutBox();
      break;
    case MI_Save:
      if (onSave) onSave();
      break;
    default:
      break;
  }
}

void MainWindow::OnClose() {
  // The title bar's close box and Alt+F4 arrive as SC_CLOSE and only hide the window; a WM_CLOSE of
  // any other origin ends the program as closing the main window does.
  End();
}

LRESULT MainWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTrayMessage) {
    OnTrayMessage(lParam);
    return 0;
  }
  if (taskbarCreated_ && message == taskbarCreated_) {
    // The new taskbar has no icons; a stale entry of ours goes first.
    tray_.Remove();
    AddTrayIcon();
    return 0;
  }
  switch (message) {
    case WM_HOTKEY:
      if (const std::optional<HotkeyId> hotkey = hotkeys_.IdOf(wParam)) core_.WMHotKey(*hotkey);
      return 0;
    case WM_SYSCOMMAND: {
      const WPARAM command = wParam & 0xFFF0;
      if (command == SC_MINIMIZE || command == SC_CLOSE) {
        Hide();
        return 0;
      }
      break;
    }
    case WM_DPICHANGED: {
      // The layer scales fonts and places; the pages' pictures are drawn anew for the new DPI.
      const LRESULT result = wingui::Window::WndProc(message, wParam, lParam);
      if (onDpiChanged) onDpiChanged(HIWORD(wParam));
      return result;
    }
    case WM_DESTROY:
      core_.FormDestroy();
      tray_.Remove();
      if (endsMessageLoop) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Window::WndProc(message, wParam, lParam);
}

}  // namespace app
