/*
 * Checks how BuildSearchFields pairs a template's shown lines with the mask lines of the same
 * number, and which lines get a key, a field or neither. The fake server supplies the masks, and
 * the session's MaskNames leads from the template's mask id to the mask's name.
 */
#include "search/search_fields.h"

#include <gtest/gtest.h>

#include "fake_index_server.h"
#include "search_template.h"
#include "source_file.h"
#include "temp_folder.h"

namespace {

class SearchFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ix::DocMaskLine> lines;
    for (int i = 0; i < 50; ++i) {
      const std::string number = std::to_string(i);
      lines.push_back({std::string("Feld ") += number, std::string("K") += number});
    }
    // Only the name goes; the key K1 stays, so a test can tell a line without a field from one
    // that was passed over.
    lines[1].name_ = "";
    fake_.port.masks["Rechnung neu"] = lines;
    fake_.port.masks["Rechnung alt"] = {{"Alt", "A0"}};
    // Two masks carry id 3: the last one names it.
    fake_.session->MaskNames = {{"Rechnung alt", 3}, {"Sonstiges", 4}, {"Rechnung neu", 3}};
  }
  testing_support::TempFolder folder_;
  searchtest::FakeSession fake_;
};

TEST_F(SearchFieldsTest, EveryShownLineWithANamedMaskLineGetsAFieldInLineOrder) {
  auto t = searchtest::MakeTemplate(folder_.Dir(), "T", 3, {{7, true}, {0, true}, {1, true}, {2, false}, {49, true}});
  const auto fields = search::BuildSearchFields(*fake_.session, *t);

  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].tag, 0);
  EXPECT_EQ(fields[0].label, "Feld 0");
  EXPECT_EQ(fields[1].tag, 7);
  EXPECT_EQ(fields[1].label, "Feld 7");
  EXPECT_EQ(fields[2].tag, 49);
  EXPECT_EQ(fields[2].label, "Feld 49");
  for (const auto& f : fields) EXPECT_EQ(f.text, "");

  // A shown line whose mask line has no name gets its key but no field; a hidden line gets nothing.
  EXPECT_EQ(t->GetMask()->GetLine(0)->Key, "K0");
  EXPECT_EQ(t->GetMask()->GetLine(1)->Key, "K1");
  EXPECT_EQ(t->GetMask()->GetLine(2)->Key, "");
  EXPECT_EQ(t->GetMask()->GetLine(7)->Key, "K7");
}

TEST_F(SearchFieldsTest, AMaskTheSessionDoesNotKnowKeepsTheLinesLoadedBefore) {
  fake_.session->MaskLines = {{"Vorher", "V0"}};
  // Id 99 is not in MaskNames, so no mask is fetched and the single line set above serves both
  // template lines.
  auto t = searchtest::MakeTemplate(folder_.Dir(), "T", 99, {{0, true}, {1, true}});
  const auto fields = search::BuildSearchFields(*fake_.session, *t);
  ASSERT_EQ(fields.size(), 1u);  // line 1 has no mask line
  EXPECT_EQ(fields[0].label, "Vorher");
  EXPECT_EQ(fake_.port.CountOf("checkoutDocMask"), 0);
}

TEST_F(SearchFieldsTest, ATemplateWithoutShownLinesGivesNoField) {
  auto t = searchtest::MakeTemplate(folder_.Dir(), "T", 3, {{0, false}});
  EXPECT_TRUE(search::BuildSearchFields(*fake_.session, *t).empty());
}

}  // namespace
