#include "platform/http.h"

namespace platform {

// Placeholder until the libcurl transport lands.
std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpLimits&) { throw TransportError("HTTP ist nicht verfügbar"); }

}  // namespace platform
