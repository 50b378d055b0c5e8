#pragma once
// The capture seam on Windows: the foreground application's focus window and its program, Ctrl+C, the
// clipboard's Unicode text, and the copy of the clipboard that is given back after the capture.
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
  std::string ForegroundProgram() override;
  std::optional<ClipboardSnapshot> TakeClipboardSnapshot() override;
  bool PutClipboardSnapshot(const ClipboardSnapshot& snapshot) override;

 private:
  HWND owner_;
};

// Reads the clipboard's CF_UNICODETEXT (Busy when another program holds it open).
ClipboardRead ReadClipboardText(HWND owner);

// The full path of the program whose process owns `window`; "" when it cannot be read.
std::string ProgramOfWindow(HWND window);

// Copies every memory-block format of the clipboard in its order (IsMemoryBlockFormat, FitsInSnapshot);
// nullopt when the clipboard cannot be opened.
std::optional<ClipboardSnapshot> TakeClipboardSnapshot(HWND owner);
// Empties the clipboard and puts the snapshot's formats on it; false when it cannot be opened.
bool PutClipboardSnapshot(HWND owner, const ClipboardSnapshot& snapshot);

}  // namespace app
