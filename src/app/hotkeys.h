#pragma once
// The hotkey seam: registering the two system-wide hotkeys (Ctrl + a capital letter) for the main window.
#include "app/capture.h"

namespace app {

class HotkeyRegistrar {
 public:
  virtual ~HotkeyRegistrar() = default;
  // Adds the hotkey's global atom ("lumivoHotKey" / "lumivoHotKeyWild") and registers Ctrl + `letter`
  // under it. False when the system refuses (the combination is taken).
  virtual bool Register(HotkeyId hotkey, char letter) = 0;
  // Unregisters the hotkey and deletes its atom; failures are ignored.
  virtual void Release(HotkeyId hotkey) = 0;
};

}  // namespace app
