/*
 * Drives the search dialog's core without a window. The fixture plays the program around it
 * through a set of service callbacks, lets the real field building and search run work against the
 * fake Index server, and records in log_ what the core asks for. A test opens the dialog with or
 * without marked text, clicks with one text per field, and then compares the log, the core's state
 * and the two free flags. Unless a test holds the run, its end arrives inside the click, so busy,
 * result, message and close all happen before Click returns.
 */
#include "screens/search_dialog_core.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include "fake_index_server.h"
#include "search_template.h"
#include "temp_folder.h"

namespace {

using search::MessageKind;
using search::SearchDialogCore;
using searchtest::kLurRead;
using searchtest::kTypeUser;

// The program around the dialog: the two guard flags and a record of what the dialog asked for.
class SearchDialogCoreTest : public ::testing::Test {
 protected:
  SearchDialogCoreTest() {
    fake_.port.masks["Rechnung"] = {{"Kunde", "KD"}, {"", "LEER"}, {"Nummer", "NR"}, {"Datum", "DT"}};
    fake_.session->MaskNames = {{"Rechnung", 3}};
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
    template_ = Template({{0, true}, {1, true}, {2, true}, {3, false}});
    // The services as the application core gives them: the same fields, search run and flags.
    core_ = std::make_unique<SearchDialogCore>(search::SearchDialogServices{
        .buildFields = [this](config::TClassification& t) { return search::BuildSearchFields(*fake_.session, t); },
        .runSearch =
            [this](std::shared_ptr<config::TClassification> t, const std::vector<search::SearchField>& fields,
                   search::SearchDialogServices::SearchEnded ended) {
              // Keeps the end callback and reports a started search, so the core has to wait until
              // the test calls held_. This is asked before failRun_, so a held run never throws.
              if (holdRun_) {
                held_ = std::move(ended);
                return true;
              }
              if (failRun_) {
                // The throw skips the run's release hook, which otherwise sets this flag, so it is
                // set here before the failure reaches the core.
                markedSearchFree_ = true;
                throw std::runtime_error("kein Speicher");
              }
              // The search runs as anna, user 5, whom AddObject gives the read right, so the
              // objects of a test are visible hits.
              const search::FindOptions find{[] { return 100; }, [] { return std::string("anna"); }};
              const search::SearchRunHooks hooks{[this](const std::string& address) {
                                                   // Throws before the log entry, so a failed hand-off
                                                   // leaves no "open:" line behind.
                                                   if (failOpen_) throw std::runtime_error("kein Browser");
                                                   log_.push_back("open: " + address);
                                                 },
                                                 [this] { markedSearchFree_ = true; }};
              // The end is reported before runSearch returns true: the core must cope with a
              // search that is over while it is still being started.
              ended(search::RunSearch(*fake_.session, *t, fields, find, {folder_.Dir(), folder_.Dir()}, hooks),
                    nullptr);
              return true;
            },
        .cancelSearch = [this] { log_.push_back("cancel"); },
        .showRunMessage =
            [this](const search::SearchRunResult& run) {
              if (run.messageKind != MessageKind::None)
                log_.push_back(std::string(run.messageKind == MessageKind::Plain ? "plain: " : "info: ") + run.message);
              // Runs after the message is logged, so whatever an opening during the box logs
              // stands behind the box's own text.
              WhileBoxOpen();
            },
        .reportNoFields = [this] { log_.push_back("info: no fields"); },
        .dialogClosed =
            [this] {
              searchDialogFree_ = true;
              markedSearchFree_ = true;
            },
        .showMessage =
            [this](const std::string& text) {
              log_.push_back("plain: " + text);
              WhileBoxOpen();
            },
        .showBusy = [this](bool busy) { log_.push_back(busy ? "busy" : "idle"); },
        .closeWindow =
            [this] {
              // The close comes straight back as FormClose, within the core's own call to
              // closeWindow. closed_ thus marks a close the core asked for; a test that calls
              // FormClose itself leaves it alone.
              closed_ = true;
              core_->FormClose();
            },
    });
  }

  std::shared_ptr<config::TClassification> Template(const std::vector<searchtest::TemplateLine>& lines) {
    // Mask id 3 is the one MaskNames ties to Rechnung, so building the fields finds the mask lines
    // set up in the constructor.
    return std::shared_ptr<config::TClassification>(searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, lines));
  }

  void AddObject(int id, const std::string& url) {
    fake_.port.objects.push_back(searchtest::Object(id, {{kLurRead, 5, kTypeUser}}));
    // An empty address registers no document for the object; the "no version" case needs such a
    // hit.
    if (!url.empty()) fake_.port.documentUrls[id] = url;
  }

  // The openers as the program calls them: each clears its flags first.
  bool OpenShown() {
    // Clears this flag alone. A test that wants to see markedSearchFree_ set again after a shown
    // dialog has to clear it by hand.
    searchDialogFree_ = false;
    return core_->ShowSearchDialog(template_);
  }
  bool OpenMarked(const std::string& text) {
    searchDialogFree_ = false;
    markedSearchFree_ = false;
    return core_->SearchMarkedText(template_, text);
  }
  // What the message loop of the next box hands out while the box is open.
  void WhileBoxOpen() {
    if (!whileBoxOpen_) return;
    const std::function<void()> act = std::move(whileBoxOpen_);
    // Emptied before the call, because the action can lead to another box: it then runs once and
    // not again from inside itself. The move alone does not guarantee an empty function.
    whileBoxOpen_ = nullptr;
    act();
  }

  // The window's part: a click, and the close when the core says so. True when the window closed.
  bool Click(const std::vector<std::string>& texts) {
    // Reset here, so the result covers this click alone. With a held run it is false, and closed_
    // turns true only when held_ is called.
    closed_ = false;
    core_->B_SuchenClick(texts);
    return closed_;
  }

  // Declared before the other members, so the folder exists when the constructor makes the first
  // template in it, and it is removed last.
  testing_support::TempFolder folder_;
  searchtest::FakeSession fake_;
  std::shared_ptr<config::TClassification> template_;
  std::unique_ptr<SearchDialogCore> core_;
  bool searchDialogFree_ = true;
  bool markedSearchFree_ = true;
  bool failOpen_ = false;
  bool failRun_ = false;
  bool holdRun_ = false;  // the run goes on until the test ends it through held_
  search::SearchDialogServices::SearchEnded held_;
  std::function<void()> whileBoxOpen_;
  bool closed_ = false;
  std::vector<std::string> log_;
};

TEST_F(SearchDialogCoreTest, ShowSearchDialogBuildsEmptyFieldsForTheShownNamedLines) {
  ASSERT_TRUE(OpenShown());
  EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Shown);
  ASSERT_EQ(core_->Fields().size(), 2u);
  EXPECT_EQ(core_->Fields()[0].tag, 0);
  EXPECT_EQ(core_->Fields()[1].tag, 2);
  EXPECT_EQ(core_->Fields()[1].label, "Nummer");
  EXPECT_EQ(core_->Fields()[1].text, "");
  // 0 while an opening has fields to show; after FormClose the same call gives -1.
  EXPECT_EQ(core_->FormShow(), 0);
  EXPECT_FALSE(searchDialogFree_) << "the opening is not over yet";
  EXPECT_TRUE(log_.empty());
}

TEST_F(SearchDialogCoreTest, SearchMarkedTextPutsTheTextIntoEveryField) {
  ASSERT_TRUE(OpenMarked("4711"));
  // The state already says searching, but the run itself starts only with B_SuchenClick.
  EXPECT_EQ(core_->GetState(), SearchDialogCore::State::SearchingHidden);
  for (const auto& field : core_->Fields()) EXPECT_EQ(field.text, "4711");
}

TEST_F(SearchDialogCoreTest, AnOpeningThatShowsNothingSetsBothFlagsAgain) {
  const struct {
    const char* name;
    bool noShownLine, noTemplate, marked;
    std::vector<std::string> log;
  } cases[] = {
      {"no field", true, false, false, {"info: no fields"}},
      {"no field, marked text", true, false, true, {"info: no fields"}},
      {"no template", false, true, false, {}},
      {"no template, marked text", false, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // A single hidden line gives a template without any field, which is reported to the user; a
    // null template ends the opening silently.
    auto t = c.noTemplate ? nullptr : Template({{0, !c.noShownLine}});
    searchDialogFree_ = false;
    // Cleared for the unmarked cases too, so that a flag still true from before cannot pass for
    // one the core has set.
    markedSearchFree_ = false;
    EXPECT_FALSE(c.marked ? core_->SearchMarkedText(t, "x") : core_->ShowSearchDialog(t));
    EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Closed);
    EXPECT_TRUE(searchDialogFree_);
    EXPECT_TRUE(markedSearchFree_);
    EXPECT_EQ(log_, c.log);
  }
}

TEST_F(SearchDialogCoreTest, EveryWayASearchEndsSetsBothFlagsAgain) {
  const std::string page = "open: " + folder_.Dir() + "VistrelIndex.html";
  const struct {
    const char* name;
    bool marked;
    std::vector<std::pair<int, std::string>> objects;
    bool failOpen;
    bool failRun;     // something escapes the run
    bool removeLine;  // the template loses a field's line before the click
    bool closes;
    // The order matters: the browser is called while busy, and messages come after "idle", so no
    // box shows under the hourglass.
    std::vector<std::string> log;
  } cases[] = {
      {"no hit", false, {}, false, false, false, true, {"busy", page, "idle"}},
      {"no hit, marked", true, {}, false, false, false, true, {"busy", page, "idle"}},
      {"one document",
       true,
       {{1, "http://archiv/1"}},
       false,
       false,
       false,
       true,
       {"busy", "open: http://archiv/1", "idle"}},
      {"no version", true, {{1, ""}}, false, false, false, true, {"busy", "idle"}},
      {"no web address",
       true,
       {{1, "mailto:x"}},
       false,
       false,
       false,
       true,
       {"busy", "idle", "info: Die Dokumentadresse ist keine Web-Adresse und wird nicht geöffnet: mailto:x"}},
      {"hit list", false, {{1, "http://a/1"}, {2, "http://a/2"}}, false, false, false, true, {"busy", page, "idle"}},
      {"hand-off fails",
       true,
       {},
       true,
       false,
       false,
       true,
       {"busy", "idle", "plain: Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser"}},
      {"template error, hidden dialog closes",
       true,
       {},
       false,
       false,
       true,
       true,
       {"busy", "idle",
        "plain: Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nDie Suchvorlage hat keine Zeile 2"}},
      {"the run fails, hidden dialog closes",
       true,
       {},
       false,
       true,
       false,
       true,
       {"busy", "idle", "plain: Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nkein Speicher"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    template_ = Template({{0, true}, {2, true}});
    fake_.port.objects.clear();
    fake_.port.documentUrls.clear();
    for (const auto& [id, url] : c.objects) AddObject(id, url);
    failOpen_ = c.failOpen;
    failRun_ = c.failRun;
    ASSERT_TRUE(c.marked ? OpenMarked("4711") : OpenShown());
    // Removed only after the opening: the fields are already built, so the click meets a field
    // with tag 2 whose line is gone.
    if (c.removeLine) template_->GetMask()->RemoveLine(2);
    log_.clear();

    EXPECT_EQ(Click({"4711", "4711"}), c.closes);
    EXPECT_EQ(log_, c.log);
    EXPECT_TRUE(searchDialogFree_);
    EXPECT_TRUE(markedSearchFree_);
    EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Closed);
  }
}

TEST_F(SearchDialogCoreTest, ATemplateErrorKeepsAShownDialogOpenForCorrection) {
  ASSERT_TRUE(OpenShown());
  // The same error closes a hidden dialog, which nobody could correct; a shown one keeps its
  // fields and its state.
  template_->GetMask()->RemoveLine(2);
  EXPECT_FALSE(Click({"a", "b"}));
  EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Shown);
  EXPECT_FALSE(searchDialogFree_) << "the dialog is still open";
  EXPECT_TRUE(markedSearchFree_) << "the search is over";

  // The line returns under its old number, so the fields of the same opening fit again and the
  // second click needs no new opening.
  template_->GetMask()->AddLine(2);
  template_->GetMask()->GetLine(2)->SetShowInMask(true);
  EXPECT_TRUE(Click({"a", "b"}));
  EXPECT_TRUE(searchDialogFree_);
}

TEST_F(SearchDialogCoreTest, ClosingTheShownDialogWithoutASearchSetsBothFlagsAgain) {
  ASSERT_TRUE(OpenShown());
  // OpenShown does not touch this flag, so it is cleared here to make the check below mean
  // something.
  markedSearchFree_ = false;
  core_->FormClose();
  EXPECT_TRUE(searchDialogFree_);
  EXPECT_TRUE(markedSearchFree_);
  EXPECT_TRUE(core_->Fields().empty());
  EXPECT_EQ(core_->FormShow(), -1);
  EXPECT_EQ(fake_.port.CountOf("findFirstSords"), 0);
}

TEST_F(SearchDialogCoreTest, TheTypedTextsGoIntoTheTemplatesLinesByField) {
  ASSERT_TRUE(OpenShown());
  Click({"Müller", "4711"});
  EXPECT_EQ(template_->GetMask()->GetLine(0)->GetValue(), "Müller");
  EXPECT_EQ(template_->GetMask()->GetLine(2)->GetValue(), "4711");
  EXPECT_EQ(template_->GetMask()->GetLine(2)->Key, "NR");
}

TEST_F(SearchDialogCoreTest, AnOwnTemplateLivesAsLongAsTheOpeningNeedsIt) {
  auto own = Template({{3, true}});
  std::weak_ptr<config::TClassification> seen = own;
  // The test gives up its own reference here, so from now on the weak pointer tells whether the
  // core still holds the template.
  ASSERT_TRUE(core_->ShowSearchDialog(std::move(own)));
  ASSERT_EQ(core_->Fields().size(), 1u);
  EXPECT_EQ(core_->Fields()[0].label, "Datum");
  Click({"heute"});
  ASSERT_FALSE(seen.expired());
  EXPECT_EQ(seen.lock()->GetMask()->GetLine(3)->GetValue(), "heute");
  ASSERT_TRUE(OpenShown());
  EXPECT_TRUE(seen.expired()) << "the next opening lets it go";
}

TEST_F(SearchDialogCoreTest, ANewOpeningStartsFromScratchAndLeavesTheOpenersFlagsCleared) {
  ASSERT_TRUE(OpenShown());
  // Opened without closing the first: the fields are replaced, two and not four. The core must not
  // report the old opening as closed, since that would free the flags the new opener has just
  // cleared.
  ASSERT_TRUE(OpenMarked("neu"));
  EXPECT_EQ(core_->Fields().size(), 2u);
  EXPECT_EQ(core_->Fields()[0].text, "neu");
  EXPECT_FALSE(searchDialogFree_);
  EXPECT_FALSE(markedSearchFree_);
}

// The search runs elsewhere: the dialog stays under the hourglass until the run's end comes back.
TEST_F(SearchDialogCoreTest, TheDialogWaitsForTheRunsEndAndThenShowsIt) {
  holdRun_ = true;
  ASSERT_TRUE(OpenShown());
  log_.clear();
  // False because the window closes only once the run's end arrives, not when the click returns.
  EXPECT_FALSE(Click({"4711", ""}));
  EXPECT_TRUE(core_->Searching());
  EXPECT_EQ(log_, (std::vector<std::string>{"busy"}));
  Click({"noch mal", ""});
  EXPECT_EQ(log_.size(), 1u) << "a second click during the search starts nothing";

  search::SearchRunResult run;
  run.messageKind = MessageKind::Information;
  run.message = "Ende";
  // The null exception pointer says that nothing escaped the run, so the message comes from the
  // result.
  held_(run, nullptr);
  EXPECT_FALSE(core_->Searching());
  EXPECT_EQ(log_, (std::vector<std::string>{"busy", "idle", "info: Ende"}));
  EXPECT_TRUE(closed_);
  EXPECT_TRUE(searchDialogFree_);
}

TEST_F(SearchDialogCoreTest, ACancelledOrClosedSearchShowsNothingAndSetsTheFlagsAgain) {
  const struct {
    const char* name;
    bool marked;
    bool closeDuringSearch;  // the dialog's close box during its search
    std::vector<std::string> log;
  } cases[] = {
      {"cancelled, shown dialog", false, false, {"busy", "idle"}},
      {"cancelled, hidden dialog", true, false, {"busy", "idle"}},
      {"closed during the search", false, true, {"busy", "cancel", "idle"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    holdRun_ = true;
    ASSERT_TRUE(c.marked ? OpenMarked("4711") : OpenShown());
    log_.clear();
    Click({"4711", ""});
    if (c.closeDuringSearch) {
      // The flags are free at once, without waiting for the run's end, which still arrives below.
      core_->FormClose();
      EXPECT_TRUE(searchDialogFree_);
      EXPECT_TRUE(markedSearchFree_);
    }
    search::SearchRunResult run;
    // A closed dialog's run may still end with an ordinary result instead of Cancelled; its
    // message must stay unseen all the same.
    run.outcome = c.closeDuringSearch ? search::SearchOutcome::NoHit : search::SearchOutcome::Cancelled;
    run.messageKind = MessageKind::Plain;
    run.message = "nicht zeigen";
    // Reset after the click, so only a close caused by the run's end counts.
    closed_ = false;
    held_(run, nullptr);
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(closed_, !c.closeDuringSearch) << "a dialog that is still open closes";
    EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Closed);
    EXPECT_TRUE(searchDialogFree_);
    EXPECT_TRUE(markedSearchFree_);
  }
}

// A hotkey pressed while the box of the last search shows opens the dialog again and starts its search:
// the box's end leaves that opening alone, and the new search ends as usual.
TEST_F(SearchDialogCoreTest, AnOpeningWhileTheLastSearchsBoxShowsKeepsItsSearch) {
  const struct {
    const char* name;
    bool startFails;  // the search cannot start: its failure shows at the click
    bool escapes;     // something escaped the run: the failure shows at its end
    const char* firstBox;
  } cases[] = {
      {"the run's message", false, false, "info: erste Suche"},
      {"what escaped the run", false, true, "plain: Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nkaputt"},
      {"the search could not start", true, false,
       "plain: Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nkein Speicher"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    holdRun_ = !c.startFails;
    failRun_ = c.startFails;
    ASSERT_TRUE(OpenMarked("4711"));
    whileBoxOpen_ = [this] {
      // The second search is held in every case, also where the first could not start, so it is
      // still running when the first box is gone.
      holdRun_ = true;
      failRun_ = false;
      ASSERT_TRUE(OpenMarked("0815"));
      core_->B_SuchenClick({"0815", "0815"});  // the hidden dialog presses its button at once
    };
    log_.clear();
    closed_ = false;
    core_->B_SuchenClick({"4711", "4711"});
    if (!c.startFails) {
      search::SearchRunResult first;
      first.messageKind = MessageKind::Information;
      first.message = "erste Suche";
      // Moved out before the call: the box shown inside it starts the second search, which stores
      // its own callback in held_ while this one is still running.
      const auto ended = std::move(held_);
      ended(first, c.escapes ? std::make_exception_ptr(std::runtime_error("kaputt")) : nullptr);
    }
    EXPECT_EQ(log_, (std::vector<std::string>{"busy", "idle", c.firstBox, "busy"}));
    // After its box, the first search must notice that a new opening has taken its place, and
    // neither close the window nor free the flags.
    EXPECT_FALSE(closed_);
    EXPECT_TRUE(core_->Searching()) << "the second search goes on";
    EXPECT_EQ(core_->GetState(), SearchDialogCore::State::SearchingHidden);
    EXPECT_FALSE(searchDialogFree_);
    EXPECT_FALSE(markedSearchFree_);

    search::SearchRunResult second;
    second.messageKind = MessageKind::Information;
    second.message = "zweite Suche";
    // This is the second search's callback, stored while the first box was open; its end closes
    // the dialog and frees the flags as usual.
    const auto ended = std::move(held_);
    ended(second, nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"busy", "idle", c.firstBox, "busy", "idle", "info: zweite Suche"}));
    EXPECT_TRUE(closed_);
    EXPECT_TRUE(searchDialogFree_);
    EXPECT_TRUE(markedSearchFree_);
  }
}

}  // namespace
