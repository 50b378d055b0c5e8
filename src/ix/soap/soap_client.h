#pragma once
// The SOAP client over an HTTP transport: finds the endpoint in the WSDL (fetched once after each new WSDL
// address, before the next call), writes each call as an RPC/encoded envelope and reads the answer.
#include <memory>

#include "ix/port.h"
#include "platform/http.h"

namespace ix {

std::unique_ptr<PortClient> MakeSoapClient(std::unique_ptr<platform::HttpTransport> transport);

}  // namespace ix
