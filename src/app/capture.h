#pragma once
// The capture of marked text: the hotkey copies what is marked in the application in front and reads it
// from the clipboard. The wait ends as soon as the copy has landed (the clipboard's sequence number has
// changed and the clipboard can be opened), and at the latest after 300 ms (plain hotkey) or 400 ms
// (wildcard hotkey); an application that copies nothing leaves the old clipboard text, which is then read.
// When asked to, the capture gives the clipboard back: it copies what the clipboard holds before the keys
// are sent and puts that back once the marked text is read.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/clipboard_snapshot.h"
#include "platform/clock.h"

namespace app {

enum class HotkeyId { Plain, Wild };

inline constexpr std::chrono::milliseconds kPlainCaptureWait{300};
inline constexpr std::chrono::milliseconds kWildCaptureWait{400};
inline constexpr std::size_t kPlainTextLimit = 125;  // characters
inline constexpr std::size_t kWildTextLimit = 105;   // characters, before the wildcard text is added
// How long the capture tries to open the clipboard for its copy and for putting it back; when another
// program holds the clipboard longer, the clipboard is left as it is.
inline constexpr std::chrono::milliseconds kClipboardOpenWait{100};

enum class ClipboardState {
  Busy,    // another program holds the clipboard open
  NoText,  // the clipboard holds no text
  Text,
};

struct ClipboardRead {
  ClipboardState state = ClipboardState::NoText;
  std::string text;  // UTF-8, up to the first NUL
};

// What the capture needs of the system. Windows: the foreground window, synthesised keys and the clipboard.
class MarkedTextSource {
 public:
  virtual ~MarkedTextSource() = default;
  // The clipboard's sequence number: it changes with every change of the clipboard's content.
  virtual std::uint32_t ClipboardSequence() = 0;
  // Activates the window with the keyboard focus in the application in front and sends it Ctrl+C.
  virtual void SendCopy() = 0;
  // Opens the clipboard and reads its Unicode text.
  virtual ClipboardRead ReadClipboard() = 0;
  // Blocks the thread; no message is handled meanwhile.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // The program that owns the window in front: its path or file name; "" when it cannot be told.
  virtual std::string ForegroundProgram() = 0;
  // Opens the clipboard and copies every memory-block format (IsMemoryBlockFormat) in its order, up to
  // kClipboardSnapshotLimit in all. nullopt when the clipboard cannot be opened.
  virtual std::optional<ClipboardSnapshot> TakeClipboardSnapshot() = 0;
  // Opens the clipboard, empties it and puts the snapshot's formats on it. False when it cannot be opened.
  virtual bool PutClipboardSnapshot(const ClipboardSnapshot& snapshot) = 0;
};

// Sends the copy and reads the clipboard once the copy has landed, or when `bound` has passed since
// the keys were sent (then whatever the clipboard holds, or Busy). With `restoreClipboard` the clipboard's
// content before the keys is put back after the read when the copy changed it; a clipboard that cannot
// be opened within kClipboardOpenWait, before or after, is left as it is.
ClipboardRead CaptureMarkedText(MarkedTextSource& source, const platform::Clock& clock, std::chrono::milliseconds bound,
                                bool restoreClipboard = false);

// The text without blanks, tabs and line breaks at its start and end.
std::string TrimCapturedText(std::string_view text);

// The first `limit` characters (code points) of a UTF-8 text; a character is never cut in half.
std::string CutToCharacters(std::string_view text, std::size_t limit);

// The wildcard text added before (position 0), after (1) or on both sides (2) of the text; any other
// position leaves the text as it is.
std::string InsertWildcard(const std::string& text, const std::string& wildcard, int position);

// What a hotkey searches for, from the captured clipboard text: trimmed, cut to 125 characters (plain)
// or to 105 characters with the wildcard text added (wildcard).
std::string SearchTextOf(HotkeyId hotkey, std::string_view clipboardText, const std::string& wildcard, int position);

}  // namespace app
