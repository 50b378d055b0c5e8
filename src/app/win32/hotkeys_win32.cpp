#include "app/win32/hotkeys_win32.h"

namespace app {

bool Win32Hotkeys::Register(HotkeyId hotkey, char letter) {
  ATOM& atom = hotkey == HotkeyId::Plain ? hotKeyAtom_ : hotKeyWildAtom_;
  atom = GlobalAddAtomW(hotkey == HotkeyId::Plain ? kHotKeyAtomName : kHotKeyWildAtomName);
  // The virtual-key code of a capital letter is its character code.
  return atom != 0 && RegisterHotKey(window_, atom, MOD_CONTROL, static_cast<UINT>(static_cast<unsigned char>(letter)));
}

void Win32Hotkeys::Release(HotkeyId hotkey) {
  ATOM& atom = hotkey == HotkeyId::Plain ? hotKeyAtom_ : hotKeyWildAtom_;
  if (atom == 0) return;
  UnregisterHotKey(window_, atom);
  GlobalDeleteAtom(atom);
  // Each registration added the atom once; forgetting it keeps a second release from deleting it again.
  atom = 0;
}

std::optional<HotkeyId> Win32Hotkeys::IdOf(WPARAM id) const {
  if (hotKeyAtom_ != 0 && id == hotKeyAtom_) return HotkeyId::Plain;
  if (hotKeyWildAtom_ != 0 && id == hotKeyWildAtom_) return HotkeyId::Wild;
  return std::nullopt;
}

}  // namespace app
