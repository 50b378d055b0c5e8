/*
 * Runs search::FindDocuments against a fake Index server and checks both the ids it returns and
 * the calls it needed to get them. The fixture owns the template, the fake session and its port,
 * which supplies the objects and records the calls. A test sets up the port, lets Find or
 * FailureOf run one whole search, and then reads the call log. Time comes from the fake session's
 * clock, so the two-minute limit is reached without waiting.
 */
#include "search/find_documents.h"

#include <gtest/gtest.h>

#include "fake_index_server.h"
#include "search_template.h"
#include "source_file.h"
#include "temp_folder.h"

namespace {

using searchtest::kLurRead;
using searchtest::kTypeUser;

class FindDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mask 3 and the value 4711 are what the test of the sent request expects to find again in the
    // port's last find.
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{0, true, "4711"}});
    // Id 5 is what makes an object visible: FillArchive gives readable objects an entry for 5 and
    // hidden ones an entry for 6.
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
  }

  // `count` objects with ids 1..count; those in `hidden` (by id) carry an entry that anna may not read.
  void FillArchive(int count, int hiddenUpTo = 0) {
    // Hidden objects take the lowest ids, so a find has to page past them before it meets a hit.
    // Objects are appended, so a test that fills the archive twice must clear it in between.
    for (int id = 1; id <= count; ++id)
      fake_.port.objects.push_back(id <= hiddenUpTo ? searchtest::Object(id, {{kLurRead, 6, kTypeUser}})
                                                    : searchtest::Object(id, {{kLurRead, 5, kTypeUser}}));
  }

  std::vector<int> Find(int maximum) {
    search::FindOptions options{[maximum] { return maximum; }, [] { return std::string("anna"); }};
    // Each call builds its own deadline, so a second Find in one test gets the full time again
    // even when the first used it up.
    const search::SearchDeadline deadline(*fake_.session);
    std::vector<int> ids;
    for (const auto& sord : search::FindDocuments(*fake_.session, *template_, options, deadline))
      ids.push_back(sord.id);
    return ids;
  }

  // The text of the find's failure, or "<no failure>".
  std::string FailureOf(int maximum) {
    try {
      Find(maximum);
    } catch (const search::FindFailed& e) {
      return e.what();
    }
    return "<no failure>";
  }

  // Gives the start index of each further page in call order and checks in passing that each asks
  // for 50 objects.
  std::vector<int> NextPageStarts() const {
    std::vector<int> starts;
    for (const auto& call : fake_.port.calls)
      if (call.operation == "findNextSords") {
        starts.push_back(call.idx);
        EXPECT_EQ(call.max, 50);
      }
    return starts;
  }

  static std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
  }

  testing_support::TempFolder folder_;
  searchtest::FakeSession fake_;
  // Members are initialised in the order of declaration, so this must stay below fake_, whose
  // clock it reads.
  const platform::Clock::time_point startOfFind_ = fake_.clock.now;
  std::unique_ptr<config::TClassification> template_;
};

TEST_F(FindDocumentsTest, FurtherPagesStartAtTheNumberOfObjectsDeliveredSoFar) {
  // The 120 objects arrive as 50, 50 and 20, so the further pages start at 50 and 100.
  FillArchive(120);
  EXPECT_EQ(Find(10000), Range(1, 120));  // none lost, none repeated
  EXPECT_EQ(NextPageStarts(), (std::vector<int>{50, 100}));
  ASSERT_EQ(fake_.port.CountOf("findFirstSords"), 1);
  for (const auto& call : fake_.port.calls) {
    if (call.operation == "findFirstSords") {
      EXPECT_EQ(call.max, 50);
    }
  }
  EXPECT_EQ(fake_.port.CountOf("alive"), 2);  // the ticket is kept alive before every further page
  for (size_t i = 0; i < fake_.port.calls.size(); ++i) {
    if (fake_.port.calls[i].operation == "findNextSords") {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(fake_.port.calls[i - 1].operation, "alive");
    }
  }
}

TEST_F(FindDocumentsTest, ANilItemIsNoHitButCountsAsDelivered) {
  FillArchive(120);
  // These are positions counted from 0, so the ids missing from the result are 11, 50 and 61.
  // Position 49 is the last of the first page: were nil items not counted, the next page would
  // start at 48 and repeat objects.
  fake_.port.nilObjects = {10, 49, 60};
  std::vector<int> expected;
  for (int id : Range(1, 120))
    if (id != 11 && id != 50 && id != 61) expected.push_back(id);
  EXPECT_EQ(Find(10000), expected);
  EXPECT_EQ(NextPageStarts(), (std::vector<int>{50, 100}));
}

TEST_F(FindDocumentsTest, AnEmptyFirstPageEndsTheFindEvenWhenTheServerSaysMoreFollow) {
  fake_.port.moreResultsForever = true;
  EXPECT_TRUE(Find(100).empty());
  EXPECT_EQ(fake_.port.CountOf("findFirstSords"), 1);
  EXPECT_EQ(fake_.port.CountOf("findNextSords"), 0);
  EXPECT_EQ(fake_.port.CountOf("alive"), 0);
}

TEST_F(FindDocumentsTest, TheMaximumCountsOnlyVisibleHitsAndNoPageIsAskedForBeyondIt) {
  // A maximum of 0 or less still logs in but asks for no page. With 60 of 120 objects hidden, the
  // first page yields nothing and the second supplies 61 to 70. With 9990 of 10000 hidden, all 200
  // pages are read: one first and 199 further ones.
  const struct {
    int objects, hiddenUpTo, maximum;
    std::vector<int> expected;
    int firstPages, nextPages;
  } cases[] = {
      {50, 0, 0, {}, 0, 0},
      {50, 0, -3, {}, 0, 0},
      {50, 0, 1, {1}, 1, 0},
      {50, 40, 10, Range(41, 50), 1, 0},
      {120, 0, 60, Range(1, 60), 1, 1},
      {120, 0, 50, Range(1, 50), 1, 0},
      {120, 60, 10, Range(61, 70), 1, 1},
      {3, 0, 10, {1, 2, 3}, 1, 0},
      {10000, 0, 10, Range(1, 10), 1, 0},
      {10000, 9990, 10, Range(9991, 10000), 1, 199},
  };
  for (const auto& c : cases) {
    fake_.port.objects.clear();
    // The log is emptied for each case, so the counts below belong to one find, although the
    // session is shared.
    fake_.port.calls.clear();
    FillArchive(c.objects, c.hiddenUpTo);
    SCOPED_TRACE(std::to_string(c.objects) + " objects, " + std::to_string(c.hiddenUpTo) + " hidden, max " +
                 std::to_string(c.maximum));
    EXPECT_EQ(Find(c.maximum), c.expected);
    EXPECT_EQ(fake_.port.CountOf("login"), 1);
    EXPECT_EQ(fake_.port.CountOf("findFirstSords"), c.firstPages);
    EXPECT_EQ(fake_.port.CountOf("findNextSords"), c.nextPages);
  }
}

TEST_F(FindDocumentsTest, TheMaximumIsReadAgainBeforeEveryObject) {
  FillArchive(5);
  int asked = 0;
  // The third question lowers the maximum to 2 while one hit is held, so object 2 is still taken;
  // the fourth stops the find before object 3.
  search::FindOptions options{[&asked] { return ++asked <= 2 ? 100 : 2; }, [] { return std::string("anna"); }};
  const search::SearchDeadline deadline(*fake_.session);
  EXPECT_EQ(search::FindDocuments(*fake_.session, *template_, options, deadline).size(), 2u);
  EXPECT_EQ(asked, 4);  // before the first page, then before each of the objects 1, 2 and 3
}

TEST_F(FindDocumentsTest, AFailedLoginFailsTheFindWithTheSessionsText) {
  FillArchive(5);
  fake_.session->Password = "falsch";
  bool askedForAccount = false;
  search::FindOptions options{[] { return 10; },
                              [&askedForAccount] {
                                askedForAccount = true;
                                return std::string("anna");
                              }};
  const search::SearchDeadline deadline(*fake_.session);
  try {
    search::FindDocuments(*fake_.session, *template_, options, deadline);
    FAIL() << "no failure";
  } catch (const search::FindFailed& e) {
    EXPECT_STREQ(e.what(), "Anmeldung abgelehnt");
  }
  EXPECT_EQ(fake_.port.CountOf("findFirstSords"), 0);
  // The account name is only needed once a login has succeeded.
  EXPECT_FALSE(askedForAccount);
}

TEST_F(FindDocumentsTest, EveryFindStartsWithALoginAndSendsTheTemplatesValues) {
  FillArchive(2);
  Find(10);
  Find(10);
  EXPECT_EQ(fake_.port.CountOf("login"), 2);
  ASSERT_TRUE(fake_.port.lastFindInfo && fake_.port.lastFindInfo->findByIndex);
  EXPECT_EQ(fake_.port.lastFindInfo->findByIndex->maskId, "3");
  ASSERT_EQ(fake_.port.lastFindInfo->findByIndex->objKeys.size(), 1u);
  EXPECT_EQ(fake_.port.lastFindInfo->findByIndex->objKeys[0]->data, std::vector<std::string>{"4711"});
}

TEST_F(FindDocumentsTest, AFailureOnALaterPageFailsTheWholeFind) {
  FillArchive(120);
  fake_.port.failFindNextAt = 100;
  EXPECT_EQ(FailureOf(1000), "Demo-Fehler");
  // The failing call is in the log too, and the 100 objects already delivered are dropped with it.
  EXPECT_EQ(NextPageStarts(), (std::vector<int>{50, 100}));
}

TEST_F(FindDocumentsTest, AnEndlessStreamOfPagesEndsWhenTheSearchRunsOutOfTime) {
  FillArchive(120);
  fake_.port.moreResultsForever = true;
  // Far more objects than 120 s of calls can fetch, so only the time limit can end this find.
  fake_.port.objects.resize(100000, searchtest::Object(7));  // a page with a new hit every time
  fake_.port.timePerCall = std::chrono::milliseconds(250);
  EXPECT_EQ(FailureOf(1000000), search::kSearchTimedOutText);
  // 120 s at a quarter of a second per call: the login's three calls, then an alive and a page in turn.
  EXPECT_LE(fake_.port.calls.size(), 481u);
  EXPECT_GE(fake_.port.calls.size(), 470u);
  // The clock stops exactly at the limit: the last call gets only the time that is left.
  EXPECT_EQ(fake_.clock.now - startOfFind_, std::chrono::seconds(120));
}

TEST_F(FindDocumentsTest, ACallThatRunsIntoTheTimeLimitIsCutOffAndNothingIsFound) {
  FillArchive(3);
  // Three calls use 90 s and the fourth would end at exactly 120 s, which already counts as too
  // late.
  fake_.port.timePerCall = std::chrono::seconds(30);  // login, server information, constants, first page
  EXPECT_EQ(FailureOf(10), search::kSearchTimedOutText);
  EXPECT_EQ(fake_.port.CountOf("findFirstSords"), 0);  // cut off: no answer came back
  fake_.port.objects = {searchtest::Object(1), searchtest::Object(2), searchtest::Object(3)};  // no user lookup
  // Five calls take 115 s and fit; a sixth, such as a user lookup, would need 138 s.
  fake_.port.timePerCall = std::chrono::seconds(23);  // five calls: the earlier session's logout comes first
  EXPECT_EQ(Find(10), Range(1, 3));
}

TEST_F(FindDocumentsTest, ALoginThatRunsOutOfTimeSaysSo) {
  FillArchive(3);
  // Even the very first call is longer than the whole limit, and the text must still be that of
  // the timeout.
  fake_.port.timePerCall = std::chrono::seconds(121);
  EXPECT_EQ(FailureOf(10), search::kSearchTimedOutText);
}

TEST_F(FindDocumentsTest, AServerThatClaimsMoreResultsButDeliversNoneEndsTheFind) {
  FillArchive(60);
  fake_.port.moreResultsForever = true;
  EXPECT_EQ(Find(1000), Range(1, 60));
  // The second page brings only 10 objects, so the third starts at 60, not at 100; it is empty and
  // ends the find.
  EXPECT_EQ(NextPageStarts(), (std::vector<int>{50, 60}));
}

}  // namespace
