/*
 * Drives the search dialog's core without a window, against a fake Index server and templates in a
 * temporary folder. The core answers through callbacks, which the fixture turns into two flags and
 * a log, so a test can compare what was asked for and in which order. An opening clears its flags
 * and builds one field per usable template line; a click then hands over one text per field, and
 * the close follows when the core asks for it. The tests hold the core to one rule: when an
 * opening or a search has ended, both flags are set again, while a dialog still open keeps its own
 * flag cleared.
 */
#include "search/search_dialog_core.h"

#include <gtest/gtest.h>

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
  SearchDialogCoreTest() : settings_(folder_.Path("lumivoGlobal.xml")) {
    settings_.SetMaxFindDoc(100);
    fake_.port.masks["Rechnung"] = {{"Kunde", "KD"}, {"", "LEER"}, {"Nummer", "NR"}, {"Datum", "DT"}};
    fake_.session->MaskNames = {{"Rechnung", 3}};
    // The id 5 is the one AddObject puts into each object's access entry, so "anna" can read what
    // the tests add.
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{0, true}, {1, true}, {2, true}, {3, false}});
    core_ = std::make_unique<SearchDialogCore>(search::SearchDialogServices{
        [this] { searchDialogFree_ = true; },
        [this] { markedSearchFree_ = true; },
        [this](MessageKind kind, const std::string& text) {
          // The prefix keeps the kind of message in the log, so a test fails if the right text
          // comes as the wrong kind.
          log_.push_back(std::string(kind == MessageKind::Plain ? "plain: " : "info: ") + text);
        },
        [this](const std::string& address) {
          // Thrown before the log entry, so a failed hand-off leaves no "open:" line.
          if (failOpen_) throw std::runtime_error("kein Browser");
          log_.push_back("open: " + address);
        },
        [] { return std::string("anna"); },
        [this] { return folder_.Dir(); },
        [this](bool busy) { log_.push_back(busy ? "busy" : "idle"); },
    });
  }

  void AddObject(int id, const std::string& url) {
    fake_.port.objects.push_back(searchtest::Object(id, {{kLurRead, 5, kTypeUser}}));
    // An empty url leaves the object without an entry in documentUrls, which is how the "no
    // version" case is made.
    if (!url.empty()) fake_.port.documentUrls[id] = url;
  }

  // The openers as the program calls them: each clears its flags first.
  bool OpenShown() {
    // Only this flag belongs to the shown dialog; the marked-text search clears both.
    searchDialogFree_ = false;
    core_->SetSettings(&settings_);
    return core_->ShowSearchDialog(template_.get(), fake_.session.get());
  }
  bool OpenMarked(const std::string& text) {
    searchDialogFree_ = false;
    markedSearchFree_ = false;
    return core_->SearchMarkedText(template_.get(), &settings_, fake_.session.get(), text);
  }
  // The window's part: a click, and the close when the core says so.
  bool Click(const std::vector<std::string>& texts) {
    const bool close = core_->B_SuchenClick(texts);
    if (close) core_->FormClose();
    return close;
  }

  // Declared before settings_, whose initialiser takes a path from it; members are built in this
  // order and destroyed in reverse.
  testing_support::TempFolder folder_;
  searchtest::FakeSession fake_;
  config::TGlobalSettings settings_;
  std::unique_ptr<config::TClassification> template_;
  std::unique_ptr<SearchDialogCore> core_;
  bool searchDialogFree_ = true;
  bool markedSearchFree_ = true;
  bool failOpen_ = false;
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
  EXPECT_EQ(core_->FormShow(), 0);
  EXPECT_FALSE(searchDialogFree_) << "the opening is not over yet";
  EXPECT_TRUE(log_.empty());
}

TEST_F(SearchDialogCoreTest, SearchMarkedTextPutsTheTextIntoEveryField) {
  ASSERT_TRUE(OpenMarked("4711"));
  EXPECT_EQ(core_->GetState(), SearchDialogCore::State::SearchingHidden);
  for (const auto& field : core_->Fields()) EXPECT_EQ(field.text, "4711");
}

TEST_F(SearchDialogCoreTest, AnOpeningThatShowsNothingSetsBothFlagsAgain) {
  const struct {
    const char* name;
    bool noShownLine, noTemplate, noSession, noSettings, marked;
    std::vector<std::string> log;
  } cases[] = {
      {"no field", true, false, false, false, false,
       {"info: Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre Konfiguration!"}},
      {"no field, marked text", true, false, false, false, true,
       {"info: Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre Konfiguration!"}},
      {"no template", false, true, false, false, false, {}},
      {"no session", false, false, true, false, false, {}},
      {"no settings", false, false, false, true, false, {}},
      {"no template, marked text", false, true, false, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // One line for field 0, shown or hidden. Hidden, it leaves nothing to build, which brings the
    // message about missing index fields.
    auto t = searchtest::MakeTemplate(folder_.Dir(), "T", 3, {{0, !c.noShownLine}});
    // Both flags are cleared for either opener, so the checks below see the core set both, even
    // after an opening that clears just one.
    searchDialogFree_ = false;
    markedSearchFree_ = false;
    // The comma operator runs SetSettings first and gives the result of ShowSearchDialog, so both
    // openers fit into one expression.
    const bool built =
        c.marked ? core_->SearchMarkedText(c.noTemplate ? nullptr : t.get(), c.noSettings ? nullptr : &settings_,
                                           c.noSession ? nullptr : fake_.session.get(), "x")
                 : (core_->SetSettings(c.noSettings ? nullptr : &settings_),
                    core_->ShowSearchDialog(c.noTemplate ? nullptr : t.get(), c.noSession ? nullptr : fake_.session.get()));
    EXPECT_FALSE(built);
    EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Closed);
    EXPECT_TRUE(searchDialogFree_);
    EXPECT_TRUE(markedSearchFree_);
    EXPECT_EQ(log_, c.log);
  }
}

TEST_F(SearchDialogCoreTest, EveryWayASearchEndsSetsBothFlagsAgain) {
  // No hit and several hits both end at this page; a single document is opened at its own address
  // instead.
  const std::string page = "open: " + folder_.Dir() + "VistrelIndex.html";
  // In the logs "idle" comes before any message, so the busy state is over by the time the user
  // has to answer a box.
  const struct {
    const char* name;
    bool marked;
    std::vector<std::pair<int, std::string>> objects;
    bool failOpen;
    bool removeLine;  // the template loses a field's line before the click
    bool closes;
    std::vector<std::string> log;
  } cases[] = {
      {"no hit", false, {}, false, false, true, {"busy", page, "idle"}},
      {"no hit, marked", true, {}, false, false, true, {"busy", page, "idle"}},
      {"one document", true, {{1, "http://archiv/1"}}, false, false, true, {"busy", "open: http://archiv/1", "idle"}},
      {"no version", true, {{1, ""}}, false, false, true, {"busy", "idle"}},
      {"no web address", true, {{1, "mailto:x"}}, false, false, true,
       {"busy", "idle", "info: Die Dokumentadresse ist keine Web-Adresse und wird nicht geöffnet: mailto:x"}},
      {"hit list", false, {{1, "http://a/1"}, {2, "http://a/2"}}, false, false, true, {"busy", page, "idle"}},
      {"hand-off fails", true, {}, true, false, true,
       {"busy", "idle", "plain: Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser"}},
      {"template error, hidden dialog closes", true, {}, false, true, true,
       {"busy", "idle", "plain: Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nDie Suchvorlage hat keine Zeile 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because the template error case removes a line and a search writes
    // its texts into the lines.
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{0, true}, {2, true}});
    fake_.port.objects.clear();
    fake_.port.documentUrls.clear();
    for (const auto& [id, url] : c.objects) AddObject(id, url);
    failOpen_ = c.failOpen;
    ASSERT_TRUE(c.marked ? OpenMarked("4711") : OpenShown());
    // Removed after the opening, so the field with tag 2 still exists while its line is gone; the
    // click is what runs into it.
    if (c.removeLine) template_->GetMask()->RemoveLine(2);
    // Drops anything logged while opening, so the comparison covers the click alone.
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
  // The same error closes a hidden dialog, since nobody could correct anything there; a shown one
  // has to stay.
  template_->GetMask()->RemoveLine(2);
  EXPECT_FALSE(Click({"a", "b"}));
  EXPECT_EQ(core_->GetState(), SearchDialogCore::State::Shown);
  EXPECT_FALSE(searchDialogFree_) << "the dialog is still open";
  EXPECT_TRUE(markedSearchFree_) << "the search is over";

  // Putting the line back is enough: the second click works on the fields of the same opening.
  template_->GetMask()->AddLine(2);
  template_->GetMask()->GetLine(2)->SetShowInMask(true);
  EXPECT_TRUE(Click({"a", "b"}));
  EXPECT_TRUE(searchDialogFree_);
}

TEST_F(SearchDialogCoreTest, ClosingTheShownDialogWithoutASearchSetsBothFlagsAgain) {
  ASSERT_TRUE(OpenShown());
  // Cleared by hand, since this opener leaves it alone; otherwise the check could not tell that
  // closing sets it.
  markedSearchFree_ = false;
  core_->FormClose();
  EXPECT_TRUE(searchDialogFree_);
  EXPECT_TRUE(markedSearchFree_);
  EXPECT_TRUE(core_->Fields().empty());
  EXPECT_EQ(core_->FormShow(), -1);
  // Closing must not start a search on the server.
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
  auto own = searchtest::MakeTemplate(folder_.Dir(), "Eigene", 3, {{3, true}});
  // Taken before the move, because `own` is empty afterwards.
  config::TClassification* seen = own.get();
  core_->SetSettings(&settings_);
  ASSERT_TRUE(core_->ShowSearchDialog(std::move(own), fake_.session.get()));
  ASSERT_EQ(core_->Fields().size(), 1u);
  EXPECT_EQ(core_->Fields()[0].label, "Datum");
  Click({"heute"});
  // Read after Click has closed the dialog, so the core must still own the template at this point.
  EXPECT_EQ(seen->GetMask()->GetLine(3)->GetValue(), "heute");
}

TEST_F(SearchDialogCoreTest, ANewOpeningStartsFromScratchAndLeavesTheOpenersFlagsCleared) {
  ASSERT_TRUE(OpenShown());
  // Opens over a dialog that was never closed. The first opening must not set the flags the second
  // has just cleared, and its fields must not add up to four.
  ASSERT_TRUE(OpenMarked("neu"));
  EXPECT_EQ(core_->Fields().size(), 2u);
  EXPECT_EQ(core_->Fields()[0].text, "neu");
  EXPECT_FALSE(searchDialogFree_);
  EXPECT_FALSE(markedSearchFree_);
}

}  // namespace
