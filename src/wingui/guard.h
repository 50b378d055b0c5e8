#pragma once
// The one guard of the program's event handlers: whatever escapes a handler is discarded here, without a
// message, and the program goes on. Handlers that report their own errors catch them before.
#include <exception>
#include <utility>

namespace wingui {

// Discards `error`, which escaped a handler. The user sees nothing; its text goes to the debug output
// (OutputDebugStringW), where a debug viewer, or Wine's debug channel, shows it.
void ExceptHandler(const std::exception_ptr& error) noexcept;

// Runs `handler`; anything it throws is discarded. Returns whether it ran to its end.
template <class Handler>
bool Guarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (...) {
    ExceptHandler(std::current_exception());
    return false;
  }
}

}  // namespace wingui
