#pragma once
// Which of the Index server's two interfaces an address names: the JSON interface's base address, or the
// address of a server that describes its SOAP interface in a WSDL.
#include <string>
#include <string_view>

namespace ix {

enum class WireFormat { Soap, Json };

// Json when the address's path ends in "/rest" or "/rest/" (letter case ignored, a query or fragment ignored);
// Soap for every other address.
WireFormat WireFormatOf(std::string_view address);

// The JSON interface's base address for an address WireFormatOf takes as Json: without its query and
// fragment, ending in "/".
std::string JsonBaseOf(std::string_view address);

}  // namespace ix
