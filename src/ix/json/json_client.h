#pragma once
// The client of the Index server's JSON interface over an HTTP transport: each call one POST of a JSON
// object to <base>/IXServicePortIF/<operation>, in the HTTP session the login began.
#include <memory>

#include "ix/port.h"
#include "platform/http.h"

namespace ix {

// The ticket text of the login's client information: the session is the HTTP session of the login's cookie.
inline constexpr const char* kTicketFromCookie = "de.elo.ix.client.ticket_from_cookie";

std::unique_ptr<PortClient> MakeJsonClient(std::unique_ptr<platform::HttpTransport> transport);

}  // namespace ix
