// An answer of the Index server's JSON interface of any shape: the JSON reader and the decoding of every
// answer type either give a value or fail with IxError; nothing else may escape, crash, leak or hang. An
// EditInfo or a FindResult read with only the members it needs is the one read whole, and fails with the
// same error; an object kept as received is itself one JSON object the reader takes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "ix/decode.h"
#include "ix/json/json_reader.h"

namespace {

template <typename Value>
struct Decoded {
  Value value;
  std::string error;
};

template <typename Value, typename Decode>
Decoded<Value> ReadAs(std::string_view body, Decode decode, const ix::WireShape* shape) {
  Decoded<Value> result;
  try {
    ix::JsonReadOptions options;
    options.kept = shape;
    result.value = decode(ix::ReadJsonResponse(body, "findFirstSords", options));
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

// Every object kept with its text reads again as an answer holding it as its result.
void CheckKeptText(const ix::WireValue& value) {
  if (!value.json.empty()) {
    bool read = true;
    try {
      ix::JsonReadOptions options;
      options.kept = &ix::EditInfoShape();
      ix::ReadJsonResponse("{\"result\":" + value.json + "}", "findFirstSords", options);
    } catch (const ix::IxError&) {
      read = false;
    }
    FUZZ_CHECK(read, "an object kept as received is one JSON object");
  }
  for (const ix::WireValue& member : value.members) CheckKeptText(member);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);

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
    ix::JsonReadOptions options;
    options.keepJson = true;
    result = ix::ReadJsonResponse(body, "getConstants", options);
  } catch (const ix::IxError&) {
    return 0;
  }
  if (result) CheckKeptText(*result);
  DecodeOrRefuse(result, ix::DecodeLoginResult);
  DecodeOrRefuse(result, ix::DecodeEditInfo);
  DecodeOrRefuse(result, ix::DecodeDocMask);
  DecodeOrRefuse(result, ix::DecodeFindResult);
  DecodeOrRefuse(result, ix::DecodeUserInfos);
  DecodeOrRefuse(result, ix::DecodeConstants);
  return 0;
}
