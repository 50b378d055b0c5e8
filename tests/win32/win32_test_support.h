#pragma once
// Helpers of the tests that drive the program's real windows in-process under Wine: acting while a
// modal loop (a box, a menu, a shell dialog) runs, finding the thread's windows, reading their texts and
// tab order, the DPI the run is for, and the configuration the program starts from.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/text.h"
#include "wingui/window.h"

namespace win32test {

// Calls `step` every 30 ms from inside whatever message loop runs (timers are dispatched by modal loops
// too) until it returns true. Returns at once; the loop to run is the caller's. Should `step` not succeed
// within `patience`, the test fails and the thread's boxes, menus and windows are closed, so that the
// caller's modal loop ends instead of hanging the program.
void ActWhenReady(std::function<bool()> step, std::chrono::milliseconds patience = std::chrono::seconds(10));

// Runs `action` once from inside the message loop that is running at that moment (a modal window's).
// Unlike ActWhenReady's steps, posted actions queue up and each runs, in the order they were posted.
void PostAction(std::function<void()> action);

// Handles what comes into the queue until `done` returns true: false when `patience` ran out first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = std::chrono::seconds(10));

// The thread's top-level windows of a class ("#32770" dialogs, "#32768" menus; nullptr: of any class),
// visible ones only.
std::vector<HWND> ThreadWindows(const wchar_t* className);
// Visible popup menus of any thread of this process (menus live in their own window class).
HWND OpenMenuWindow();

// A window's whole text (also a control's).
std::string WindowText(HWND hwnd);
std::string ClassOf(HWND hwnd);
// The texts of a window's children of a class (all descendants), in z-order.
std::vector<std::string> ChildTexts(HWND parent, const wchar_t* className);
// The first child of a class whose text is `text`.
HWND FindChild(HWND parent, const wchar_t* className, const std::string& text);
// The item texts of a menu.
std::vector<std::string> MenuItems(HMENU menu);

// The tab stops from `first` on, in the order Tab visits them, until it comes round again.
std::vector<HWND> TabOrder(HWND dialog, HWND first);

// The DPI the test program was started for (VISTREL_WINE_DPI), 96 when none was given.
unsigned WantedDpi();

// The Index server login of a test's settings file; by default a closed local port.
struct ServerLogin {
  std::string user = "ixuser";
  std::string password = "geheim";  // "": none is written
  std::string wsdlLocation = "http://127.0.0.1:1/";
};

// Writes the settings file into `configDir` with `login` and whatever `more` sets, and the pointer file
// into `programDir` naming `configDir`. "" when both were written, else what failed.
std::string WriteConfiguration(const std::string& programDir, const std::string& configDir,
                               const ServerLogin& login = {},
                               const std::function<void(config::TGlobalSettings&)>& more = {});

}  // namespace win32test
