#pragma once
// What a debug viewer is told about an exception that escaped an event handler:
// the user is shown nothing, but a developer watching the debug output can see
// what went wrong.
#include <exception>
#include <string>

namespace platform {

// "Vistrel: " and the exception's own text (what()); a fixed text for an
// exception that is no std::exception (and for none). UTF-8, as every text in
// the program; bytes that are no UTF-8 stay as they are here and become U+FFFD
// where the text is turned into UTF-16.
std::string EscapedExceptionTrace(const std::exception_ptr& error);

}  // namespace platform
