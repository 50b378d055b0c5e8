/*
 * Runs the real search dialog on a fake index session and checks its layout, its flags and what
 * each way of ending a search leaves behind. The fixture's service callbacks stand in for the
 * program: they build the fields, run the search and note messages, opened addresses and flags in
 * members that the tests compare. A test sets template_, makes the dialog, opens it through
 * OpenShown or OpenMarked and pumps the queue before it looks. The search normally runs to its end
 * inside the callback; with holdRun_ it stays open until the test calls held_.
 */
#include "screens/win32/search_dialog_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "fake_index_server.h"
#include "wingui/window.h"
#include "search_template.h"
#include "temp_folder.h"
#include "win32_test_support.h"

namespace {

using screens::win32::TF_EingabeSuchen;
using search::MessageKind;

// The defaulted comparison covers kind and text, so whole lists of messages can be compared in
// order.
struct Message {
  MessageKind kind;
  std::string text;
  bool operator==(const Message&) const = default;
};

// Turns position and size into edges for EqualRect: x 8, y 24, w 121, h 21 becomes {8, 24, 129,
// 45}.
RECT ToRect(const wingui::Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

// The expected rectangles at the DPI the test runs with.
struct AtDpi {
  unsigned dpi;
  // One rectangle per field, in the order of Fields(); labels runs parallel to it.
  std::vector<RECT> edits;
  std::vector<RECT> labels;
  RECT button;
  int clientWidth, clientHeight;
};

// The program around the dialog: its flags, and what reached the message boxes and the browser.
class SearchDialogWindowTest : public ::testing::Test {
 protected:
  SearchDialogWindowTest() {
    fake_.port.masks["Rechnung"] = {{"Kunde", "KD"},   {"Betrag", "BT"},         {"Kundennummer", "KN"},
                                    {"", "LEER"},      {"Datum", "DT"},          {"Ort", "OR"},
                                    {"Projekt", "PR"}, {"Rechnungsnummer", "RN"}};
    fake_.session->MaskNames = {{"Rechnung", 3}};
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
    // Of these four lines, 2 and 7 become fields; the tests that keep this template count on
    // exactly two.
    template_ = Template({{2, true}, {3, true}, {5, false}, {7, true}});
  }

  std::shared_ptr<config::TClassification> Template(const std::vector<searchtest::TemplateLine>& lines) {
    return std::shared_ptr<config::TClassification>(searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, lines));
  }

  // The services as the application core gives them: the same fields, search run and flags.
  std::unique_ptr<TF_EingabeSuchen> MakeDialog() {
    // The callbacks capture the fixture and read its members when called, so failOpen_ and
    // holdRun_ may still be changed after the dialog is made.
    return std::make_unique<TF_EingabeSuchen>(
        search::SearchDialogServices{
            .buildFields = [this](config::TClassification& t) { return search::BuildSearchFields(*fake_.session, t); },
            .runSearch =
                [this](std::shared_ptr<config::TClassification> t, const std::vector<search::SearchField>& fields,
                       search::SearchDialogServices::SearchEnded ended) {
                  // Reports the search as started but keeps its end back, so the dialog stays busy
                  // until the test calls held_.
                  if (holdRun_) {
                    held_ = std::move(ended);
                    return true;
                  }
                  const search::FindOptions find{[] { return 100; }, [] { return std::string("anna"); }};
                  const search::SearchRunHooks hooks{[this](const std::string& address) {
                                                       // Taken at the moment of the hand-off, because the
                                                       // hourglass is gone again once the search has ended.
                                                       // Both the dialog's own state and the actual cursor
                                                       // must agree.
                                                       busyDuringHandOff_ =
                                                           dialog_ && dialog_->Busy() &&
                                                           GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
                                                       // Thrown before the address is noted, so a failed
                                                       // hand-off leaves opened_ empty and its text turns
                                                       // up in the message.
                                                       if (failOpen_) throw std::runtime_error("kein Browser");
                                                       opened_.push_back(address);
                                                     },
                                                     [this] { markedSearchFree_ = true; }};
                  // The search runs right here on the window's thread, so the dialog hears of its
                  // end before this callback returns.
                  ended(search::RunSearch(*fake_.session, *t, fields, find, {folder_.Dir(), folder_.Dir()}, hooks),
                        nullptr);
                  return true;
                },
            .cancelSearch = [this] { ++cancels_; },
            .showRunMessage =
                [this](const search::SearchRunResult& run) {
                  // A run without a message leaves no entry, which lets the tests expect an empty
                  // list after a success.
                  if (run.messageKind == MessageKind::None) return;
                  NoteHourglassAtBox();
                  messages_.push_back({run.messageKind, run.message});
                },
            .reportNoFields =
                [this] {
                  messages_.push_back({MessageKind::Information,
                                       "Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre Konfiguration!"});
                },
            .dialogClosed =
                [this] {
                  // Closing gives back both flags. No other callback sets searchDialogFree_, so
                  // finding it true after an opening proves that this one was called.
                  searchDialogFree_ = true;
                  markedSearchFree_ = true;
                },
            .showMessage =
                [this](const std::string& text) {
                  NoteHourglassAtBox();
                  messages_.push_back({MessageKind::Plain, text});
                },
            .showBusy = nullptr,
            .closeWindow = nullptr},
        nullptr);
  }

  // Takes the dialog flag as the program would before opening. The pump lets messages posted
  // during the opening take effect before the test looks.
  void OpenShown() {
    searchDialogFree_ = false;
    dialog_->ShowSearchDialog(template_);
    wingui::PumpPendingMessages();
  }
  // A marked-text search takes both flags; the second may come back through the search run's hook
  // or through dialogClosed.
  void OpenMarked(const std::string& text) {
    searchDialogFree_ = false;
    markedSearchFree_ = false;
    dialog_->SearchMarkedText(template_, text);
    wingui::PumpPendingMessages();
  }
  // Counts direct children: the button alone gives 1, and each field adds its label and its edit.
  int ChildCount() const {
    int count = 0;
    for (HWND child = GetWindow(dialog_->Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
  }
  // Either sign of the hourglass is enough, and the flag stays set, so one bad box among several
  // is not lost.
  void NoteHourglassAtBox() {
    if (dialog_ && (dialog_->Busy() || GetCursor() == LoadCursorW(nullptr, IDC_WAIT))) hourglassAtBox_ = true;
  }

  testing_support::TempFolder folder_;
  searchtest::FakeSession fake_;
  // Handed over at each opening, so a test may replace it before it calls OpenShown or OpenMarked.
  std::shared_ptr<config::TClassification> template_;
  std::unique_ptr<TF_EingabeSuchen> dialog_;
  bool searchDialogFree_ = true;
  bool markedSearchFree_ = true;
  bool failOpen_ = false;
  // Written by the browser hook alone; it keeps its old value when a search does not get that far.
  bool busyDuringHandOff_ = false;
  bool hourglassAtBox_ = false;  // a box came while the hourglass was still on
  std::vector<Message> messages_;
  std::vector<std::string> opened_;
  bool holdRun_ = false;  // the search goes on until the test ends it through held_
  search::SearchDialogServices::SearchEnded held_;
  // A count, not a flag, so a second cancel for the same search would show up.
  int cancels_ = 0;
};

// The test program runs once at 96 DPI and once on a display set to 144 DPI.
TEST_F(SearchDialogWindowTest, FieldsPositionsAndTabOrderAtNinetySixAndOneHundredFortyFourDpi) {
  // At 144 DPI position and size are rounded separately: the button's left 135 becomes 203 and its
  // width 75 becomes 113, which puts its right edge at 316, although 210 times 1.5 is 315.
  const AtDpi rows[] = {
      {96, {{8, 24, 129, 45}, {8, 64, 129, 85}}, {{8, 8, 210, 24}, {8, 48, 210, 64}}, {135, 64, 210, 89}, 214, 98},
      {144,
       {{12, 36, 194, 68}, {12, 96, 194, 128}},
       {{12, 12, 315, 36}, {12, 72, 315, 96}},
       {203, 96, 316, 134},
       321,
       147},
  };
  template_ = Template({{2, true}, {5, false}, {7, true}});
  dialog_ = MakeDialog();
  const AtDpi* row = nullptr;
  for (const AtDpi& r : rows)
    if (r.dpi == dialog_->Dpi()) row = &r;
  // Stops a run whose display has the wrong DPI, which could otherwise pass against the other row.
  ASSERT_EQ(dialog_->Dpi(), win32test::WantedDpi()) << "the display is set to the DPI the run is for";
  ASSERT_NE(row, nullptr) << "a display at " << dialog_->Dpi() << " DPI";
  OpenShown();
  ASSERT_TRUE(dialog_->Showing());

  const auto& fields = dialog_->Fields();
  ASSERT_EQ(fields.size(), 2u);
  // The name carries the template's line index, not the position on the dialog: the second field
  // is MyName_7.
  EXPECT_EQ(fields[0].edit->Name(), "MyName_2");
  EXPECT_EQ(fields[1].edit->Name(), "MyName_7");
  EXPECT_EQ(dialog_->FindControl("MyName_7"), fields[1].edit.get());
  EXPECT_EQ(fields[0].label->Text(), "Kundennummer");
  EXPECT_EQ(fields[1].label->Text(), "Rechnungsnummer");
  for (size_t k = 0; k < fields.size(); ++k) {
    const RECT edit = ToRect(fields[k].edit->RectPx()), label = ToRect(fields[k].label->RectPx());
    EXPECT_TRUE(EqualRect(&edit, &row->edits[k]))
        << k << ": " << edit.left << "," << edit.top << "," << edit.right << "," << edit.bottom;
    EXPECT_TRUE(EqualRect(&label, &row->labels[k]))
        << k << ": " << label.left << "," << label.top << "," << label.right << "," << label.bottom;
    EXPECT_EQ(fields[k].edit->Text(), "");
  }
  const RECT button = ToRect(dialog_->B_Suchen.RectPx());
  EXPECT_TRUE(EqualRect(&button, &row->button))
      << button.left << "," << button.top << "," << button.right << "," << button.bottom;
  EXPECT_EQ(dialog_->B_Suchen.Text(), "Suchen...");
  EXPECT_EQ(win32test::WindowText(dialog_->Hwnd()), "Suche");
  EXPECT_EQ(dialog_->ClientSizePx(), (wingui::Size{row->clientWidth, row->clientHeight}));

  // Walks on from the first field: the edits from top to bottom, then the button.
  EXPECT_EQ(win32test::TabOrder(dialog_->Hwnd(), fields[0].edit->Hwnd()),
            (std::vector<HWND>{fields[0].edit->Hwnd(), fields[1].edit->Hwnd(), dialog_->B_Suchen.Hwnd()}));
  EXPECT_TRUE(fields[0].edit->HasFocus()) << "the field with the smallest line index has the focus";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SearchDialogWindowTest, SitsAtTheRightOnTheBottomOfTheWorkAreaWhenTheTaskbarIsNotAtTheBottom) {
  dialog_ = MakeDialog();
  OpenShown();
  RECT window{}, work{};
  GetWindowRect(dialog_->Hwnd(), &window);
  // The work area leaves out the taskbar, so its bottom equals the screen's bottom when the bar
  // sits elsewhere.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT taskbar{};
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  ASSERT_NE(tray, nullptr) << "Wine has a taskbar window";
  GetWindowRect(tray, &taskbar);
  // A precondition of the test: with the bar at the bottom the expected place below would not be
  // the one under test.
  ASSERT_LE(taskbar.top, 50) << "Wine's taskbar is not at the bottom";
  // Measured from the full screen width, not from the work area: on a screen 1920 wide at 96 DPI
  // the left edge is 1696.
  EXPECT_EQ(window.left, GetSystemMetrics(SM_CXSCREEN) - dialog_->Scale(224));
  EXPECT_EQ(window.bottom, work.bottom);
}

TEST_F(SearchDialogWindowTest, WithoutAFieldTheInformationBoxIsShownAndTheDialogIsNot) {
  template_ = Template({{3, true}, {5, false}});
  dialog_ = MakeDialog();
  OpenShown();
  EXPECT_FALSE(dialog_->Showing());
  EXPECT_EQ(messages_, (std::vector<Message>{{MessageKind::Information,
                                              "Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre "
                                              "Konfiguration!"}}));
  // OpenShown had taken this flag, so the dialog gives it back through dialogClosed even though it
  // was not shown.
  EXPECT_TRUE(searchDialogFree_);
  EXPECT_TRUE(markedSearchFree_);
  EXPECT_EQ(ChildCount(), 1) << "only the button";
}

TEST_F(SearchDialogWindowTest, TheFlagsAfterEveryWayASearchEnds) {
  // The result page the search writes into the test's folder; its path is the address the browser
  // hook receives.
  const std::string page = folder_.Dir() + "VistrelIndex.html";
  enum class Way { Button, EnterKey, CloseBox, Marked };
  const struct {
    const char* name;
    Way way;
    bool failOpen;
    bool removeLine;
    std::vector<std::string> opened;
    std::vector<Message> messages;
    // True for the template error alone: there the user keeps the dialog and the typed texts,
    // while a failed hand-off closes it.
    bool stillShown;
  } cases[] = {
      {"button", Way::Button, false, false, {page}, {}, false},
      {"Enter in a field", Way::EnterKey, false, false, {page}, {}, false},
      {"close box", Way::CloseBox, false, false, {}, {}, false},
      {"marked text", Way::Marked, false, false, {page}, {}, false},
      {"hand-off fails",
       Way::Button,
       true,
       false,
       {},
       {{MessageKind::Plain, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser"}},
       false},
      {"marked text, hand-off fails",
       Way::Marked,
       true,
       false,
       {},
       {{MessageKind::Plain, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser"}},
       false},
      {"template error, shown dialog stays",
       Way::Button,
       false,
       true,
       {},
       {{MessageKind::Plain, "Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nDie Suchvorlage hat keine Zeile 2"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, because removeLine changes the template and a search writes the
    // typed texts into it.
    template_ = Template({{2, true}, {7, true}});
    dialog_ = MakeDialog();
    messages_.clear();
    opened_.clear();
    failOpen_ = c.failOpen;
    busyDuringHandOff_ = false;
    hourglassAtBox_ = false;
    if (c.way == Way::Marked) {
      OpenMarked("4711");
      EXPECT_FALSE(dialog_->Showing()) << "a marked-text search never shows the dialog";
    } else {
      OpenShown();
      ASSERT_TRUE(dialog_->Showing());
      if (c.removeLine) template_->GetMask()->RemoveLine(2);
      markedSearchFree_ = true;
      switch (c.way) {
        case Way::Button:
          dialog_->B_Suchen.Click();
          break;
        case Way::EnterKey:
          // Posted so that the key passes through the message loop, where dialog keys are picked
          // out; sent, it would go straight to the edit. The second field shows that Enter does
          // not depend on the first.
          PostMessageW(dialog_->Fields()[1].edit->Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
          break;
        case Way::CloseBox:
          // What a click on the close box produces; the default window procedure turns it into
          // WM_CLOSE.
          SendMessageW(dialog_->Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case Way::Marked:
          break;
      }
      wingui::PumpPendingMessages();
    }
    EXPECT_EQ(opened_, c.opened);
    EXPECT_EQ(messages_, c.messages);
    EXPECT_EQ(dialog_->Showing(), c.stillShown);
    EXPECT_TRUE(markedSearchFree_);
    // The dialog flag is free exactly when the dialog has closed.
    EXPECT_EQ(searchDialogFree_, !c.stillShown);
    EXPECT_EQ(dialog_->Fields().empty(), !c.stillShown);
    // Five are two labels, two edits and the button.
    EXPECT_EQ(ChildCount(), c.stillShown ? 5 : 1) << "the fields' controls go with the close";
    // Not asked of the cases that open no page: the close box, for one, does not reach the hook
    // and leaves the flag false.
    if (!c.opened.empty()) {
      EXPECT_TRUE(busyDuringHandOff_) << "the hourglass while the search runs";
    }
    EXPECT_FALSE(dialog_->Busy());
    EXPECT_FALSE(hourglassAtBox_) << "the default cursor is back before a box shows";
    dialog_.reset();
  }
}

TEST_F(SearchDialogWindowTest, TheTypedTextsAreSearchedAndTheNextOpeningStartsFromScratch) {
  dialog_ = MakeDialog();
  OpenShown();
  dialog_->Fields()[0].edit->SetText("Müller");
  dialog_->B_Suchen.Click();
  wingui::PumpPendingMessages();
  // The search writes the typed text into the template's line, and the umlaut must survive the way
  // through the window's text and back.
  EXPECT_EQ(template_->GetMask()->GetLine(2)->GetValue(), "Müller");
  RECT closed{};
  // Closing hides the window but does not destroy it, so its height without fields can still be
  // measured.
  GetWindowRect(dialog_->Hwnd(), &closed);

  OpenShown();
  ASSERT_EQ(dialog_->Fields().size(), 2u);
  EXPECT_EQ(dialog_->Fields()[0].edit->Text(), "");
  RECT open{};
  GetWindowRect(dialog_->Hwnd(), &open);
  // Each height is scaled on its own before subtracting: at 144 DPI, with halves rounded up, 147
  // less 65 gives 82, while 55 scaled alone would give 83.
  EXPECT_EQ((open.bottom - open.top) - (closed.bottom - closed.top), dialog_->Scale(98) - dialog_->Scale(43))
      << "two fields: 55 design pixels taller";
}

TEST_F(SearchDialogWindowTest, AWiderWindowWidensTheFieldsAndKeepsTheButtonAtTheRight) {
  dialog_ = MakeDialog();
  OpenShown();
  RECT window{};
  GetWindowRect(dialog_->Hwnd(), &window);
  const int wider = dialog_->Scale(100);
  const RECT editBefore = ToRect(dialog_->Fields()[0].edit->RectPx());
  const RECT buttonBefore = ToRect(dialog_->B_Suchen.RectPx());
  // The new size takes effect within the call, so the controls can be read without pumping. The
  // frame keeps its width, so the client area grows by the same amount as the window.
  SetWindowPos(dialog_->Hwnd(), nullptr, 0, 0, window.right - window.left + wider, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER);
  const RECT edit = ToRect(dialog_->Fields()[0].edit->RectPx());
  const RECT button = ToRect(dialog_->B_Suchen.RectPx());
  EXPECT_EQ(edit.left, editBefore.left);
  // The left edge stays and the right edge follows the window: at 96 DPI it goes from 129 to 229,
  // and the button's left from 135 to 235.
  EXPECT_EQ(edit.right, editBefore.right + wider);
  EXPECT_EQ(button.left, buttonBefore.left + wider);
  EXPECT_EQ(button.right - button.left, buttonBefore.right - buttonBefore.left);

  // The next opening keeps the width the user gave the window.
  SendMessageW(dialog_->Hwnd(), WM_CLOSE, 0, 0);
  OpenShown();
  EXPECT_EQ(ToRect(dialog_->Fields()[0].edit->RectPx()).right, editBefore.right + wider);
}

// The search runs elsewhere: the dialog stays under the hourglass and handles its messages; its close
// box cancels the search, and the search's end then shows nothing.
TEST_F(SearchDialogWindowTest, TheCloseBoxDuringTheSearchCancelsItAndItsEndShowsNothing) {
  dialog_ = MakeDialog();
  // Read when the button is clicked, so it must be set before the search starts.
  holdRun_ = true;
  OpenShown();
  dialog_->B_Suchen.Click();
  wingui::PumpPendingMessages();
  ASSERT_TRUE(held_) << "the search started";
  EXPECT_TRUE(dialog_->Busy());
  EXPECT_TRUE(dialog_->Showing());

  SendMessageW(dialog_->Hwnd(), WM_CLOSE, 0, 0);
  wingui::PumpPendingMessages();
  // Exactly one cancel: closing the dialog must not ask for it again while the search is still
  // winding down.
  EXPECT_EQ(cancels_, 1);
  EXPECT_FALSE(dialog_->Showing());
  // Given back at the close already, before the search has reported its end.
  EXPECT_TRUE(searchDialogFree_);

  search::SearchRunResult run;
  run.outcome = search::SearchOutcome::Cancelled;
  // The end arrives after the dialog has closed, as it would from a search that takes time to
  // stop. It has to clear the busy state without showing the dialog again or opening a page.
  held_(run, nullptr);
  wingui::PumpPendingMessages();
  EXPECT_FALSE(dialog_->Busy());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(dialog_->Showing());
}

}  // namespace
