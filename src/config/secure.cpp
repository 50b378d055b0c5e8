/*
 * Turns text into a chain of scrambled numbers and back. codiere packs two bytes into a block of 0
 * to 65535, raises it to the scrambling exponent with CodeOf and writes the result in base 34,
 * with "-" between blocks; decodiere splits the chain, applies the other exponent and unpacks the
 * bytes. CodeOf takes its products through ProductModulo, which relies on myMod unless 64 bits are
 * too few. ScrambleKey::Parse only reads the three numbers; testing that they undo each other is
 * left to IsValid.
 */
#include "config/secure.h"

#include <charconv>
#include <limits>

#include "platform/text.h"

namespace config {

namespace {

// The key this program has always used; files written with it stay readable.
constexpr std::int64_t kBuiltInModulus = 433771951;  // 22643 * 19157
constexpr std::int64_t kBuiltInScrambleExponent = 28513;
constexpr std::int64_t kBuiltInUnscrambleExponent = 277065233;

// The top bit must be set, so 15 bits means 16384 to 32767.
bool HasBitWidth(std::int64_t value, int bits) {
  return value >= (std::int64_t{1} << (bits - 1)) && value < (std::int64_t{1} << bits);
}

// a * b without overflow, or false when the product does not fit into 64 bits.
bool MultiplyFits(std::int64_t a, std::int64_t b, std::int64_t& product) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if (a == 0 || b == 0) {
    product = 0;
    return true;
  }
  // Dividing the limit avoids forming the product, since signed overflow is undefined. kMin is
  // divided only by a positive operand, because kMin / -1 would itself overflow.
  const bool overflow = a > 0 ? (b > 0 ? a > kMax / b : b < kMin / a) : (b > 0 ? a < kMin / b : b < kMax / a);
  if (overflow) return false;
  product = a * b;
  return true;
}

// (a * b) mod m for non-negative operands whose product does not fit into 64 bits.
std::uint64_t MultiplyModulo(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
  a %= m;
  b %= m;
  std::uint64_t result = 0;
  while (b != 0) {
    // Both a and result stay below m, so comparing with m - a replaces a sum that could wrap. With
    // a = 7, b = 3, m = 10: result becomes 7, a becomes 4, then 7 >= 6 gives 1, which is 21 mod
    // 10.
    if (b & 1u) result = result >= m - a ? result - (m - a) : result + a;
    a = a >= m - a ? a - (m - a) : a + a;
    b >>= 1;
  }
  return result;
}

// myMod of a product. Where the product fits the 64-bit arithmetic this is exactly myMod; otherwise
// (only for input that scrambling never writes) it is the true remainder, or 0 for negative operands.
std::int64_t ProductModulo(std::int64_t modulus, std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (MultiplyFits(a, b, product)) return myMod(modulus, product);
  if (a < 0 || b < 0 || modulus <= 0) return 0;
  return static_cast<std::int64_t>(MultiplyModulo(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b),
                                                  static_cast<std::uint64_t>(modulus)));
}

bool ParseDecimal(std::string_view text, std::int64_t& value) {
  text = platform::Trim(text, " \t");
  // from_chars would accept a minus sign, so the first character has to be a digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

ScrambleKey ScrambleKey::BuiltIn() {
  return ScrambleKey{kBuiltInModulus, kBuiltInScrambleExponent, kBuiltInUnscrambleExponent};
}

bool ScrambleKey::IsValid() const {
  if (!HasBitWidth(modulus, 29) || !HasBitWidth(scrambleExponent, 15) || !HasBitWidth(unscrambleExponent, 29))
    return false;
  // With the widths checked first, each product in these 65536 round trips stays below 2^58 and
  // fits the 64-bit arithmetic.
  for (std::int64_t block = 0; block <= 0xFFFF; ++block) {
    const std::int64_t scrambled = CodeOf(modulus, scrambleExponent, block);
    if (CodeOf(modulus, unscrambleExponent, scrambled) != block) return false;
  }
  return true;
}

bool ScrambleKey::Parse(std::string_view text, ScrambleKey& key) {
  std::int64_t numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const size_t comma = text.find(',');
    // A comma must follow the first two numbers and must not follow the third. The key is assigned
    // after the loop, so a failure leaves it unchanged.
    if ((comma == std::string_view::npos) != (i == 2)) return false;
    if (!ParseDecimal(text.substr(0, comma), numbers[i])) return false;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  key = ScrambleKey{numbers[0], numbers[1], numbers[2]};
  return true;
}

char wandle(int digit) {
  if (digit >= 0 && digit <= 9) return static_cast<char>('0' + digit);
  if (digit >= 10 && digit <= 17) return static_cast<char>('A' + (digit - 10));
  if (digit >= 18 && digit <= 22) return static_cast<char>('J' + (digit - 18));
  if (digit >= 23 && digit <= 33) return static_cast<char>('P' + (digit - 23));
  return '?';
}

std::uint8_t reWandle(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'H') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'J' && c <= 'N') return static_cast<std::uint8_t>(c - 'J' + 18);
  // 'P' is 80, so P to Z give 23 to 33.
  return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 57u);
}

std::string IntToMy(std::uint32_t value) {
  std::string digits;
  // 1000 is 29 * 34 + 14 and gives "VE"; testing at the end lets 0 give "0".
  do {
    digits.insert(digits.begin(), wandle(static_cast<int>(value % 34u)));
    value /= 34u;
  } while (value != 0);
  return digits;
}

std::uint32_t MyToInt(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) value = value * 34u + reWandle(c);
  return value;
}

std::int64_t myMod(std::int64_t modulus, std::int64_t value) {
  if (value < modulus) return value;
  // No key has a modulus of 0 (no remainder) or -1 (the division would overflow); neither may fail.
  if (modulus == 0) return value;
  if (modulus == -1) return 0;
  return value - (value / modulus) * modulus;
}

std::int64_t CodeOf(std::int64_t modulus, std::int64_t exponent, std::int64_t base) {
  std::int64_t result = 1;
  for (;;) {
    // Square and multiply: each odd exponent bit multiplies the current power in. For base 4,
    // exponent 3, modulus 33: result 4, base 16, then 64 mod 33 = 31.
    if (exponent % 2 != 0) result = ProductModulo(modulus, result, base);
    if (exponent <= 1) return result;
    base = ProductModulo(modulus, base, base);
    exponent /= 2;
  }
}

std::string codiere(std::string_view text, std::int64_t exponent, std::int64_t modulus) {
  std::string bytes(text);
  // Blocks need two bytes, so "A" is padded to "A " and becomes 65 * 256 + 32 = 16672.
  if (bytes.size() % 2 != 0) bytes.push_back(' ');
  std::string result;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const std::int64_t block = static_cast<unsigned char>(bytes[i]) * 256 + static_cast<unsigned char>(bytes[i + 1]);
    if (!result.empty()) result.push_back('-');
    result += IntToMy(static_cast<std::uint32_t>(CodeOf(modulus, exponent, block)));
  }
  return result;
}

std::string decodiere(std::string_view text, std::int64_t exponent, std::int64_t modulus) {
  std::string result;
  size_t start = 0;
  while (start <= text.size()) {
    // Line breaks separate blocks just as "-" does, and the empty pieces between "\r" and "\n" are
    // skipped.
    size_t end = text.find_first_of("-\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      const std::int64_t block = CodeOf(modulus, exponent, static_cast<std::int64_t>(MyToInt(piece)));
      result.push_back(static_cast<char>((block >> 8) & 0xFF));
      result.push_back(static_cast<char>(block & 0xFF));
    }
    start = end + 1;
  }
  // At most one final space is removed, matching the single pad of codiere.
  if (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

}  // namespace config
