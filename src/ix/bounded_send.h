#pragma once
// One Index server request within a run's deadline, whichever wire format carries it.
#include <optional>

#include "platform/clock.h"
#include "platform/http.h"

namespace ix {

// Sends `request` on `transport`; with a deadline, none starts after it and none waits beyond it: a request
// the bound cut off, or one asked for too late, fails with DeadlineExceeded.
platform::HttpResponse SendWithin(platform::HttpTransport& transport, const std::optional<platform::Deadline>& deadline,
                                  platform::HttpRequest request);

}  // namespace ix
