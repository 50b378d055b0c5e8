#pragma once
// What a hotkey press or a click on the tray icon does, given the program's state. The application core
// carries the answer out; these functions only decide.
#include "app/capture.h"

namespace app {

struct HotkeyState {
  bool hasDefaultTemplate = false;  // or a template that names the program in front
  bool searchDialogShowing = false;
  bool markedTextMode = false;  // "Suche mit markiertem Text" (plain hotkey only)
  bool searchDialogFree = true;
  bool searchRunning = false;  // a search holds the session and the search dialog
};

enum class HotkeyAction {
  ReportNoDefaultTemplate,  // the information box; for both hotkeys
  BringDialogToFront,       // the search dialog is showing: it comes to the front, nothing is copied
  Capture,                  // copy the marked text and read it (then DecideAfterCapture)
  OpenSearchDialog,         // the empty search dialog for the default template
  Nothing,
};

HotkeyAction DecideHotkey(HotkeyId hotkey, const HotkeyState& state);

enum class CaptureAction {
  ReportNoText,  // the clipboard holds no text: the information box
  Search,        // search the captured text with the default template
  Nothing,       // a marked-text search is still under way, or the clipboard stayed busy
};

// `markedSearchFree`: MarkedSearchFree, and no search still running.
CaptureAction DecideAfterCapture(ClipboardState clipboard, bool markedSearchFree);

struct TrayState {
  bool connected = false;  // the session is logged in
  bool shiftDown = false;
  bool searchDialogShowing = false;
  bool hasDefaultTemplate = false;
  bool searchDialogFree = true;
  bool searchRunning = false;  // a search holds the session and the search dialog
};

enum class TrayAction {
  Nothing,
  ShowTemplateMenu,    // Shift+click: the menu of every template
  BringDialogToFront,  // the search dialog is showing
  OpenSearchDialog,    // the empty search dialog for the default template
};

TrayAction DecideTrayClick(const TrayState& state);

}  // namespace app
