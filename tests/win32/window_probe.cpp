// vistrel-window-probe: what the end-to-end scripts need to see of other programs' windows under Wine,
// where X tools see only the top-level frames.
//   vistrel-window-probe list              every visible top-level window on one line:
//                                          "class|title|child texts..." (CR and LF written as \r and \n)
//   vistrel-window-probe press TITLE TEXT  presses the button with the text TEXT in the window TITLE
//   vistrel-window-probe controls TITLE    the visible controls of the window TITLE, one a line, in the
//                                          order of the siblings: "class|text|left top right bottom"
//                                          (screen pixels), so a script can click where a user would
//   vistrel-window-probe focus             the foreground window and its keyboard focus:
//                                          "title|class|text|left top right bottom|selection" (the
//                                          selection "start end" of an edit, else empty)
//   vistrel-window-probe idle CLASS        waits (at most 10 s) until the program of the window of the
//                                          class CLASS (shown or hidden) waits for input; fails otherwise
// Window and control texts can be read and buttons pressed across processes; menus cannot.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// WM_GETTEXT: GetWindowText of another process's control gives only its caption, not an edit's text.
std::string Text(HWND hwnd) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length))
    GetWindowTextW(hwnd, text, 1024);
  return platform::WideToUtf8(text);
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) line += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return line;
}

std::string ClassOf(HWND hwnd) {
  wchar_t name[128] = {};
  GetClassNameW(hwnd, name, 128);
  return platform::WideToUtf8(name);
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM param) {
  if (IsWindowVisible(hwnd)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::string Rect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

// EM_GETSEL with no buffers answers in its result, so it works across processes.
std::string Selection(HWND hwnd) {
  if (ClassOf(hwnd) != "Edit") return "";
  DWORD_PTR range = 0;
  if (!SendMessageTimeoutW(hwnd, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &range)) return "";
  return std::to_string(LOWORD(range)) + " " + std::to_string(HIWORD(range));
}

int PrintFocus() {
  HWND foreground = GetForegroundWindow();
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) {
    std::fprintf(stderr, "no foreground window\n");
    return 1;
  }
  HWND focus = info.hwndFocus;
  std::string line = OneLine(Text(foreground)) + "|";
  if (focus)
    line += ClassOf(focus) + "|" + OneLine(Text(focus)) + "|" + Rect(focus) + "|" + Selection(focus);
  else
    line += "|||";
  std::printf("%s\n", line.c_str());
  return 0;
}

// WaitForInputIdle: the program has done its start-up and reads its messages.
int WaitForIdle(const std::wstring& className) {
  HWND window = FindWindowW(className.c_str(), nullptr);
  DWORD processId = 0;
  if (window) GetWindowThreadProcessId(window, &processId);
  HANDLE process = processId ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId) : nullptr;
  if (!process) {
    std::fprintf(stderr, "no program with a window of the class \"%s\"\n", platform::WideToUtf8(className).c_str());
    return 1;
  }
  const DWORD result = WaitForInputIdle(process, 10000);
  CloseHandle(process);
  if (result != 0) {
    std::fprintf(stderr, "the program did not become idle\n");
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<HWND> tops;
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&tops));
  const std::string command = argc > 1 ? platform::WideToUtf8(argv[1]) : "";
  if (command == "list") {
    _setmode(_fileno(stdout), _O_BINARY);  // UTF-8 bytes and line ends as they are
    for (HWND top : tops) {
      std::string line = ClassOf(top) + "|" + OneLine(Text(top));
      for (HWND child : Children(top))
        if (IsWindowVisible(child) && !Text(child).empty()) line += "|" + OneLine(Text(child));
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }
  if (command == "press" && argc == 4) {
    const std::string title = platform::WideToUtf8(argv[2]);
    const std::string text = platform::WideToUtf8(argv[3]);
    for (HWND top : tops)
      if (Text(top) == title)
        for (HWND child : Children(top))
          if (ClassOf(child) == "Button" && Text(child) == text) {
            PostMessageW(child, BM_CLICK, 0, 0);
            return 0;
          }
    std::fprintf(stderr, "no button \"%s\" in a window \"%s\"\n", text.c_str(), title.c_str());
    return 1;
  }
  if (command == "controls" && argc == 3) {
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string title = platform::WideToUtf8(argv[2]);
    for (HWND top : tops) {
      if (Text(top) != title) continue;
      for (HWND child : Children(top)) {
        if (!IsWindowVisible(child)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        std::printf("%s|%s|%ld %ld %ld %ld\n", ClassOf(child).c_str(), OneLine(Text(child)).c_str(), r.left, r.top,
                    r.right, r.bottom);
      }
      return 0;
    }
    std::fprintf(stderr, "no window \"%s\"\n", title.c_str());
    return 1;
  }
  if (command == "focus" && argc == 2) {
    _setmode(_fileno(stdout), _O_BINARY);
    return PrintFocus();
  }
  if (command == "idle" && argc == 3) return WaitForIdle(argv[2]);
  std::fprintf(stderr, "usage: vistrel-window-probe list | press TITLE TEXT | controls TITLE | focus | idle CLASS\n");
  return 2;
}
