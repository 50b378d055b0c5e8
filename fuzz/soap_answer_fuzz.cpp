// An Index server answer of any shape: the SOAP reader and the decoding of every answer type either give
// a value or fail with IxError; nothing else may escape, crash, leak or hang. An EditInfo or a FindResult
// read with only the members it needs is the one read whole, and fails with the same error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "ix/decode.h"
#include "ix/soap/soap_reader.h"

namespace {

// The decoded answer, or the error that reading it gives.
template <typename Value>
struct Decoded {
  Value value;
  std::string error;
};

template <typename Value, typename Decode>
Decoded<Value> ReadAs(std::string_view body, Decode decode, const ix::WireShape* shape) {
  Decoded<Value> result;
  try {
    result.value = decode(shape ? ix::ReadSoapResponse(body, "findFirstSords", *shape)
                                : ix::ReadSoapResponse(body, "findFirstSords"));
  } catch (const ix::IxError& e) {
    result.error = e.what();
  }
  return result;
}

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

  const auto wholeEditInfo = ReadAs<ix::EditInfo>(body, ix::DecodeEditInfo, nullptr);
  const auto keptEditInfo = ReadAs<ix::EditInfo>(body, ix::DecodeEditInfo, &ix::EditInfoShape());
  FUZZ_CHECK(keptEditInfo.error == wholeEditInfo.error, "the EditInfo's members alone fail as the whole answer does");
  FUZZ_CHECK(keptEditInfo.value == wholeEditInfo.value, "the EditInfo's members alone read as the whole answer does");
  const auto wholeFindResult = ReadAs<ix::FindResult>(body, ix::DecodeFindResult, nullptr);
  const auto keptFindResult = ReadAs<ix::FindResult>(body, ix::DecodeFindResult, &ix::FindResultShape());
  FUZZ_CHECK(keptFindResult.error == wholeFindResult.error,
             "the FindResult's members alone fail as the whole answer does");
  FUZZ_CHECK(keptFindResult.value == wholeFindResult.value,
             "the FindResult's members alone read as the whole answer does");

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
