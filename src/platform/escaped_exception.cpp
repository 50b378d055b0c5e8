/*
 * Rethrows the stored exception inside a local try block, because an exception_ptr gives up its
 * content only to a catch clause.
 */
#include "platform/escaped_exception.h"

namespace platform {

std::string EscapedExceptionTrace(const std::exception_ptr& error) {
  const std::string prefix = "Vistrel: ";
  if (!error) return prefix + "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return prefix + e.what();
  } catch (...) {
    return prefix + "unknown exception (no std::exception)";
  }
}

}  // namespace platform
