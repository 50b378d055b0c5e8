/*
 * Pins down the scrambling of texts with a key of one modulus and two exponents. codiere takes a
 * text two bytes at a time, CodeOf raises each block to the scrambling exponent modulo the
 * modulus, and IntToMy writes the result in base 34, with "-" between blocks. decodiere goes back
 * through MyToInt and CodeOf with the other exponent. The tests cover the key's rules, the helpers
 * one by one, and then whole texts, including input that codiere would not write.
 */
#include "config/secure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using config::ScrambleKey;

const ScrambleKey kKey = ScrambleKey::BuiltIn();

// The two helpers share the modulus and differ in the exponent; swapping the exponents would break
// every round trip below.
std::string Scramble(const std::string& text) { return config::codiere(text, kKey.scrambleExponent, kKey.modulus); }
std::string Unscramble(const std::string& text) {
  return config::decodiere(text, kKey.unscrambleExponent, kKey.modulus);
}

TEST(ScrambleKey, BuiltInKeyHasTheStatedWidths) {
  EXPECT_EQ(kKey.modulus, 433771951);
  EXPECT_EQ(kKey.scrambleExponent, 28513);
  EXPECT_EQ(kKey.unscrambleExponent, 277065233);
  // The bounds mean 29 bits for the modulus and the unscrambling exponent, and 15 bits for the
  // scrambling exponent.
  EXPECT_GE(kKey.modulus, 1 << 28);
  EXPECT_LT(kKey.modulus, 1 << 29);
  EXPECT_GE(kKey.scrambleExponent, 1 << 14);
  EXPECT_LT(kKey.scrambleExponent, 1 << 15);
  EXPECT_GE(kKey.unscrambleExponent, 1 << 28);
  EXPECT_LT(kKey.unscrambleExponent, 1 << 29);
  EXPECT_TRUE(kKey.IsValid());
}

TEST(ScrambleKey, EveryBlockValueComesBackThroughTheWrittenForm) {
  // Two bytes make a block, so these 65536 values are all the blocks there can be.
  for (std::int64_t block = 0; block <= 0xFFFF; ++block) {
    const std::int64_t scrambled = config::CodeOf(kKey.modulus, kKey.scrambleExponent, block);
    ASSERT_GE(scrambled, 0);
    ASSERT_LT(scrambled, kKey.modulus);
    const std::string written = config::IntToMy(static_cast<std::uint32_t>(scrambled));
    // Six digits always suffice: the modulus lies below 2^29 = 536870912, and 34^6 is 1544804416.
    ASSERT_LE(written.size(), 6u) << block;
    const std::uint32_t read = config::MyToInt(written);
    ASSERT_EQ(config::CodeOf(kKey.modulus, kKey.unscrambleExponent, read), block) << block;
  }
}

TEST(ScrambleKey, ScrambledTextOfTheBuiltInKeyStaysTheSame) {
  // Files written with one key are readable only with the same key: this pins the key's numbers.
  EXPECT_EQ(Scramble("geheim"), "7ND4KX-8TVS14-2C2E2C");
  EXPECT_EQ(Scramble("a"), "3WCSA3");
  EXPECT_EQ(Unscramble("7ND4KX-8TVS14-2C2E2C"), "geheim");
}

TEST(ScrambleKey, ParseTakesThreeDecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    ScrambleKey key;
  };
  // Parse judges only the form, so "1,2,3" is accepted here although IsValid would reject it.
  // Blanks around a number are allowed; signs, hexadecimal, empty parts and numbers too large for
  // 64 bits are not.
  const Case cases[] = {
      {"433771951,28513,277065233", true, {433771951, 28513, 277065233}},
      {" 370045649 , 20243 ,337160987 ", true, {370045649, 20243, 337160987}},
      {"1,2,3", true, {1, 2, 3}},
      {"1,2", false, {}},
      {"1,2,3,4", false, {}},
      {"1,,3", false, {}},
      {"a,b,c", false, {}},
      {"-1,2,3", false, {}},
      {"+1,2,3", false, {}},
      {"0x10,2,3", false, {}},
      {"1;2;3", false, {}},
      {"", false, {}},
      {"99999999999999999999,1,1", false, {}},
  };
  for (const Case& c : cases) {
    ScrambleKey key;
    EXPECT_EQ(ScrambleKey::Parse(c.text, key), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(key.modulus, c.key.modulus) << c.text;
      EXPECT_EQ(key.scrambleExponent, c.key.scrambleExponent) << c.text;
      EXPECT_EQ(key.unscrambleExponent, c.key.unscrambleExponent) << c.text;
    }
  }
}

TEST(ScrambleKey, IsValidChecksWidthsAndTheRoundTrip) {
  struct Case {
    ScrambleKey key;
    bool valid;
    const char* why;
  };
  // Halving or doubling one number moves it just out of its width: 28513 / 2 = 14256 is below 2^14
  // = 16384. The third key has correct widths, so only the round trip can reject it.
  const Case cases[] = {
      {{433771951, 28513, 277065233}, true, "built-in"},
      {{370045649, 20243, 337160987}, true, "another valid pair"},
      {{433771951, 28513, 277065235}, false, "exponents do not undo each other"},
      {{433771951 / 2, 28513, 277065233}, false, "modulus of 28 bits"},
      {{433771951, 28513 / 2, 277065233}, false, "scrambling exponent of 14 bits"},
      {{433771951, 28513 * 2, 277065233}, false, "scrambling exponent of 16 bits"},
      {{433771951, 28513, 277065233 / 2}, false, "unscrambling exponent of 28 bits"},
      {{0, 0, 0}, false, "zero"},
      {{-433771951, 28513, 277065233}, false, "negative modulus"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.IsValid(), c.valid) << c.why;
}

TEST(Secure, WandleAndReWandle) {
  const std::string digits = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  for (int d = 0; d < 34; ++d) {
    EXPECT_EQ(config::wandle(d), digits[static_cast<size_t>(d)]);
    EXPECT_EQ(config::reWandle(digits[static_cast<size_t>(d)]), d);
  }
  // Characters the digits leave out still read, as their code minus 57 modulo 256.
  EXPECT_EQ(config::reWandle('I'), 16);
  EXPECT_EQ(config::reWandle('O'), 22);
  EXPECT_EQ(config::reWandle('a'), 40);
  // 1 - 57 = -56, which wraps to 200, so values beyond the 34 digits are possible.
  EXPECT_EQ(config::reWandle('\x01'), 200);
  EXPECT_EQ(config::reWandle('\xFF'), 198);
}

TEST(Secure, IntToMyAndMyToInt) {
  EXPECT_EQ(config::IntToMy(0), "0");
  EXPECT_EQ(config::IntToMy(33), "Z");
  EXPECT_EQ(config::IntToMy(34), "10");
  EXPECT_EQ(config::IntToMy(0xFFFFFFFFu), "2SHZKMH");
  EXPECT_EQ(config::MyToInt(""), 0u);
  EXPECT_EQ(config::MyToInt("10"), 34u);
  EXPECT_EQ(config::MyToInt("2SHZKMH"), 0xFFFFFFFFu);
  // Wraps around in 32 bits.
  EXPECT_EQ(config::MyToInt("2SHZKMJ"), 0u);
}

TEST(Secure, MyModAndCodeOf) {
  // The modulus comes first. A value below it comes back unchanged, even a negative one; 200
  // becomes 200 - 2 * 97 = 6.
  EXPECT_EQ(config::myMod(97, 50), 50);
  EXPECT_EQ(config::myMod(97, 97), 0);
  EXPECT_EQ(config::myMod(97, 200), 6);
  EXPECT_EQ(config::myMod(97, -5), -5);
  // Moduli no key has: a negative one divides as the rule says; 0 and -1 do not fail.
  EXPECT_EQ(config::myMod(-7, 20), 6);
  EXPECT_EQ(config::myMod(-7, -20), -20);
  EXPECT_EQ(config::myMod(0, 5), 5);
  EXPECT_EQ(config::myMod(-1, 5), 0);
  EXPECT_EQ(config::myMod(-1, std::numeric_limits<std::int64_t>::max()), 0);
  EXPECT_EQ(config::CodeOf(97, 0, 12345), 1);
  EXPECT_EQ(config::CodeOf(97, 1, 200), 6);
  // 3 to the power of 5 is 243, which leaves 49.
  EXPECT_EQ(config::CodeOf(97, 5, 3), 243 % 97);
  EXPECT_EQ(config::CodeOf(1000003, 65537, 42), 339171);
}

TEST(Secure, CodiereAndDecodiereEdgeCases) {
  EXPECT_EQ(Scramble(""), "");
  EXPECT_EQ(Unscramble(""), "");
  EXPECT_EQ(Unscramble("---"), "");
  EXPECT_EQ(Unscramble("-\r\n-"), "");
  // n characters give (n + 1) / 2 blocks joined by "-".
  for (const std::string& text : {std::string("x"), std::string("xy"), std::string("xyz"), std::string("abcdefg")}) {
    const std::string scrambled = Scramble(text);
    // "xyz" has three characters, hence two blocks and one "-".
    EXPECT_EQ(static_cast<size_t>(std::count(scrambled.begin(), scrambled.end(), '-')) + 1, (text.size() + 1) / 2);
    EXPECT_EQ(scrambled.front() == '-' || scrambled.back() == '-', false);
    EXPECT_EQ(Unscramble(scrambled), text);
  }
  // Of even length with a trailing space: that one space is lost.
  EXPECT_EQ(Unscramble(Scramble("ab ")), "ab ");
  EXPECT_EQ(Unscramble(Scramble("abc ")), "abc");
  // Empty pieces and line breaks between pieces are skipped.
  const std::string scrambled = Scramble("geheim");
  std::string spread = scrambled;
  // The first "-" becomes two with a line break behind them, which gives an empty piece as well as
  // a break.
  spread.replace(spread.find('-'), 1, "--\r\n");
  EXPECT_EQ(Unscramble("-" + spread + "-"), "geheim");
}

TEST(Secure, TextsScrambleOverTheirUtf8Bytes) {
  // The text has 15 bytes, and its first block already splits the ä, so characters are whole again
  // only once the blocks are joined.
  const std::string text = "Pässwörd €!";
  EXPECT_EQ(Unscramble(Scramble(text)), text);
  // The explicit length keeps the zero byte, which would otherwise end the string.
  EXPECT_EQ(Unscramble(Scramble(std::string("\0\xFF", 2))), std::string("\0\xFF", 2));
}

TEST(Secure, DecodiereNeverFailsOnPiecesCodiereNeverWrites) {
  // Seven or more digits and characters outside the digit set: any two characters per piece serve.
  for (const char* text :
       {"ZZZZZZZ", "ZZZZZZZZZZZZZZZZ", "2SHZKMH-10", "aaaaaaaaaa-%%%", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"}) {
    const std::string clear = Unscramble(text);
    // No input here has more than two pieces, and a piece yields at most two characters however
    // long it is.
    EXPECT_LE(clear.size(), 2u * 2u) << text;
  }
  EXPECT_NO_FATAL_FAILURE(config::CodeOf(433771951, 277065233, 0xFFFFFFFFll));
  // The square of 0xFFFFFFFF does not fit a signed 64-bit integer, so the block has to be reduced
  // before it is multiplied. Reduced, it is 391019736, and its square fits.
  EXPECT_EQ(config::CodeOf(433771951, 3, 0xFFFFFFFFll), config::CodeOf(433771951, 3, 0xFFFFFFFFll % 433771951));
}

}  // namespace
