#include "app/capture.h"

#include "platform/text.h"

namespace app {

ClipboardRead CaptureMarkedText(MarkedTextSource& source, const platform::Clock& clock,
                                std::chrono::milliseconds bound) {
  const std::uint32_t before = source.ClipboardSequence();
  source.SendCopy();
  const platform::Clock::time_point start = clock.Now();
  for (;;) {
    if (source.ClipboardSequence() != before) {
      ClipboardRead read = source.ReadClipboard();
      if (read.state != ClipboardState::Busy) return read;
    }
    if (clock.Now() - start >= bound) return source.ReadClipboard();
    source.Sleep(std::chrono::milliseconds(1));
  }
}

std::string TrimCapturedText(std::string_view text) { return std::string(platform::Trim(text)); }

std::string CutToCharacters(std::string_view text, std::size_t limit) {
  return std::string(platform::FirstCodePoints(text, limit));
}

std::string InsertWildcard(const std::string& text, const std::string& wildcard, int position) {
  switch (position) {
    case 0:
      return wildcard + text;
    case 1:
      return text + wildcard;
    case 2:
      return wildcard + text + wildcard;
    default:
      return text;
  }
}

std::string SearchTextOf(HotkeyId hotkey, std::string_view clipboardText, const std::string& wildcard, int position) {
  const std::string trimmed = TrimCapturedText(clipboardText);
  if (hotkey == HotkeyId::Plain) return CutToCharacters(trimmed, kPlainTextLimit);
  return InsertWildcard(CutToCharacters(trimmed, kWildTextLimit), wildcard, position);
}

}  // namespace app
