#include "app/decisions.h"

namespace app {

HotkeyAction DecideHotkey(HotkeyId hotkey, const HotkeyState& state) {
  if (!state.hasDefaultTemplate) return HotkeyAction::ReportNoDefaultTemplate;
  if (state.searchDialogShowing) return HotkeyAction::BringDialogToFront;
  // The wildcard hotkey always captures; the plain one only in marked-text mode.
  if (hotkey == HotkeyId::Wild || state.markedTextMode) return HotkeyAction::Capture;
  // A running search keeps the dialog and the session, so no opening starts until it is over.
  return state.searchDialogFree && !state.searchRunning ? HotkeyAction::OpenSearchDialog : HotkeyAction::Nothing;
}

CaptureAction DecideAfterCapture(ClipboardState clipboard, bool markedSearchFree) {
  switch (clipboard) {
    case ClipboardState::NoText:
      return CaptureAction::ReportNoText;
    case ClipboardState::Text:
      return markedSearchFree ? CaptureAction::Search : CaptureAction::Nothing;
    case ClipboardState::Busy:
      break;
  }
  return CaptureAction::Nothing;
}

TrayAction DecideTrayClick(const TrayState& state) {
  if (!state.connected) return TrayAction::Nothing;
  // A running search keeps the dialog and the session, so no opening starts until it is over.
  if (state.shiftDown)
    return state.searchDialogShowing || state.searchRunning ? TrayAction::Nothing : TrayAction::ShowTemplateMenu;
  if (state.searchDialogShowing) return TrayAction::BringDialogToFront;
  if (state.hasDefaultTemplate && state.searchDialogFree && !state.searchRunning) return TrayAction::OpenSearchDialog;
  return TrayAction::Nothing;
}

}  // namespace app
