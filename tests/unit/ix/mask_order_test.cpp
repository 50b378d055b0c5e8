// The order of the storage-mask list.
#include <gtest/gtest.h>

#include <algorithm>

#include "ix/mask_order.h"

namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& names) {
  ix::TarrMaskEntry masks;
  int id = 0;
  // Numbers the entries 1, 2, 3 in the order given. The ids are not returned, so callers compare
  // names alone.
  for (const auto& n : names) masks.push_back(ix::TMaskEntry{n, ++id});
  ix::SortMaskNames(masks);
  std::vector<std::string> out;
  for (const auto& m : masks) out.push_back(m.Name);
  return out;
}

TEST(MaskOrder, SortsLikeTheListShowsIt) {
  struct Case {
    std::vector<std::string> server, sorted;
  };
  // Names compare by the code of the upper-cased character and not as in a dictionary: Ä (C4)
  // follows Z (5A), so Ärzte stands after Zahlen, and so does ärzte because it is upper-cased
  // first.
  const std::vector<Case> cases = {
      {{"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}},
      {{"alpha", "Alpha"}, {"alpha", "Alpha"}},  // equal when upper-cased: the server's order stays
      {{"Ärzte", "Zahlen"}, {"Zahlen", "Ärzte"}},
      {{"ärzte", "Zahlen", "Arzt"}, {"Arzt", "Zahlen", "ärzte"}},
      {{"Rechnungen", "Rechnung"}, {"Rechnung", "Rechnungen"}},  // a prefix first
      {{"b", "_", "a", "1", ""}, {"", "1", "a", "b", "_"}},      // by upper-cased code: A (41) before _ (5F)
      {{"Œuvre", "œuvre", "Zz"}, {"Zz", "Œuvre", "œuvre"}},
      {{"one"}, {"one"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.server), c.sorted);
}

TEST(MaskOrder, IdsMoveWithTheirNames) {
  ix::TarrMaskEntry masks = {{"c", 3}, {"a", 1}, {"b", 2}};
  ix::SortMaskNames(masks);
  // Name and id were paired as a=1, b=2, c=3: for c, 'c' - 'a' + 1 gives 3.
  for (const auto& m : masks) EXPECT_EQ(m.Name[0] - 'a' + 1, m.Id);
}

TEST(MaskOrder, UpperCasingFollowsUnicode) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"äöüàéçñøþ", "ÄÖÜÀÉÇÑØÞ"},
      {"ÿ", "Ÿ"},
      {"ß", "ß"},
      {"÷", "÷"},
      {"ąčęłńőšźž", "ĄČĘŁŃŐŠŹŽ"},
      {"ı", "I"},
      {"ſ", "S"},
      {"ĸ", "ĸ"},
      {"ŀ", "Ŀ"},
      {"µ", "Μ"},
      {"ßtraße", "ßTRAßE"},
      {"日本", "日本"},
      {"abc", "ABC"},
      // Beyond Latin-1: Latin Extended-B and Additional, Greek, Cyrillic, Armenian, full-width letters,
      // letters outside the Basic Multilingual Plane.
      {"ǆ", "Ǆ"},
      {"ǅ", "Ǆ"},
      {"ạệ", "ẠỆ"},
      {"άλφα ς", "ΆΛΦΑ Σ"},
      {"ᾳ", "ᾼ"},
      {"договор ё", "ДОГОВОР Ё"},
      {"աբ", "ԱԲ"},
      {"ａｚ", "ＡＺ"},
      {"𐐨", "𐐀"},
      {"ﬀ", "ﬀ"},
      {"ǰ", "ǰ"},
  };
  // Both sides go through UpperCaseForSort, so a pair passes when the two spellings sort as the
  // same name.
  for (const auto& [in, upper] : cases) EXPECT_EQ(ix::UpperCaseForSort(in), ix::UpperCaseForSort(upper)) << in;
  EXPECT_TRUE(ix::MaskNameGreater("Ärzte", "Zahlen"));
  // Names that are equal when upper-cased are not greater, which is what leaves such neighbours in
  // the server's order.
  EXPECT_FALSE(ix::MaskNameGreater("alpha", "ALPHA"));
  EXPECT_EQ(Sorted({"договор", "Акт", "акт", "Вид"}), (std::vector<std::string>{"Акт", "акт", "Вид", "договор"}));
}

TEST(MaskOrder, SameOrderAsABubbleSortOfNeighbours) {
  // The list's order is defined by passes over neighbouring pairs that swap only strictly greater names.
  auto bubble = [](std::vector<std::string> names) {
    for (bool swapped = true; swapped;) {
      swapped = false;
      // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an
      // empty list.
      for (size_t i = 0; i + 1 < names.size(); ++i)
        if (ix::MaskNameGreater(names[i], names[i + 1])) {
          std::swap(names[i], names[i + 1]);
          swapped = true;
        }
    }
    return names;
  };
  const std::vector<std::string> pool = {"b", "B", "a", "", "Ä", "ä", "ab", "AB", "Ab", "z", "_", "1"};
  for (size_t start = 0; start < pool.size(); ++start) {
    std::vector<std::string> names;
    // 7 and 12 share no factor, so twelve steps visit the whole pool. From i = 12 on the names
    // repeat, suffix included because 12 is divisible by 3, which puts equal names into the list.
    for (size_t i = 0; i < 20; ++i)
      names.push_back(pool[(start + i * 7) % pool.size()] + std::to_string(i % 3 == 0 ? 1 : 0));
    for (size_t i = 0; i < 5; ++i) names.push_back(pool[(start + i) % pool.size()]);
    EXPECT_EQ(Sorted(names), bubble(names));
  }
}

TEST(MaskOrder, LongListFromTheServerIsSorted) {
  std::vector<std::string> names;
  // Adding 100'000 gives six digits throughout, so text order is number order. The list starts
  // fully reversed, where swapping neighbours would take about 1.8 billion swaps.
  for (int i = 60'000; i > 0; --i) names.push_back("Maske " + std::to_string(100'000 + i));
  const std::vector<std::string> sorted = Sorted(names);
  EXPECT_EQ(sorted.front(), "Maske 100001");
  EXPECT_EQ(sorted.back(), "Maske 160000");
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

}  // namespace
