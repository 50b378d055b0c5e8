/*
 * Fetches the text marked in another application by way of the clipboard and shapes it into a
 * search text. The capture polls on the calling thread, and the text functions then work on the
 * result without touching the clipboard. Both polling loops read time from the clock but pause
 * through the source, so a clock that stands still during Sleep would keep them waiting.
 */
#include "app/capture.h"

#include "platform/text.h"

namespace app {

namespace {

// Tries `attempt` until it succeeds or kClipboardOpenWait has passed.
template <typename Attempt>
auto WhileClipboardBusy(MarkedTextSource& source, const platform::Clock& clock, Attempt attempt) {
  const platform::Clock::time_point start = clock.Now();
  for (;;) {
    auto result = attempt();
    // The result is tested before the time, so at least one attempt is made and a timeout returns
    // the last failed result.
    if (result || clock.Now() - start >= kClipboardOpenWait) return result;
    source.Sleep(std::chrono::milliseconds(1));
  }
}

ClipboardRead ReadOnceCopied(MarkedTextSource& source, const platform::Clock& clock, std::chrono::milliseconds bound,
                             std::uint32_t before) {
  const platform::Clock::time_point start = clock.Now();
  for (;;) {
    if (source.ClipboardSequence() != before) {
      ClipboardRead read = source.ReadClipboard();
      if (read.state != ClipboardState::Busy) return read;
    }
    // At the bound the clipboard is read even if its number never changed, so the result may be
    // old text or Busy.
    if (clock.Now() - start >= bound) return source.ReadClipboard();
    source.Sleep(std::chrono::milliseconds(1));
  }
}

}  // namespace

ClipboardRead CaptureMarkedText(MarkedTextSource& source, const platform::Clock& clock, std::chrono::milliseconds bound,
                                bool restoreClipboard) {
  std::optional<ClipboardSnapshot> snapshot;
  if (restoreClipboard)
    snapshot = WhileClipboardBusy(source, clock, [&source] { return source.TakeClipboardSnapshot(); });
  // Taken before the keys are sent; read later, it could already include the copy, and the wait
  // would run to its bound.
  const std::uint32_t before = source.ClipboardSequence();
  source.SendCopy();
  const ClipboardRead read = ReadOnceCopied(source, clock, bound, before);
  // A clipboard the copy left alone still holds what the user had on it.
  if (snapshot && source.ClipboardSequence() != before)
    WhileClipboardBusy(source, clock, [&source, &snapshot] { return source.PutClipboardSnapshot(*snapshot); });
  return read;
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
  // The limit applies before the wildcard is added: 105 characters with "*" at position 2 give
  // 107.
  return InsertWildcard(CutToCharacters(trimmed, kWildTextLimit), wildcard, position);
}

}  // namespace app
