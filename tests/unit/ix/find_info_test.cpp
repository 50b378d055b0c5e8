// The find request built from a search template.
#include <gtest/gtest.h>

#include "config/classification.h"
#include "fake_index_server.h"
#include "ix/elo.h"

namespace {

// Members are built in the order of their declaration. port_ and clock_ stand before elo_ because
// its constructor receives both, and they are destroyed after it.
class FindInfoTest : public ::testing::Test {
 protected:
  FindInfoTest() : elo_(std::make_unique<searchtest::FakePortClient>(port_), clock_), template_("") {}

  config::TMaskLine* Line(int number, const std::string& value, const std::string& key) {
    template_.GetMask()->AddLine(number);
    config::TMaskLine* line = template_.GetMask()->GetLine(number);
    line->SetValue(value);
    line->Key = key;
    return line;
  }

  searchtest::FakePort port_;
  testing_support::ManualClock clock_;
  ix::TElo elo_;
  config::TClassification template_;
};

// Lines are added as 5, then 2, to show that the position comes from the line number and not from
// the order of adding. The highest number, 5, gives 5 + 1 = 6 entries.
TEST_F(FindInfoTest, LinesTwoAndFiveGiveSixEntriesWithGapsAbsent) {
  template_.GetMask()->SetMaskId(4711);
  Line(5, "Meier", "NAME");
  Line(2, "", "");
  const ix::FindInfo f = elo_.BuildFindInfo(template_);
  ASSERT_TRUE(f.findByIndex);
  EXPECT_EQ(f.findByIndex->maskId, "4711");
  const auto& keys = f.findByIndex->objKeys;
  ASSERT_EQ(keys.size(), 6u);
  // Numbers without a line stay as absent entries, so that index and line number keep matching.
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(keys[static_cast<size_t>(i)]) << i;
  ASSERT_TRUE(keys[5]);
  EXPECT_EQ(keys[5]->id, 5);
  EXPECT_EQ(keys[5]->name_, "NAME");
  EXPECT_EQ(keys[5]->data, std::vector<std::string>{"Meier"});
  EXPECT_EQ(keys[5]->objId, 0);
  ASSERT_TRUE(keys[2]);  // an empty value still goes out, with one empty data item
  EXPECT_EQ(keys[2]->data, std::vector<std::string>{""});
  EXPECT_EQ(keys[2]->name_, "");
  ASSERT_TRUE(f.findByType);
  EXPECT_TRUE(f.findByType->typeDocuments);
  EXPECT_FALSE(f.findByType->typeStructures);
  // Building the request must not contact the server or open a connection.
  EXPECT_TRUE(port_.log.empty());
  EXPECT_FALSE(elo_.Connected);
}

// SetMaskId is not called here, and the untouched template yields mask id "0".
TEST_F(FindInfoTest, TemplateWithoutLinesGivesAnEmptyKeyArray) {
  const ix::FindInfo f = elo_.BuildFindInfo(template_);
  EXPECT_EQ(f.findByIndex->maskId, "0");
  EXPECT_TRUE(f.findByIndex->objKeys.empty());
  EXPECT_TRUE(f.findByType->typeDocuments);
}

TEST_F(FindInfoTest, AllFiftyLines) {
  for (int i = 0; i < 50; ++i) Line(i, "v" + std::to_string(i), "K" + std::to_string(i));
  const ix::FindInfo f = elo_.BuildFindInfo(template_);
  ASSERT_EQ(f.findByIndex->objKeys.size(), 50u);
  EXPECT_EQ(f.findByIndex->objKeys[49]->data[0], "v49");
}

}  // namespace
