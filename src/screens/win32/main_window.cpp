#include "screens/win32/main_window.h"

#include <unordered_map>

namespace screens::win32 {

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

}  // namespace

bool MainWindow::Create(HICON icon) {
  if (!Window::Create({.className = kClassName,
                       .title = kCaption,
                       .clientSize96 = kClientSize,
                       .style = WS_OVERLAPPEDWINDOW,
                       .background = RGB(255, 255, 255),
                       .icon = icon,
                       .menu = MakeMainMenu()}))
    return false;
  TV_Docs.Create(*this, {.name = "TV_Docs",
                         .rect = {0, 0, kTreeWidth, kClientSize.h},
                         .anchors = wingui::AnchorLeft | wingui::AnchorTop | wingui::AnchorBottom,
                         .onSelectionChanged =
                             [this] {
                               // Windows reports the selection moving off each item it deletes while the
                               // tree is refilled; those items may show templates that are gone.
                               if (fillingTree_) return;
                               const HTREEITEM item = TV_Docs.Selected();
                               templates_.Select(item ? reinterpret_cast<void*>(TV_Docs.DataOf(item)) : nullptr);
                               if (onTemplateSelected) onTemplateSelected();
                             },
                         .maySelect = [this] { return fillingTree_ || templates_.MaySelect(); }});
  // The tree is followed by a 2-pixel splitter, the tabs fill the rest. Dragging the splitter widens
  // or narrows the tree; the tabs with their pages move along.
  Splitter.Create(
      *this, {.name = "Splitter", .rect = {kTreeWidth, 0, kSplitterWidth, kClientSize.h}, .onDrag = [this](int left96) {
                MoveEdge96(Splitter.Rect96().x, left96 - Splitter.Rect96().x);
              }});
  constexpr int pagesLeft = kTreeWidth + kSplitterWidth;
  PC_Config.Create(*this, {.name = "PC_Config",
                           .rect = {pagesLeft, 0, kClientSize.w - pagesLeft, kClientSize.h},
                           .anchors = wingui::AnchorAll,
                           .tabs = {"Suchvorlage", "Suchmaske", "Einstellungen"}});
  PC_Config.Select(0);
  return true;
}

void MainWindow::FillTemplateTree() {
  // The selection changes of clearing and filling reach neither the program nor the pages: the selected
  // template stays, and the tree selects it at the end.
  struct Filling {
    bool& flag;
    const bool before = flag;
    ~Filling() { flag = before; }
  } filling{fillingTree_};
  fillingTree_ = true;
  TV_Docs.SetRedraw(false);
  TV_Docs.Clear();
  std::unordered_map<const void*, HTREEITEM> items;
  HTREEITEM selected = nullptr;
  for (const TemplateTreeItem& node : templates_.Items()) {
    const auto parent = items.find(node.parent);
    // Each item is added with its picture and opened state: no further message per item. Only the
    // default template carries the picture; any other would show the list's first one.
    const HTREEITEM item =
        TV_Docs.Add(parent == items.end() ? nullptr : parent->second, {.text = node.caption,
                                                                       .data = reinterpret_cast<LPARAM>(node.id),
                                                                       .image = node.isDefault ? 0 : I_IMAGENONE,
                                                                       .expanded = node.expanded});
    items[node.id] = item;
    if (node.selected) selected = item;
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
  if (onShown) onShown();
}

MainWindow::~MainWindow() {
  if (Hwnd() && onProgramMessage) onProgramMessage(WM_DESTROY, 0, 0);
}

void MainWindow::End() {
  if (onEnding) onEnding();
  DestroyWindow(Hwnd());
}

void MainWindow::HoldDisabled(bool hold) {
  if (hold == held_) return;
  held_ = hold;
  if (hold) {
    // A window already disabled belongs to a modal window, which enables it at its end.
    enableAtRelease_ = IsWindowEnabled(Hwnd()) != FALSE;
    EnableWindow(Hwnd(), FALSE);
  } else if (enableAtRelease_) {
    EnableWindow(Hwnd(), TRUE);
  }
}

void MainWindow::OnCommand(int id, int) {
  switch (id) {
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
  if (onProgramMessage)
    if (const std::optional<LRESULT> handled = onProgramMessage(message, wParam, lParam)) return *handled;
  switch (message) {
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
    case WM_ENABLE:
      // A modal window ended during the hold and enabled its owner: the hold's end enables it instead.
      if (wParam && held_) {
        enableAtRelease_ = true;
        EnableWindow(Hwnd(), FALSE);
      }
      break;
    case WM_DESTROY:
      if (endsMessageLoop) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Window::WndProc(message, wParam, lParam);
}

}  // namespace screens::win32
