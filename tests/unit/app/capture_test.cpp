/*
 * Checks how text marked in another program becomes a search text: trimming, cutting by
 * characters, adding wildcards, and the capture through the clipboard with its optional giving
 * back. The text rules and the snapshot limits are tested as plain functions over tables of cases.
 * The capture runs against ScriptedClipboard, which works out its state from a ManualClock that it
 * shares with CaptureMarkedText. Sleeping advances that clock, so waits take no real time and
 * their length can be compared exactly. Landing and elapsed time count from SendCopy.
 */
#include "app/capture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "manual_clock.h"

namespace {

using app::ClipboardState;
using app::HotkeyId;
using namespace std::chrono_literals;

// The count is in pieces, not bytes: "ä" repeated 130 times is 260 bytes of UTF-8. Zero gives an
// empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

const std::string kEuro = "€";   // 3 bytes, one character
const std::string kSmile = "😀";  // 4 bytes, one character (a surrogate pair in UTF-16)

// Blank, tab, CR and LF are stripped in whatever order they are mixed, and a text made up of them
// alone becomes empty.
TEST(CaptureTextTest, TrimRemovesBlanksTabsAndLineBreaksAtBothEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"R-2008-0815", "R-2008-0815"},
      {"R-2008-0815\r\n", "R-2008-0815"},  // a copied spreadsheet cell
      {"Lindqvist ", "Lindqvist"},         // a double-clicked word with its blank
      {" \t\r\n Müller GmbH \n\t", "Müller GmbH"},
      {"a \t b", "a \t b"},  // inside stays
      {" \r\n\t ", ""},
      {"", ""},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // a no-break space is no blank
  };
  for (const Case& c : cases) EXPECT_EQ(app::TrimCapturedText(c.in), c.out) << c.in;
}

// 124 "a" plus the smiley is exactly 125 characters, so the smiley stays whole (128 bytes) and the
// "b" goes. Counting UTF-16 units would make the smiley two and push it over the limit.
TEST(CaptureTextTest, CutCountsCharactersAndNeverSplitsOne) {
  struct Case {
    std::string in;
    size_t limit;
    std::string out;
  } cases[] = {
      {Repeat("a", 200), 125, Repeat("a", 125)},
      {Repeat("a", 125), 125, Repeat("a", 125)},
      {Repeat("a", 124), 125, Repeat("a", 124)},
      {Repeat("ä", 130), 125, Repeat("ä", 125)},  // 250 bytes kept, not 125
      {Repeat("a", 124) + kSmile + "b", 125, Repeat("a", 124) + kSmile},
      {Repeat("a", 104) + kEuro + kSmile, 105, Repeat("a", 104) + kEuro},
      {Repeat(kSmile, 3), 2, kSmile + kSmile},
      {"abc", 0, ""},
      {"", 125, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::CutToCharacters(c.in, c.limit), c.out) << c.in.size() << " " << c.limit;
}

// The order is trim, cut, then wildcard. The wildcards come on top of the cut: 200 "x" with the
// wild hotkey become 105 plus two "*", 107 characters in all. Position 0 puts the wildcard in
// front, 1 behind, 2 on both sides; another value such as 7 adds none. Empty text still gets its
// wildcards.
TEST(CaptureTextTest, WhatEachHotkeySearches) {
  struct Case {
    HotkeyId hotkey;
    std::string clipboard, wildcard;
    int position;
    std::string expected;
  } cases[] = {
      {HotkeyId::Plain, Repeat("x", 200), "*", 2, Repeat("x", 125)},
      {HotkeyId::Wild, Repeat("x", 200), "*", 2, "*" + Repeat("x", 105) + "*"},
      {HotkeyId::Wild, "ABC", "%", 0, "%ABC"},
      {HotkeyId::Wild, "ABC", "%", 1, "ABC%"},
      {HotkeyId::Wild, "ABC", "%", 2, "%ABC%"},
      {HotkeyId::Wild, Repeat("y", 110), "", 2, Repeat("y", 105)},
      {HotkeyId::Wild, "ABC", "%", 7, "ABC"},
      {HotkeyId::Plain, "ABC", "%", 2, "ABC"},  // the plain hotkey adds no wildcard
      // Trimmed before the cut: the line break of a cell does not take a character's place.
      {HotkeyId::Plain, "\r\n" + Repeat("z", 125) + "\r\n", "", 1, Repeat("z", 125)},
      {HotkeyId::Wild, " R-2008-0815\r\n", "*", 1, "R-2008-0815*"},
      {HotkeyId::Wild, "", "*", 2, "**"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::SearchTextOf(c.hotkey, c.clipboard, c.wildcard, c.position), c.expected) << c.clipboard;
}

// The application in front, seen from the capture: when the copy lands on the clipboard, how long the
// clipboard stays open after that, and what is on it before and after. Sleeping moves the clock.
class ScriptedClipboard final : public app::MarkedTextSource {
 public:
  // The clock is held by reference and must be the one handed to CaptureMarkedText; with two
  // clocks, sleeping would not bring the end of the wait any nearer.
  ScriptedClipboard(testing_support::ManualClock& clock) : clock_(clock) {}

  int copyLandsAfterMs = -1;  // -1: the application copies nothing
  int busyUntilMs = -1;       // the clipboard cannot be opened until then (measured from the keys)
  ClipboardState newState = ClipboardState::Text;
  std::string oldText = "alter Text", newText = "markiert";

  // The number is derived from the clock, not stored: it goes from 7 to 8 as soon as a Sleep
  // carries the time past the landing.
  std::uint32_t ClipboardSequence() override { return Landed() ? 8 : 7; }
  void SendCopy() override {
    keysSentAt_ = clock_.Now();
    ++copies;
    log.push_back("keys");
  }

  app::ClipboardRead ReadClipboard() override {
    // A refused attempt counts here too, while the log gets "read" only once the clipboard could
    // be opened.
    ++reads;
    if (copies > 0 && busyUntilMs >= 0 && Elapsed() < busyUntilMs) return {ClipboardState::Busy, ""};
    log.push_back("read");
    if (Landed()) return {newState, newState == ClipboardState::Text ? newText : ""};
    return {ClipboardState::Text, oldText};
  }
  void Sleep(std::chrono::milliseconds duration) override { clock_.Advance(duration); }
  std::string ForegroundProgram() override { return "fibu.exe"; }

  // The clipboard's own content is only ever given back by the capture; these record how.
  int snapshotBusyForMs = -1;    // the clipboard cannot be opened for the copy until then (from the first try)
  int putBusyForMs = -1;         // nor for putting it back
  std::vector<std::string> log;  // "snapshot", "keys", "read", "put" in order, each once it succeeded
  std::optional<app::ClipboardSnapshot> TakeClipboardSnapshot() override {
    // The first try starts the busy period and later tries must not restart it, or a retrying
    // capture would never see the clipboard become free.
    if (!snapshotTriedAt_) snapshotTriedAt_ = clock_.Now();
    if (snapshotBusyForMs >= 0 && clock_.Now() - *snapshotTriedAt_ < std::chrono::milliseconds(snapshotBusyForMs))
      return std::nullopt;
    log.push_back("snapshot");
    // Two formats, so that a test can tell a complete give-back from one that restores just the
    // text.
    return app::ClipboardSnapshot{{13, oldText}, {0xC123, "registriert"}};
  }
  bool PutClipboardSnapshot(const app::ClipboardSnapshot& snapshot) override {
    if (!putTriedAt_) putTriedAt_ = clock_.Now();
    if (putBusyForMs >= 0 && clock_.Now() - *putTriedAt_ < std::chrono::milliseconds(putBusyForMs)) return false;
    log.push_back("put");
    put = snapshot;
    return true;
  }
  app::ClipboardSnapshot put;

  // Before SendCopy the start is the clock's epoch and the result has no meaning, which is why
  // Landed and ReadClipboard look at copies first.
  int Elapsed() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - keysSentAt_).count());
  }
  int copies = 0;
  int reads = 0;

 private:
  bool Landed() const { return copies > 0 && copyLandsAfterMs >= 0 && Elapsed() >= copyLandsAfterMs; }
  testing_support::ManualClock& clock_;
  platform::Clock::time_point keysSentAt_{};
  std::optional<platform::Clock::time_point> snapshotTriedAt_, putTriedAt_;
};

// The elapsed times are exact: a poll that jumped from 10 to 15 ms would fail the 12 ms row. In
// the 5/40 row the change is visible at 5 ms but reading is refused until 40, so the capture has
// to go on trying. The last row needs one more look when the bound itself is reached.
TEST(CaptureTest, TheWaitEndsWhenTheCopyHasLandedAndAtTheBoundAtTheLatest) {
  struct Case {
    const char* what;
    int landsAfter, busyUntil;
    std::chrono::milliseconds bound;
    ClipboardState state;
    std::string text;
    int elapsed;
  } cases[] = {
      {"copy lands at once", 0, -1, 300ms, ClipboardState::Text, "markiert", 0},
      {"copy lands after 12 ms", 12, -1, 300ms, ClipboardState::Text, "markiert", 12},
      {"the copying program holds the clipboard a while", 5, 40, 300ms, ClipboardState::Text, "markiert", 40},
      {"nothing copied: the old text after the full plain wait", -1, -1, 300ms, ClipboardState::Text, "alter Text",
       300},
      {"nothing copied: the old text after the full wildcard wait", -1, -1, 400ms, ClipboardState::Text, "alter Text",
       400},
      {"the clipboard stays busy past the bound", 5, 1000, 300ms, ClipboardState::Busy, "", 300},
      {"the copy holds no text", 3, -1, 300ms, ClipboardState::NoText, "", 3},
      {"copy lands just at the bound", 300, -1, 300ms, ClipboardState::Text, "markiert", 300},
  };
  for (const Case& c : cases) {
    testing_support::ManualClock clock;
    ScriptedClipboard clipboard(clock);
    clipboard.copyLandsAfterMs = c.landsAfter;
    clipboard.busyUntilMs = c.busyUntil;
    // Busy is no content of its own; it comes from busyUntilMs, so that row still scripts a text
    // that is never read.
    clipboard.newState = c.state == ClipboardState::NoText ? ClipboardState::NoText : ClipboardState::Text;
    const app::ClipboardRead read = app::CaptureMarkedText(clipboard, clock, c.bound);
    EXPECT_EQ(read.state, c.state) << c.what;
    EXPECT_EQ(read.text, c.text) << c.what;
    EXPECT_EQ(clipboard.Elapsed(), c.elapsed) << c.what;
    EXPECT_EQ(clipboard.copies, 1) << c.what;
  }
}

// The wait has to watch the sequence number. Polling by reading would open the clipboard again and
// again during the 50 ms and could get in the way of the program that is copying.
TEST(CaptureTest, TheClipboardIsNotOpenedBeforeItChanged) {
  testing_support::ManualClock clock;
  ScriptedClipboard clipboard(clock);
  clipboard.copyLandsAfterMs = 50;
  app::CaptureMarkedText(clipboard, clock, app::kPlainCaptureWait);
  EXPECT_EQ(clipboard.reads, 1);
}

// Snapshot and put are both retried while the clipboard is held (30 and 60 ms) and given up when
// it takes too long (1000 ms). Without a snapshot there is nothing to put back, but the keys are
// still sent and the text is still read.
TEST(CaptureTest, TheClipboardIsGivenBackAfterTheReadWhenAskedAndTheCopyChangedIt) {
  const struct {
    const char* what;
    bool restore;
    int landsAfter, snapshotBusyFor, putBusyFor;
    std::vector<std::string> log;
  } cases[] = {
      {"off: the captured text stays", false, 5, -1, -1, {"keys", "read"}},
      {"on: copied before the keys, put back after the read", true, 5, -1, -1, {"snapshot", "keys", "read", "put"}},
      {"on, nothing copied: the clipboard is still the user's", true, -1, -1, -1, {"snapshot", "keys", "read"}},
      {"on, the clipboard is held a while", true, 5, 30, 60, {"snapshot", "keys", "read", "put"}},
      {"on, held too long before: left as it is", true, 5, 1000, -1, {"keys", "read"}},
      {"on, held too long after: left as it is", true, 5, -1, 1000, {"snapshot", "keys", "read"}},
  };
  for (const auto& c : cases) {
    testing_support::ManualClock clock;
    ScriptedClipboard clipboard(clock);
    clipboard.copyLandsAfterMs = c.landsAfter;
    clipboard.snapshotBusyForMs = c.snapshotBusyFor;
    clipboard.putBusyForMs = c.putBusyFor;
    const app::ClipboardRead read = app::CaptureMarkedText(clipboard, clock, app::kPlainCaptureWait, c.restore);
    // A failed snapshot or put must not cost the user the captured text.
    EXPECT_EQ(read.text, c.landsAfter >= 0 ? "markiert" : "alter Text") << c.what;
    EXPECT_EQ(clipboard.log, c.log) << c.what;
    // In the other rows put stays empty, and the size assertion stops the test before an index
    // could run past the end.
    if (!c.log.empty() && c.log.back() == "put") {
      ASSERT_EQ(clipboard.put.size(), 2u) << c.what;
      EXPECT_EQ(clipboard.put[0].data, "alter Text") << c.what;
      EXPECT_EQ(clipboard.put[1].format, 0xC123u) << c.what;
    }
  }
}

// The refused formats carry GDI handles, metafiles or private data, not a memory block whose bytes
// can be copied. 0x400 checks that the refused range ends at 0x3FF.
TEST(ClipboardSnapshotTest, OnlyMemoryBlocksAreCopied) {
  const struct {
    std::uint32_t format;
    bool copied;
  } kCases[] = {
      {1, true},       // CF_TEXT
      {7, true},       // CF_OEMTEXT
      {8, true},       // CF_DIB
      {13, true},      // CF_UNICODETEXT
      {15, true},      // CF_HDROP
      {16, true},      // CF_LOCALE
      {17, true},      // CF_DIBV5
      {0x81, true},    // CF_DSPTEXT
      {0xC0DE, true},  // a registered format (HTML Format, Rich Text Format, ...)
      {0, false},      // no format
      {2, false},      // CF_BITMAP
      {3, false},      // CF_METAFILEPICT
      {9, false},      // CF_PALETTE
      {14, false},     // CF_ENHMETAFILE
      {0x80, false},   // CF_OWNERDISPLAY
      {0x82, false},   // CF_DSPBITMAP
      {0x83, false},   // CF_DSPMETAFILEPICT
      {0x8E, false},   // CF_DSPENHMETAFILE
      {0x200, false},  // CF_PRIVATEFIRST
      {0x2FF, false},  // CF_PRIVATELAST
      {0x300, false},  // CF_GDIOBJFIRST
      {0x3FF, false},  // CF_GDIOBJLAST
      {0x400, true},
  };
  for (const auto& c : kCases) EXPECT_EQ(app::IsMemoryBlockFormat(c.format), c.copied) << c.format;
}

// The first argument is what is already taken, the second the size of the next block.
TEST(ClipboardSnapshotTest, AtMost64MegabytesInAll) {
  constexpr std::size_t kLimit = std::size_t{64} * 1024 * 1024;
  EXPECT_TRUE(app::FitsInSnapshot(0, kLimit));
  EXPECT_FALSE(app::FitsInSnapshot(0, kLimit + 1));
  EXPECT_TRUE(app::FitsInSnapshot(kLimit - 10, 10));
  EXPECT_FALSE(app::FitsInSnapshot(kLimit - 10, 11));
  EXPECT_TRUE(app::FitsInSnapshot(kLimit, 0));
  // With the total already over the limit, a bare subtraction of it from the limit would wrap to a
  // huge remainder and let the block in.
  EXPECT_FALSE(app::FitsInSnapshot(kLimit + 1, 0));
  // Added up, 1 and the largest size_t give 0, which would seem to fit.
  EXPECT_FALSE(app::FitsInSnapshot(1, static_cast<std::size_t>(-1)));  // no wrap-around
}

}  // namespace
