// Unscrambling a stored password never fails, whatever the text and whatever the key's numbers, and
// every text comes back from its scrambled form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "check.h"
#include "config/secure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const config::ScrambleKey key = config::ScrambleKey::BuiltIn();

  config::decodiere(text, key.unscrambleExponent, key.modulus);

  // Scrambling pads an odd length with a blank, which unscrambling removes again: a text of even length
  // that ends in a blank itself loses that blank.
  if (text.size() % 2 != 0 || text.empty() || text.back() != ' ')
    FUZZ_CHECK(config::decodiere(config::codiere(text, key.scrambleExponent, key.modulus), key.unscrambleExponent,
                                 key.modulus) == text,
               "a text does not come back from its scrambled form");

  // Any numbers at all as the key: the first 16 bytes are the exponent and the modulus.
  if (size >= 16) {
    std::int64_t exponent = 0, modulus = 0;
    std::memcpy(&exponent, data, 8);
    std::memcpy(&modulus, data + 8, 8);
    config::decodiere(text.substr(16), exponent, modulus);
  }
  return 0;
}
