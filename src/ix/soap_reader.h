#pragma once
// Reads the answer to one SOAP 1.1 RPC/encoded call: Fault, multi-reference resolution, xsi:type under every
// XML Schema namespace version. The answer is kept as a WireValue tree; unknown members stay in it and the
// typed decoding simply does not look at them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ix/types.h"

namespace ix {

// Bounds against hostile answers: nesting depth (href hops included) and the number of values decoded,
// which also bounds answers whose references fan out.
struct SoapReadLimits {
  int maxDepth = 128;
  std::size_t maxValues = 200'000;  // a full page of 50 hits with 50 index values each is about 20,000
};

// The result accessor of the answer to `operation`; nullopt when the response element holds none (void
// operations). Throws IxError with the fault string for a SOAP Fault, and with a German description for an
// answer that is not XML, not SOAP, carries a DTD, or cannot be decoded.
std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation,
                                          const SoapReadLimits& limits = {});

// True when `body` is a SOAP envelope whose Body holds a Fault; its message in `message`.
bool ReadSoapFault(std::string_view body, std::string& message);

}  // namespace ix
