/*
 * Checks the rules that turn a hotkey, a finished capture or a click on the tray icon into one
 * action. Each test is a table: a row gives the conditions as plain values, the loop packs them
 * into the state the decision function takes and compares the action. No window, core or clipboard
 * is needed. Many rows differ in one condition only and so fix which condition wins over which.
 */
#include "app/decisions.h"

#include <gtest/gtest.h>

namespace {

using app::CaptureAction;
using app::ClipboardState;
using app::HotkeyAction;
using app::HotkeyId;
using app::TrayAction;

// The missing default template wins over everything, even a dialog that is showing. Next comes the
// showing dialog, then the capture, for Wild in any mode and for Plain only in marked text mode.
// What remains is Plain without that mode, which opens the dialog if it is free and otherwise does
// nothing.
TEST(DecisionsTest, WhatAHotkeyDoes) {
  struct Case {
    HotkeyId hotkey;
    bool hasDefault, showing, markedTextMode, dialogFree;
    HotkeyAction expected;
  } cases[] = {
      {HotkeyId::Plain, false, false, true, true, HotkeyAction::ReportNoDefaultTemplate},
      {HotkeyId::Wild, false, false, true, true, HotkeyAction::ReportNoDefaultTemplate},
      {HotkeyId::Plain, false, true, false, false, HotkeyAction::ReportNoDefaultTemplate},
      {HotkeyId::Plain, true, true, true, true, HotkeyAction::BringDialogToFront},
      {HotkeyId::Plain, true, true, false, false, HotkeyAction::BringDialogToFront},
      {HotkeyId::Wild, true, true, false, true, HotkeyAction::BringDialogToFront},
      {HotkeyId::Plain, true, false, true, true, HotkeyAction::Capture},
      {HotkeyId::Plain, true, false, true, false, HotkeyAction::Capture},  // the dialog flag does not matter
      {HotkeyId::Wild, true, false, false, true, HotkeyAction::Capture},   // always captures
      {HotkeyId::Wild, true, false, false, false, HotkeyAction::Capture},
      {HotkeyId::Plain, true, false, false, true, HotkeyAction::OpenSearchDialog},
      {HotkeyId::Plain, true, false, false, false, HotkeyAction::Nothing},
  };
  for (const Case& c : cases) {
    // Filled by position, so the order of the flags has to match the struct: two swapped flags
    // would still compile.
    const app::HotkeyState state{c.hasDefault, c.showing, c.markedTextMode, c.dialogFree};
    EXPECT_EQ(app::DecideHotkey(c.hotkey, state), c.expected)
        << static_cast<int>(c.hotkey) << c.hasDefault << c.showing << c.markedTextMode << c.dialogFree;
  }
}

// A missing text is reported whether or not a marked search is free, while a busy clipboard leads
// to nothing, without a message. The flag decides between searching and doing nothing once there
// is text.
TEST(DecisionsTest, WhatACaptureLeadsTo) {
  struct Case {
    ClipboardState clipboard;
    bool markedSearchFree;
    CaptureAction expected;
  } cases[] = {
      {ClipboardState::Text, true, CaptureAction::Search},
      {ClipboardState::Text, false, CaptureAction::Nothing},  // Ctrl+C was sent all the same
      {ClipboardState::NoText, true, CaptureAction::ReportNoText},
      {ClipboardState::NoText, false, CaptureAction::ReportNoText},
      {ClipboardState::Busy, true, CaptureAction::Nothing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::DecideAfterCapture(c.clipboard, c.markedSearchFree), c.expected)
        << static_cast<int>(c.clipboard) << c.markedSearchFree;
}

// Without a connection nothing happens, with or without Shift. Shift asks for the template menu,
// which needs neither a default template nor a free dialog but is withheld while the dialog shows.
// A plain click brings a showing dialog to the front; opening a new one needs both the default
// template and a free dialog.
TEST(DecisionsTest, WhatAClickOnTheTrayIconDoes) {
  struct Case {
    bool connected, shift, showing, hasDefault, dialogFree;
    TrayAction expected;
  } cases[] = {
      {false, false, false, true, true, TrayAction::Nothing},
      {false, true, false, true, true, TrayAction::Nothing},
      {true, true, false, true, true, TrayAction::ShowTemplateMenu},
      {true, true, false, false, false, TrayAction::ShowTemplateMenu},
      {true, true, true, true, true, TrayAction::Nothing},
      {true, false, true, true, false, TrayAction::BringDialogToFront},
      {true, false, false, true, true, TrayAction::OpenSearchDialog},
      {true, false, false, false, true, TrayAction::Nothing},
      {true, false, false, true, false, TrayAction::Nothing},
  };
  for (const Case& c : cases) {
    const app::TrayState state{c.connected, c.shift, c.showing, c.hasDefault, c.dialogFree};
    EXPECT_EQ(app::DecideTrayClick(state), c.expected)
        << c.connected << c.shift << c.showing << c.hasDefault << c.dialogFree;
  }
}

}  // namespace
