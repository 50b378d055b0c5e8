#include "wingui/guard.h"

namespace wingui {

void ExceptHandler() noexcept {
  // Deliberately empty: an error that escapes an event handler ends that handler, not the program.
}

}  // namespace wingui
