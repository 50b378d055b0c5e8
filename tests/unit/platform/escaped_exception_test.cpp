/*
 * Checks the line of text made from an exception_ptr: the program's name followed by what() for a
 * std::exception, or a fixed text for another thrown value and for an empty pointer.
 */
#include "platform/escaped_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Derives from std::exception directly, so its text can only be reached through the virtual
// what().
struct OwnError : std::exception {
  const char* what() const noexcept override { return "eigener Fehler"; }
};

TEST(EscapedExceptionTrace, NamesTheProgramAndTheExceptionsOwnText) {
  struct Case {
    std::exception_ptr error;
    std::string trace;
  };
  // The empty pointer has a text of its own because rethrowing a null exception_ptr is undefined
  // behaviour.
  const Case cases[] = {
      {std::make_exception_ptr(std::runtime_error("Die Suchmaske fehlt.")), "Vistrel: Die Suchmaske fehlt."},
      {std::make_exception_ptr(std::invalid_argument("Größe ungültig")), "Vistrel: Größe ungültig"},
      {std::make_exception_ptr(OwnError{}), "Vistrel: eigener Fehler"},
      {std::make_exception_ptr(std::runtime_error("")), "Vistrel: "},
      {std::make_exception_ptr(42), "Vistrel: unknown exception (no std::exception)"},
      {std::make_exception_ptr(std::string("a string")), "Vistrel: unknown exception (no std::exception)"},
      {std::exception_ptr{}, "Vistrel: unknown exception"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::EscapedExceptionTrace(c.error), c.trace);
}

}  // namespace
