#pragma once
// The two system-wide hotkeys, registered for the main window under the global atoms "lumivoHotKey" and
// "lumivoHotKeyWild"; WM_HOTKEY carries the atom as the hotkey's id.
#include <windows.h>

#include <optional>

#include "app/hotkeys.h"

namespace app {

inline constexpr const wchar_t* kHotKeyAtomName = L"lumivoHotKey";
inline constexpr const wchar_t* kHotKeyWildAtomName = L"lumivoHotKeyWild";

class Win32Hotkeys final : public HotkeyRegistrar {
 public:
  explicit Win32Hotkeys(HWND window = nullptr) : window_(window) {}
  void SetWindow(HWND window) { window_ = window; }

  bool Register(HotkeyId hotkey, char letter) override;
  void Release(HotkeyId hotkey) override;

  // Which hotkey a WM_HOTKEY id stands for; nullopt for none of ours.
  std::optional<HotkeyId> IdOf(WPARAM id) const;
  ATOM HotKeyAtom() const { return hotKeyAtom_; }
  ATOM HotKeyWildAtom() const { return hotKeyWildAtom_; }

 private:
  HWND window_;
  ATOM hotKeyAtom_ = 0;
  ATOM hotKeyWildAtom_ = 0;
};

}  // namespace app
