#pragma once
// The capture seam on Windows: the foreground application's focus window, Ctrl+C and the clipboard's
// Unicode text.
#include <windows.h>

#include "app/capture.h"

namespace app {

class Win32MarkedTextSource final : public MarkedTextSource {
 public:
  // `clipboardOwner`: the window that opens the clipboard for reading.
  explicit Win32MarkedTextSource(HWND clipboardOwner = nullptr) : owner_(clipboardOwner) {}
  void SetClipboardOwner(HWND owner) { owner_ = owner; }

  std::uint32_t ClipboardSequence() override;
  void SendCopy() override;
  ClipboardRead ReadClipboard() override;
  void Sleep(std::chrono::milliseconds duration) override;

 private:
  HWND owner_;
};

// Reads the clipboard's CF_UNICODETEXT (Busy when another program holds it open).
ClipboardRead ReadClipboardText(HWND owner);

}  // namespace app
