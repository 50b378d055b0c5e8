#include "search/rights_filter.h"

#include <gtest/gtest.h>

#include "fake_index_server.h"

namespace {

using searchtest::kLurRead;
using searchtest::kLurWrite;
using searchtest::kTypeGroup;
using searchtest::kTypeKey;
using searchtest::kTypeUser;

// The archive: anna (id 5, own key 3) is in groups 20 (key 4) and 21; chef has archive id 0.
void FillUsers(searchtest::FakePort& port) {
  port.users["anna"] = ix::UserInfo{5, {3}};
  port.users["chef"] = ix::UserInfo{0, {}};
  port.groupsOf[5] = {ix::UserInfo{20, {4}}, ix::UserInfo{21, {}}};
}

class RightsFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillUsers(fake_.port);
    std::string error;
    ASSERT_TRUE(fake_.session->Login(error)) << error;
  }
  searchtest::FakeSession fake_;
};

TEST_F(RightsFilterTest, VisibilityTable) {
  const int read = kLurRead, write = kLurWrite, both = kLurRead | kLurWrite;
  const struct {
    const char* account;
    std::vector<ix::AclItem> acl;  // {access, id, type}
    bool visible;
  } cases[] = {
      {"anna", {}, true},
      {"anna", {{read, 5, kTypeUser}}, true},
      {"anna", {{both, 5, kTypeUser}}, true},
      {"anna", {{write, 5, kTypeUser}}, false},
      {"anna", {{read, 6, kTypeUser}}, false},
      {"anna", {{read, 20, kTypeGroup}}, true},
      {"anna", {{write, 20, kTypeGroup}}, false},  // a group entry without the read right grants nothing
      {"anna", {{read, 99, kTypeGroup}}, false},
      {"anna", {{read, 3, kTypeKey}}, true},     // the user's own key
      {"anna", {{read, 4, kTypeKey}}, true},     // a key of one of the user's groups
      {"anna", {{write, 4, kTypeKey}}, false},   // a key entry without the read right grants nothing
      {"anna", {{read, 3, kTypeGroup}}, false},  // key 3 is no group
      {"anna", {{read, 5, kTypeGroup}}, false},  // the user's id is no group
      {"anna", {{read, 6, kTypeUser}, {write, 5, kTypeUser}, {read, 21, kTypeGroup}}, true},
      {"chef", {{0, 99, kTypeUser}}, true},  // archive user id 0 sees every hit
      {"chef", {}, true},
      {"ghost", {}, true},  // unknown to the archive: only hits without entries
      {"ghost", {{read, -1, kTypeUser}}, false},
      {"ghost", {{read, 20, kTypeGroup}, {read, 3, kTypeKey}}, false},
      {"", {{read, 5, kTypeUser}}, false},
  };
  for (const auto& c : cases) {
    search::RightsFilter filter(*fake_.session, c.account);
    ix::Sord sord = searchtest::Object(1, c.acl);
    EXPECT_EQ(filter.IsVisible(sord), c.visible) << c.account << " with " << c.acl.size() << " entries";
  }
}

TEST_F(RightsFilterTest, AKnownUserIsLookedUpOnceAndOnlyWhenAHitHasEntries) {
  search::RightsFilter filter(*fake_.session, "anna");
  EXPECT_TRUE(filter.IsVisible(searchtest::Object(1)));
  EXPECT_EQ(fake_.port.CountOf("checkoutUsers"), 0);
  for (int i = 0; i < 3; ++i) filter.IsVisible(searchtest::Object(2, {{kLurRead, 99, kTypeUser}}));
  ASSERT_EQ(fake_.port.CountOf("checkoutUsers"), 2);  // the user by name, then the user's groups by id
  EXPECT_EQ(fake_.port.calls.back().lookup, "5");
  EXPECT_EQ(filter.UserId(), 5);
}

TEST_F(RightsFilterTest, AnUnknownUserIsLookedUpAgainForEveryHitWithEntries) {
  search::RightsFilter filter(*fake_.session, "ghost");
  filter.IsVisible(searchtest::Object(1, {{kLurRead, 5, kTypeUser}}));
  filter.IsVisible(searchtest::Object(2));
  filter.IsVisible(searchtest::Object(3, {{kLurRead, 5, kTypeUser}}));
  filter.IsVisible(searchtest::Object(4, {{kLurRead, 20, kTypeGroup}}));
  EXPECT_EQ(fake_.port.CountOf("checkoutUsers"), 3);
  for (const auto& call : fake_.port.calls) {
    if (call.operation == "checkoutUsers") {
      EXPECT_EQ(call.lookup, "ghost");
    }
  }
  EXPECT_EQ(filter.UserId(), -1);
}

TEST_F(RightsFilterTest, AMissingConstantIsAFailureNotAVerdict) {
  fake_.session->IXConstants->raw.members.erase(fake_.session->IXConstants->raw.members.begin());  // ACCESS
  search::RightsFilter filter(*fake_.session, "anna");
  EXPECT_TRUE(filter.IsVisible(searchtest::Object(1)));
  EXPECT_THROW(filter.IsVisible(searchtest::Object(2, {{kLurRead, 5, kTypeUser}})), ix::IxError);
}

}  // namespace
