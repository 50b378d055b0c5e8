/*
 * Compares template names part by part between the dots, with two passes over each pair of parts:
 * base letters first, then case-folded letters, so that an accent only breaks a tie. Small reader
 * classes deliver one unit per call to a shared comparison loop. When all parts agree, the raw
 * bytes decide. The lookup key uses the same case folding, so names with equal keys are told apart
 * only by that last step.
 */
#include "app/name_order.h"

#include "platform/text.h"

namespace app {

namespace {

// The lower-case letter of an upper-case one, for the scripts template names are written in.
char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  // U+00D7 is the multiplication sign in the middle of the capitals and has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c == 0x1E9E) return 0xDF;
  // Capitals are even here and their small letter follows (U+0100 gives U+0101); in the ranges of
  // the next test they are odd (U+0139 gives U+013A). The gaps leave out characters that do not
  // pair this way, such as the dotted and dotless i.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return c % 2 == 0 ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// Base letters of the lower-case Latin-1 letters U+00E0..U+00FF and of Latin Extended-A U+0100..U+017F.
// '2' marks a letter that sorts as two (æ, ĳ, œ); ' ' a character that is no accented letter.
constexpr char kLatin1Bases[] = "aaaaaa2ceeeeiiiidnooooo ouuuuy y";
constexpr char kExtendedABases[] =
    "aaaaaa"
    "cccccccc"
    "dddd"
    "eeeeeeeeee"
    "gggggggg"
    "hhhh"
    "iiiiiiiiii"
    "22"
    "jj"
    "kkk"
    "llllllllll"
    "nnnnnnnnn"
    "oooooo"
    "22"
    "rrrrrr"
    "ssssssss"
    "tttttt"
    "uuuuuuuuuuuu"
    "ww"
    "yyy"
    "zzzzzz"
    "s";
// The extra one is the terminating zero. The tables are indexed by code point offset, so a letter
// too many or too few would shift every base after it.
static_assert(sizeof kLatin1Bases == 0x20 + 1 && sizeof kExtendedABases == 0x80 + 1);

// The sort units of one part of a name: each letter's base letter, with ß, æ, ĳ and œ as two letters.
class BaseLetters {
 public:
  explicit BaseLetters(std::string_view part) : part_(part) {}

  bool Next(char32_t& unit) {
    // The second half of a split letter goes out before more text is read: "Maß" gives m, a, s, s.
    // Zero means that nothing is waiting.
    if (pending_) {
      unit = pending_;
      pending_ = 0;
      return true;
    }
    if (i_ >= part_.size()) return false;
    const char32_t c = FoldCase(platform::NextCodePoint(part_, i_));
    char base = ' ';
    if (c >= 0xE0 && c <= 0xFF)
      base = kLatin1Bases[c - 0xE0];
    else if (c >= 0x100 && c <= 0x17F)
      base = kExtendedABases[c - 0x100];
    if (c == 0xDF) return Pair('s', 's', unit);
    if (c == 0xE6) return Pair('a', 'e', unit);
    if (c == 0x133) return Pair('i', 'j', unit);
    if (c == 0x153) return Pair('o', 'e', unit);
    unit = base == ' ' ? c : static_cast<char32_t>(base);
    return true;
  }

 private:
  bool Pair(char32_t first, char32_t second, char32_t& unit) {
    unit = first;
    pending_ = second;
    return true;
  }
  std::string_view part_;
  size_t i_ = 0;
  char32_t pending_ = 0;
};

class FoldedLetters {
 public:
  explicit FoldedLetters(std::string_view part) : part_(part) {}
  bool Next(char32_t& unit) {
    if (i_ >= part_.size()) return false;
    unit = FoldCase(platform::NextCodePoint(part_, i_));
    return true;
  }

 private:
  std::string_view part_;
  size_t i_ = 0;
};

template <typename Units>
int CompareUnits(Units a, Units b) {
  for (;;) {
    char32_t ua = 0, ub = 0;
    const bool moreA = a.Next(ua), moreB = b.Next(ub);
    // When one side runs out first it sorts first; when both end together they are equal.
    if (!moreA || !moreB) return moreA ? 1 : moreB ? -1 : 0;
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

}  // namespace

int CompareTemplateNames(std::string_view a, std::string_view b) {
  size_t pa = 0, pb = 0;
  for (;;) {
    const size_t ea = a.find('.', pa), eb = b.find('.', pb);
    const std::string_view partA = a.substr(pa, ea == std::string_view::npos ? std::string_view::npos : ea - pa);
    const std::string_view partB = b.substr(pb, eb == std::string_view::npos ? std::string_view::npos : eb - pb);
    // The base pass covers the whole part before accents count: "Müller" sorts before "Mullerz"
    // because it is shorter, although ü itself is greater than u.
    if (const int c = CompareUnits(BaseLetters(partA), BaseLetters(partB))) return c;
    if (const int c = CompareUnits(FoldedLetters(partA), FoldedLetters(partB))) return c;
    const bool moreA = ea != std::string_view::npos, moreB = eb != std::string_view::npos;
    // The name without a further part comes first, so "A" precedes "A.B".
    if (!moreA || !moreB) {
      if (moreA != moreB) return moreA ? 1 : -1;
      break;
    }
    pa = ea + 1;
    pb = eb + 1;
  }
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

std::u32string CaseFoldKey(std::string_view name) {
  std::u32string key;
  key.reserve(name.size());
  for (size_t i = 0; i < name.size();) key.push_back(FoldCase(platform::NextCodePoint(name, i)));
  return key;
}

}  // namespace app
