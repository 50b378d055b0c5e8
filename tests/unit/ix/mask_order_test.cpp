// The order of the storage-mask list.
#include <gtest/gtest.h>

#include "ix/mask_order.h"

namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& names) {
  ix::TarrMaskEntry masks;
  int id = 0;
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
  const std::vector<Case> cases = {
      {{"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}},
      {{"alpha", "Alpha"}, {"alpha", "Alpha"}},  // equal when upper-cased: the server's order stays
      {{"Ärzte", "Zahlen"}, {"Zahlen", "Ärzte"}},
      {{"ärzte", "Zahlen", "Arzt"}, {"Arzt", "Zahlen", "ärzte"}},
      {{"Rechnungen", "Rechnung"}, {"Rechnung", "Rechnungen"}},  // a prefix first
      {{"b", "_", "a", "1", ""}, {"", "1", "a", "b", "_"}},  // by upper-cased code: A (41) before _ (5F)
      {{"Œuvre", "œuvre", "Zz"}, {"Zz", "Œuvre", "œuvre"}},
      {{"one"}, {"one"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.server), c.sorted);
}

TEST(MaskOrder, IdsMoveWithTheirNames) {
  ix::TarrMaskEntry masks = {{"c", 3}, {"a", 1}, {"b", 2}};
  ix::SortMaskNames(masks);
  for (const auto& m : masks) EXPECT_EQ(m.Name[0] - 'a' + 1, m.Id);
}

TEST(MaskOrder, UpperCasingCoversLatinOneAndExtendedA) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"äöüàéçñøþ", "ÄÖÜÀÉÇÑØÞ"}, {"ÿ", "Ÿ"},  {"ß", "ß"},    {"÷", "÷"}, {"ąčęłńőšźž", "ĄČĘŁŃŐŠŹŽ"},
      {"ı", "I"},                 {"ſ", "S"},   {"ĸ", "ĸ"},    {"ŀ", "Ŀ"}, {"µ", "Μ"},
      {"ßtraße", "ßTRAßE"},       {"日本", "日本"}, {"abc", "ABC"},
  };
  for (const auto& [in, upper] : cases) EXPECT_EQ(ix::UpperCaseForSort(in), ix::UpperCaseForSort(upper)) << in;
  EXPECT_TRUE(ix::MaskNameGreater("Ärzte", "Zahlen"));
  EXPECT_FALSE(ix::MaskNameGreater("alpha", "ALPHA"));
}

}  // namespace
