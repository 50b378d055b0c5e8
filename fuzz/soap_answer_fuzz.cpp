// An Index server answer of any shape: the SOAP reader and the decoding of every answer type either give
// a value or fail with IxError; nothing else may escape, crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ix/decode.h"
#include "ix/soap_reader.h"

namespace {

template <typename Decode>
void DecodeOrRefuse(const std::optional<ix::WireValue>& result, Decode decode) {
  try {
    decode(result);
  } catch (const ix::IxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);

  std::string fault;
  ix::ReadSoapFault(body, fault);

  std::optional<ix::WireValue> result;
  try {
    // The reader finds the response element by this name, else takes the first one that is no
    // multi-reference value, so every answer type in the corpus reaches the decoders.
    result = ix::ReadSoapResponse(body, "findFirstSords");
  } catch (const ix::IxError&) {
    return 0;
  }
  DecodeOrRefuse(result, ix::DecodeLoginResult);
  DecodeOrRefuse(result, ix::DecodeEditInfo);
  DecodeOrRefuse(result, ix::DecodeDocMask);
  DecodeOrRefuse(result, ix::DecodeFindResult);
  DecodeOrRefuse(result, ix::DecodeUserInfos);
  DecodeOrRefuse(result, ix::DecodeConstants);
  return 0;
}
