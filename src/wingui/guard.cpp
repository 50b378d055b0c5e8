#include "wingui/guard.h"

#include <windows.h>

#include "platform/escaped_exception.h"
#include "platform/text.h"

namespace wingui {

void ExceptHandler(const std::exception_ptr& error) noexcept {
  // An error that escapes an event handler ends that handler, not the program: no message, only a trace.
  try {
    OutputDebugStringW(platform::Utf8ToWide(platform::EscapedExceptionTrace(error)).c_str());
  } catch (...) {
    // Not even the trace could be made (no memory): the error is discarded all the same.
  }
}

}  // namespace wingui
