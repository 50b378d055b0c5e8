#pragma once
// The one guard of the program's event handlers: whatever escapes a handler is discarded here, without a
// message, and the program goes on. Handlers that report their own errors catch them before.
#include <utility>

namespace wingui {

// Discards the exception being handled. Called only from inside a catch block.
void ExceptHandler() noexcept;

// Runs `handler`; anything it throws is discarded. Returns whether it ran to its end.
template <class Handler>
bool Guarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (...) {
    ExceptHandler();
    return false;
  }
}

}  // namespace wingui
