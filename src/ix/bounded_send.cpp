/*
 * Turns the time left before an optional deadline into the request's timeout; a transport failure
 * becomes DeadlineExceeded only when the deadline has passed by then.
 */
#include "ix/bounded_send.h"

#include "ix/types.h"

namespace ix {

platform::HttpResponse SendWithin(platform::HttpTransport& transport, const std::optional<platform::Deadline>& deadline,
                                  platform::HttpRequest request) {
  if (!deadline) return transport.Send(request);
  if (deadline->Passed()) throw DeadlineExceeded();
  request.timeout = deadline->Remaining();
  try {
    return transport.Send(request);
  } catch (const platform::TransportError&) {
    if (deadline->Passed()) throw DeadlineExceeded();
    throw;
  }
}

}  // namespace ix
