#pragma once
// Password scrambling of the configuration files: a small textbook RSA applied to blocks of two bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace config {

// The scrambling key: a 29-bit modulus, a 15-bit scrambling exponent and a 29-bit unscrambling exponent.
struct ScrambleKey {
  std::int64_t modulus = 0;
  std::int64_t scrambleExponent = 0;
  std::int64_t unscrambleExponent = 0;

  // The key the program carries when no other key is configured.
  static ScrambleKey BuiltIn();
  // True when the widths are right and unscrambling undoes scrambling for every block value 0..65535.
  bool IsValid() const;
  // Reads "modulus,scramble exponent,unscramble exponent" in decimal. False when the text has another form.
  static bool Parse(std::string_view text, ScrambleKey& key);
};

char wandle(int digit);
std::uint8_t reWandle(char c);
std::string IntToMy(std::uint32_t value);
std::uint32_t MyToInt(std::string_view text);
std::int64_t myMod(std::int64_t modulus, std::int64_t value);
std::int64_t CodeOf(std::int64_t modulus, std::int64_t exponent, std::int64_t base);

// Scrambles a text (its UTF-8 bytes) with the scrambling exponent; "" gives "".
std::string codiere(std::string_view text, std::int64_t exponent, std::int64_t modulus);
// Unscrambles; never fails, whatever the input.
std::string decodiere(std::string_view text, std::int64_t exponent, std::int64_t modulus);

}  // namespace config
