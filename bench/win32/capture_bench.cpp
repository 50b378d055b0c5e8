// Capture benchmark: how long the marked-text capture takes with a real application in front, against
// the fixed 300 ms wait. Run it through bench/run-tray-bench, which puts Wine's notepad in front with a
// marked text. Each round is what a hotkey press does: activate the focus window of the application in
// front, synthesise Ctrl+C, wait until the copy has landed (at most 300 ms), read the clipboard.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/capture.h"
#include "app/win32/capture_win32.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  app::Win32MarkedTextSource source;
  platform::SystemClock clock;
  std::vector<double> ms;
  int atBound = 0;
  int withoutText = 0;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const app::ClipboardRead read = app::CaptureMarkedText(source, clock, app::kPlainCaptureWait);
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ms.push_back(took);
    if (took >= 300.0) ++atBound;
    if (read.state != app::ClipboardState::Text || read.text.empty()) ++withoutText;
    Sleep(100);  // the user's next key press
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "capture: %d rounds, median %.1f ms, worst %.1f ms, best %.1f ms (fixed wait: 300 ms); "
      "%d reached the bound, %d without text\n",
      rounds, ms[ms.size() / 2], ms.back(), ms.front(), atBound, withoutText);
  return withoutText == 0 ? 0 : 1;
}
