#pragma once
// Reads the answer to one call of the Index server's JSON interface: an object holding `result` or
// `exception`. The result becomes a WireValue tree as the SOAP reader gives it (members by name, array items
// named "item", numbers and booleans as their text, null as nil), so the same typed decoding reads both.
// Members nobody reads are skipped.
#include <cstddef>
#include <optional>
#include <string_view>

#include "ix/types.h"
#include "ix/wire_shape.h"

namespace ix {

// Bounds against hostile answers, each failing with a text of its own.
struct JsonReadLimits {
  std::size_t maxAnswerBytes = 64u << 20;
  int maxDepth = 128;
  std::size_t maxArrayItems = 200'000;     // per array, read or skipped
  std::size_t maxStringBytes = 16u << 20;  // per string or member name, read or skipped
  std::size_t maxValues = 200'000;         // values kept; a page of 50 hits with 50 index values each is about 25,000
  std::size_t maxBytes = 128u << 20;       // names and text copied into the kept values
};

struct JsonReadOptions {
  bool resultDue = true;            // false for operations without a return value (alive, logout)
  const WireShape* kept = nullptr;  // only these members of the result; nullptr: the result whole
  bool keepJson = false;            // every kept object also keeps its JSON text (WireValue::json)
  JsonReadLimits limits;
};

// The answer's result (nullopt when it has none: allowed only where no result is due; a null result is a nil
// value). Throws IxError with the text of `exception`, and with a German "nicht lesbar" description for a body
// that is not a JSON object, holds neither result nor exception where one is due, or breaks a bound.
std::optional<WireValue> ReadJsonResponse(std::string_view body, std::string_view operation,
                                          const JsonReadOptions& options = {});

}  // namespace ix
