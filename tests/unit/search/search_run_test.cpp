/*
 * Checks how a search run turns the hits of a fake index session into an outcome, a message and an
 * opened address. The fixture holds the session, a template, a configuration directory and a
 * separate user folder; tests put objects or failures into the fake port, call Run, then compare
 * the result with what the hooks recorded. The hooks write into the fixture's own members, so a
 * test that runs more than once must reset the ones it checks before each run. Failures are
 * injected through the port, the session's password, the page folder or the browser hook, which
 * tells apart a failed find, a failed page and a failed hand-off.
 */
#include "search/search_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>

#include "fake_index_server.h"
#include "search_template.h"
#include "source_file.h"
#include "temp_folder.h"

namespace {

using search::MessageKind;
using search::SearchOutcome;
using searchtest::kLurRead;
using searchtest::kTypeUser;

// Member order matters, because the default initializer of userDir_ calls user_.Dir() and members
// are built in the order they are declared. The folders are separate so that a test can tell
// whether a file went to the user's folder or to the configuration directory.
class SearchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3,
                                         {{0, true, "alt"}, {2, true, "alt"}, {3, false, "alt"}});
    // The id 5 is the one AddObject puts into its read entry, and "anna" is the name Run hands
    // over. The two must stay in step for the objects to be readable by the searching user.
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
    fake_.port.documentMaskLines = {{"Kunde", "KD"}};
  }

  // Adds an object that user 5 may read. With an empty url no entry is made in documentUrls, which
  // is how a test sets up a hit without a document. An address already stored under the same id is
  // then left as it is.
  void AddObject(int id, const std::string& url) {
    fake_.port.objects.push_back(searchtest::Object(id, {{kLurRead, 5, kTypeUser}}));
    if (!url.empty()) fake_.port.documentUrls[id] = url;
  }

  // Runs one search with the fixture's current state. userDir_ and failOpen_ are read at the time
  // of the call, so a test can change them between runs. The page folder comes first in the folder
  // pair, the configuration directory second.
  search::SearchRunResult Run(std::vector<search::SearchField> fields, int maximum = 100) {
    search::FindOptions find{[maximum] { return maximum; }, [] { return std::string("anna"); }};
    search::SearchRunHooks hooks{[this](const std::string& address) {
                                   // Throws before the address is recorded, so a failed hand-off
                                   // leaves opened_ unchanged.
                                   if (failOpen_) throw std::runtime_error("kein Browser");
                                   opened_.push_back(address);
                                 },
                                 [this] { ++released_; }};
    return search::RunSearch(*fake_.session, *template_, fields, find, {userDir_, folder_.Dir()}, hooks);
  }

  // A file in the user's folder, where the pages go.
  std::string InUserFolder(const std::string& name) const { return userDir_ + name; }

  static std::vector<search::SearchField> TwoFields() { return {{0, "Kunde", "Müller"}, {2, "Nummer", ""}}; }

  testing_support::TempFolder folder_;  // the configuration directory, with the template
  testing_support::TempFolder user_;
  // The user's folder for the pages, missing until the first page.
  std::string userDir_ = user_.Dir() + "cache" + platform::kPathDelimiter + "vistrel" + platform::kPathDelimiter;
  searchtest::FakeSession fake_;
  std::unique_ptr<config::TClassification> template_;
  std::vector<std::string> opened_;
  // Counts calls of the release hook. Tests that run in a loop set it back to 0 and expect exactly
  // 1 after each run.
  int released_ = 0;
  bool failOpen_ = false;
};

// Without objects the run still writes and opens a page, and it needs no message because the page
// itself tells the user. The folder does not exist beforehand, so this also covers creating both
// levels, "cache" and "vistrel". The page is compared with the whole fixture file, so any change
// in its text or markup must be made there too.
TEST_F(SearchRunTest, NoHitOpensTheNoHitPage) {
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::NoHit);
  EXPECT_EQ(result.opened, InUserFolder("VistrelIndex.html"));
  EXPECT_EQ(opened_, std::vector<std::string>{result.opened});
  EXPECT_EQ(result.messageKind, MessageKind::None);
  EXPECT_TRUE(result.closeDialog);
  EXPECT_EQ(testing_support::TempFolder::ReadAbsolute(InUserFolder("VistrelIndex.html")),
            searchtest::SourceFile("tests/unit/search/fixtures/no_hit_page.html"));
}

TEST_F(SearchRunTest, AFailedFindIsReportedWithItsReasonAndOpensNothing) {
  const struct {
    const char* name;
    // Called only after the loop has restored the working state; called earlier, its change would
    // be undone by those resets.
    std::function<void()> breakIt;
    std::string reason;
  } cases[] = {
      {"refused login", [this] { fake_.session->Password = "falsch"; }, "Anmeldung abgelehnt"},
      {"second page", [this] { fake_.port.failFindNextAt = 50; }, "Demo-Fehler"},
      {"out of time", [this] { fake_.port.timePerCall = std::chrono::seconds(40); }, search::kSearchTimedOutText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The password is restored first, since the refused login case leaves a wrong one behind for
    // the cases after it.
    fake_.session->Password = "geheim";
    fake_.port.failFindNextAt = -1;
    fake_.port.timePerCall = {};
    fake_.port.objects.clear();
    // Sixty objects lie below the default maximum of 100 and reach past index 50, so the find has
    // to go on to the position where the second case fails.
    for (int id = 1; id <= 60; ++id) AddObject(id, "http://archiv/" + std::to_string(id));
    opened_.clear();
    released_ = 0;
    c.breakIt();
    const auto result = Run(TwoFields());
    EXPECT_EQ(result.outcome, SearchOutcome::SearchFailed);
    EXPECT_EQ(result.messageKind, MessageKind::Plain);
    EXPECT_EQ(result.message, "Die Suche ist fehlgeschlagen:\r\n" + c.reason);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(result.opened, "");
    EXPECT_FALSE(platform::FileExists(InUserFolder("VistrelIndex.html")));
    EXPECT_TRUE(result.closeDialog);
    EXPECT_EQ(released_, 1);
  }
}

// Here the find succeeds and the time runs out during the document look-ups. The outcome is still
// SearchFailed with the timeout text, not the BrowserError that a refused look-up gives.
TEST_F(SearchRunTest, ARunThatRunsOutOfTimeOnTheHitListPageSaysSo) {
  for (int id = 1; id <= 30; ++id) AddObject(id, "http://archiv/" + std::to_string(id));
  fake_.port.timePerCall = std::chrono::seconds(4);  // the find takes 24 s, each document 4 s more
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::SearchFailed);
  EXPECT_EQ(result.message, std::string("Die Suche ist fehlgeschlagen:\r\n") + search::kSearchTimedOutText);
  EXPECT_TRUE(opened_.empty());
  // Fewer than 30 look-ups shows that the run stopped partway. Finishing would have taken 24 s +
  // 30 × 4 s = 144 s of the fake's time.
  EXPECT_LT(fake_.port.CountOf("checkoutDoc"), 30);
  // The bound ends with the run: the session works again.
  fake_.port.timePerCall = {};
  EXPECT_EQ(Run(TwoFields()).outcome, SearchOutcome::HitList);
}

// A single hit skips the list: its address goes straight to the browser and no page is written.
TEST_F(SearchRunTest, OneHitOpensItsDocumentAndWritesNoPage) {
  AddObject(8, "https://archiv/doc/8");
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::Document);
  EXPECT_EQ(opened_, std::vector<std::string>{"https://archiv/doc/8"});
  EXPECT_EQ(result.opened, "https://archiv/doc/8");
  EXPECT_FALSE(platform::FileExists(InUserFolder("VistrelIndex.html")));
  // The look-up of the document is the last call to the server, so nothing more is asked once the
  // address is known.
  ASSERT_EQ(fake_.port.calls.back().operation, "checkoutDoc");
  EXPECT_EQ(fake_.port.calls.back().objId, "8");
  EXPECT_EQ(fake_.port.calls.back().selector, searchtest::kEditInfoDocument);
}

// The maximum decides before the hits are counted: two objects match, but a maximum of 1 leaves
// one hit, which is then treated like a sole hit.
TEST_F(SearchRunTest, AMaximumOfOneOpensTheFirstDocumentDirectly) {
  AddObject(1, "http://archiv/1");
  AddObject(2, "http://archiv/2");
  const auto result = Run(TwoFields(), 1);
  EXPECT_EQ(result.outcome, SearchOutcome::Document);
  EXPECT_EQ(opened_, std::vector<std::string>{"http://archiv/1"});
  EXPECT_FALSE(platform::FileExists(InUserFolder("VistrelIndex.html")));
}

TEST_F(SearchRunTest, AnAddressIsOpenedWithBlanksAndControlCharactersEncoded) {
  AddObject(8, "http://x.example/doc 8 --help\r\n\x1b");
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::Document);
  EXPECT_EQ(opened_, std::vector<std::string>{"http://x.example/doc%208%20--help%0D%0A%1B"});
  EXPECT_EQ(result.opened, opened_.front());
}

// A hit without a document ends quietly: no page, no message, and the dialog closes. Only the
// outcome tells it apart from a document that was opened.
TEST_F(SearchRunTest, OneHitWithoutADocumentOpensAndShowsNothing) {
  AddObject(8, "");
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::DocumentWithoutVersion);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(result.messageKind, MessageKind::None);
  EXPECT_TRUE(result.closeDialog);
}

// The share path is not handed to the browser; the message shows it to the user unchanged instead.
TEST_F(SearchRunTest, OneHitWhoseAddressIsNoWebAddressIsNotOpened) {
  AddObject(8, "\\\\server\\share\\tool.exe");
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::DocumentNotWeb);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(result.opened, "");
  EXPECT_EQ(result.messageKind, MessageKind::Information);
  EXPECT_EQ(result.message,
            "Die Dokumentadresse ist keine Web-Adresse und wird nicht geöffnet: \\\\server\\share\\tool.exe");
}

// The second hit has a file address. It still counts, so hitCount is 3, but its address must not
// appear anywhere on the page, while the web address of the third hit becomes a link.
TEST_F(SearchRunTest, SeveralHitsOpenTheHitListPage) {
  AddObject(1, "http://archiv/1");
  AddObject(2, "file:///etc/passwd");
  AddObject(3, "http://archiv/3");
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::HitList);
  EXPECT_EQ(result.hitCount, 3u);
  EXPECT_EQ(opened_, std::vector<std::string>{InUserFolder("VistrelIndex.html")});
  const std::string page = testing_support::TempFolder::ReadAbsolute(InUserFolder("VistrelIndex.html"));
  EXPECT_NE(page.find("Es wurde mit der Suchvorlage \"Rechnungen\""), std::string::npos);
  EXPECT_NE(page.find("im Indexfeld \"Kunde\" nach \"Müller\" gesucht..."), std::string::npos);
  EXPECT_NE(page.find("im Indexfeld \"Nummer\" nach \"\" gesucht..."), std::string::npos);
  EXPECT_NE(page.find("href=\"http://archiv/3\""), std::string::npos);
  EXPECT_EQ(page.find("passwd"), std::string::npos);
  EXPECT_TRUE(platform::FileExists(InUserFolder("lumivo.jpg")));
  for (const char* name : {"VistrelIndex.html", "lumivo.jpg", "orvane.jpg"})
    EXPECT_FALSE(folder_.Exists(name)) << name << " stays out of the configuration directory";
}

// A folder for the page that the system does not name or that cannot be created fails as a page that
// cannot be written does.
TEST_F(SearchRunTest, APageFolderThatCannotBeHadIsABrowserError) {
  // An ordinary file stands where the second case needs a directory, so creating the folder below
  // it must fail.
  user_.Write("file", "x");
  const struct {
    std::string folder;
    std::string reason;
  } cases[] = {
      {"", "Der Ordner für die Ergebnisseite ist nicht bekannt"},
      {user_.Path("file") + platform::kPathDelimiter + "vistrel" + platform::kPathDelimiter,
       "Der Ordner " + user_.Path("file") + platform::kPathDelimiter + "vistrel" + platform::kPathDelimiter +
           " kann nicht angelegt werden: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    userDir_ = c.folder;
    released_ = 0;
    const auto result = Run(TwoFields());
    EXPECT_EQ(result.outcome, SearchOutcome::BrowserError);
    EXPECT_EQ(result.messageKind, MessageKind::Plain);
    // Only the beginning is compared, because in the second case the message goes on with a reason
    // after the colon that the test leaves open.
    const std::string expected = "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\n" + c.reason;
    EXPECT_EQ(result.message.substr(0, expected.size()), expected);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(result.opened, "");
    EXPECT_EQ(released_, 1);
    // The run does not fall back to the configuration directory when the page folder is
    // unavailable.
    EXPECT_FALSE(folder_.Exists("VistrelIndex.html"));
  }
}

TEST_F(SearchRunTest, TheFieldsSetTheTemplatesValuesAndEveryOtherLineStartsEmpty) {
  Run({{2, "Nummer", "4711"}});
  EXPECT_EQ(template_->GetMask()->GetLine(0)->GetValue(), "");
  EXPECT_EQ(template_->GetMask()->GetLine(2)->GetValue(), "4711");
  EXPECT_EQ(template_->GetMask()->GetLine(3)->GetValue(), "");
  ASSERT_TRUE(fake_.port.lastFindInfo && fake_.port.lastFindInfo->findByIndex);
  const auto& keys = fake_.port.lastFindInfo->findByIndex->objKeys;
  // The keys are indexed by line number, so the highest line, 3, gives four keys although the
  // template has three lines. The assertion also guards the two index accesses after it.
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[2]->data, std::vector<std::string>{"4711"});
  EXPECT_EQ(keys[3]->data, std::vector<std::string>{""});
}

TEST_F(SearchRunTest, NoFieldShowsItsMessageAndAsksTheServerNothing) {
  const auto result = Run({});
  EXPECT_EQ(result.outcome, SearchOutcome::NoFields);
  EXPECT_EQ(result.messageKind, MessageKind::Plain);
  EXPECT_EQ(result.message, "Keine Suchkriterien vorhanden!");
  EXPECT_TRUE(result.closeDialog);
  EXPECT_TRUE(fake_.port.calls.empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SearchRunTest, AFieldWithoutATemplateLineIsATemplateErrorAndKeepsTheDialog) {
  const auto result = Run({{0, "Kunde", "x"}, {9, "Fehlt", "y"}});
  EXPECT_EQ(result.outcome, SearchOutcome::TemplateError);
  EXPECT_EQ(result.messageKind, MessageKind::Plain);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // text after the prefix is left open.
  EXPECT_EQ(result.message.rfind("Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\n", 0), 0u) << result.message;
  EXPECT_FALSE(result.closeDialog);
  EXPECT_TRUE(fake_.port.calls.empty());
}

// The document is found, but result.opened stays empty because it names only what was really
// handed over.
TEST_F(SearchRunTest, AFailingHandOffIsReportedWithItsReason) {
  AddObject(8, "http://archiv/8");
  failOpen_ = true;
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::BrowserError);
  EXPECT_EQ(result.message, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser");
  EXPECT_EQ(result.opened, "");
  EXPECT_TRUE(result.closeDialog);
}

// One failing look-up gives up the whole page: the first hit's address is not shown alone, and
// nothing is opened.
TEST_F(SearchRunTest, AFailingCheckoutOnTheListPageIsReportedWithTheServersText) {
  AddObject(1, "http://archiv/1");
  AddObject(2, "http://archiv/2");
  fake_.port.failCheckoutOf = 2;
  const auto result = Run(TwoFields());
  EXPECT_EQ(result.outcome, SearchOutcome::BrowserError);
  EXPECT_EQ(result.message, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nObjekt gesperrt");
  EXPECT_TRUE(opened_.empty());
}

// The table covers ends before the server is asked, after the find and in the browser hook. The
// last case has no objects, so it is the no-hit page whose hand-off fails.
TEST_F(SearchRunTest, EveryWayTheRunEndsReleasesTheMarkedTextSearchOnce) {
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> objects;
    std::vector<search::SearchField> fields;
    bool failOpen;
    SearchOutcome outcome;
  } cases[] = {
      {"no field", {}, {}, false, SearchOutcome::NoFields},
      {"template error", {}, {{9, "x", "y"}}, false, SearchOutcome::TemplateError},
      {"no hit", {}, TwoFields(), false, SearchOutcome::NoHit},
      {"document", {{1, "http://a/1"}}, TwoFields(), false, SearchOutcome::Document},
      {"no version", {{1, ""}}, TwoFields(), false, SearchOutcome::DocumentWithoutVersion},
      {"no web address", {{1, "mailto:x"}}, TwoFields(), false, SearchOutcome::DocumentNotWeb},
      {"hit list", {{1, "http://a/1"}, {2, "http://a/2"}}, TwoFields(), false, SearchOutcome::HitList},
      {"hand-off fails", {}, TwoFields(), true, SearchOutcome::BrowserError},
  };
  for (const auto& c : cases) {
    fake_.port.objects.clear();
    fake_.port.documentUrls.clear();
    for (const auto& [id, url] : c.objects) AddObject(id, url);
    failOpen_ = c.failOpen;
    released_ = 0;
    EXPECT_EQ(Run(c.fields).outcome, c.outcome) << c.name;
    EXPECT_EQ(released_, 1) << c.name;
  }
}

}  // namespace
