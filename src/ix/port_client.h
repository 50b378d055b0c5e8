#pragma once
// The port client of the program: speaks SOAP or JSON, as the address it is pointed at asks
// (SetWSDLLocation for a SOAP server, SetJsonBase for a JSON interface).
#include <memory>

#include "ix/port.h"
#include "platform/http.h"

namespace ix {

std::unique_ptr<PortClient> MakePortClient(std::unique_ptr<platform::HttpTransport> transport);

}  // namespace ix
