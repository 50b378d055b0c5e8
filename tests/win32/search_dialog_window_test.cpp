#include "search/win32/search_dialog_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "fake_index_server.h"
#include "platform/pixel_geometry.h"
#include "search_template.h"
#include "temp_folder.h"
#include "win32_test_support.h"

namespace {

using search::MessageKind;
using search::win32::TF_EingabeSuchen;

struct Message {
  MessageKind kind;
  std::string text;
  bool operator==(const Message&) const = default;
};

// The program around the dialog: its flags, and what reached the message boxes and the browser.
class SearchDialogWindowTest : public ::testing::Test {
 protected:
  SearchDialogWindowTest() : settings_(folder_.Path("lumivoGlobal.xml")) {
    settings_.SetMaxFindDoc(100);
    fake_.port.masks["Rechnung"] = {{"Kunde", "KD"}, {"Betrag", "BT"}, {"Kundennummer", "KN"}, {"", "LEER"},
                                    {"Datum", "DT"}, {"Ort", "OR"},    {"Projekt", "PR"},      {"Rechnungsnummer", "RN"}};
    fake_.session->MaskNames = {{"Rechnung", 3}};
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{2, true}, {3, true}, {5, false}, {7, true}});
  }

  std::unique_ptr<TF_EingabeSuchen> MakeDialog(int dpi) {
    return std::make_unique<TF_EingabeSuchen>(
        search::SearchDialogServices{
            [this] { searchDialogFree_ = true; },
            [this] { markedSearchFree_ = true; },
            [this](MessageKind kind, const std::string& text) { messages_.push_back({kind, text}); },
            [this](const std::string& address) {
              busyDuringHandOff_ = dialog_ && dialog_->Busy() && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
              if (failOpen_) throw std::runtime_error("kein Browser");
              opened_.push_back(address);
            },
            [] { return std::string("anna"); },
            [this] { return folder_.Dir(); },
            nullptr},
        nullptr, dpi);
  }

  void OpenShown() {
    searchDialogFree_ = false;
    dialog_->SetSettings(&settings_);
    dialog_->ShowSearchDialog(template_.get(), fake_.session.get());
    wintest::Pump();
  }
  void OpenMarked(const std::string& text) {
    searchDialogFree_ = false;
    markedSearchFree_ = false;
    dialog_->SearchMarkedText(template_.get(), &settings_, fake_.session.get(), text);
    wintest::Pump();
  }
  int ChildCount() const {
    int count = 0;
    for (HWND child = GetWindow(dialog_->Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
  }

  testing_support::TempFolder folder_;
  searchtest::FakeSession fake_;
  config::TGlobalSettings settings_;
  std::unique_ptr<config::TClassification> template_;
  std::unique_ptr<TF_EingabeSuchen> dialog_;
  bool searchDialogFree_ = true;
  bool markedSearchFree_ = true;
  bool failOpen_ = false;
  bool busyDuringHandOff_ = false;
  std::vector<Message> messages_;
  std::vector<std::string> opened_;
};

TEST_F(SearchDialogWindowTest, FieldsPositionsAndTabOrderAtNinetySixAndOneHundredFortyFourDpi) {
  const struct {
    int dpi;
    std::vector<RECT> edits;
    std::vector<RECT> labels;
    RECT button;
    int clientWidth, clientHeight;
  } cases[] = {
      {96,
       {{8, 24, 129, 45}, {8, 64, 129, 85}},
       {{8, 8, 210, 24}, {8, 48, 210, 64}},
       {135, 64, 210, 89}, 214, 98},
      {144,
       {{12, 36, 194, 68}, {12, 96, 194, 128}},
       {{12, 12, 315, 36}, {12, 72, 315, 96}},
       {203, 96, 315, 134}, 321, 147},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{2, true}, {5, false}, {7, true}});
    dialog_ = MakeDialog(c.dpi);
    OpenShown();
    ASSERT_TRUE(dialog_->IsShowing());

    const auto& fields = dialog_->Fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "MyName_2");
    EXPECT_EQ(fields[1].name, "MyName_7");
    EXPECT_EQ(GetDlgCtrlID(fields[0].edit), TF_EingabeSuchen::kFieldIdBase + 2);
    EXPECT_EQ(wintest::TextOf(fields[0].label), "Kundennummer");
    EXPECT_EQ(wintest::TextOf(fields[1].label), "Rechnungsnummer");
    for (size_t k = 0; k < fields.size(); ++k) {
      const RECT edit = wintest::RectInParent(fields[k].edit), label = wintest::RectInParent(fields[k].label);
      EXPECT_TRUE(EqualRect(&edit, &c.edits[k])) << k << ": " << edit.left << "," << edit.top << "," << edit.right
                                                 << "," << edit.bottom;
      EXPECT_TRUE(EqualRect(&label, &c.labels[k])) << k;
      EXPECT_EQ(wintest::TextOf(fields[k].edit), "");
    }
    const RECT button = wintest::RectInParent(dialog_->Button());
    EXPECT_TRUE(EqualRect(&button, &c.button)) << button.left << "," << button.top << "," << button.right << ","
                                               << button.bottom;
    EXPECT_EQ(wintest::TextOf(dialog_->Button()), "Suchen...");
    EXPECT_EQ(wintest::TextOf(dialog_->Handle()), "Suche");
    RECT client{};
    GetClientRect(dialog_->Handle(), &client);
    EXPECT_EQ(client.right, c.clientWidth);
    EXPECT_EQ(client.bottom, c.clientHeight);

    EXPECT_EQ(wintest::TabOrder(dialog_->Handle(), fields[0].edit),
              (std::vector<HWND>{fields[0].edit, fields[1].edit, dialog_->Button()}));
    EXPECT_EQ(GetFocus(), fields[0].edit) << "the field with the smallest line index has the focus";
    EXPECT_TRUE(messages_.empty());
    dialog_.reset();
  }
}

TEST_F(SearchDialogWindowTest, SitsAtTheRightOnTheBottomOfTheWorkAreaWhenTheTaskbarIsNotAtTheBottom) {
  dialog_ = MakeDialog(96);
  OpenShown();
  RECT window{}, work{};
  GetWindowRect(dialog_->Handle(), &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT taskbar{};
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  ASSERT_NE(tray, nullptr) << "Wine has a taskbar window";
  GetWindowRect(tray, &taskbar);
  ASSERT_LE(taskbar.top, 50) << "Wine's taskbar is not at the bottom";
  EXPECT_EQ(window.left, GetSystemMetrics(SM_CXSCREEN) - 224);
  EXPECT_EQ(window.bottom, work.bottom);
}

TEST_F(SearchDialogWindowTest, WithoutAFieldTheInformationBoxIsShownAndTheDialogIsNot) {
  template_ = searchtest::MakeTemplate(folder_.Dir(), "Leer", 3, {{3, true}, {5, false}});
  dialog_ = MakeDialog(96);
  OpenShown();
  EXPECT_FALSE(dialog_->IsShowing());
  EXPECT_EQ(messages_, (std::vector<Message>{{MessageKind::Information,
                                              "Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre "
                                              "Konfiguration!"}}));
  EXPECT_TRUE(searchDialogFree_);
  EXPECT_TRUE(markedSearchFree_);
  EXPECT_EQ(ChildCount(), 1) << "only the button";
}

TEST_F(SearchDialogWindowTest, TheFlagsAfterEveryWayASearchEnds) {
  const std::string page = folder_.Dir() + "VistrelIndex.html";
  enum class Way { Button, EnterKey, CloseBox, Marked };
  const struct {
    const char* name;
    Way way;
    bool failOpen;
    bool removeLine;
    std::vector<std::string> opened;
    std::vector<Message> messages;
    bool stillShown;
  } cases[] = {
      {"button", Way::Button, false, false, {page}, {}, false},
      {"Enter in a field", Way::EnterKey, false, false, {page}, {}, false},
      {"close box", Way::CloseBox, false, false, {}, {}, false},
      {"marked text", Way::Marked, false, false, {page}, {}, false},
      {"hand-off fails", Way::Button, true, false, {},
       {{MessageKind::Plain, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser"}}, false},
      {"marked text, hand-off fails", Way::Marked, true, false, {},
       {{MessageKind::Plain, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nkein Browser"}}, false},
      {"template error, shown dialog stays", Way::Button, false, true, {},
       {{MessageKind::Plain, "Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\nDie Suchvorlage hat keine Zeile 2"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{2, true}, {7, true}});
    dialog_ = MakeDialog(96);
    messages_.clear();
    opened_.clear();
    failOpen_ = c.failOpen;
    busyDuringHandOff_ = false;
    if (c.way == Way::Marked) {
      OpenMarked("4711");
      EXPECT_EQ(IsWindowVisible(dialog_->Handle()), FALSE) << "a marked-text search never shows the dialog";
    } else {
      OpenShown();
      ASSERT_TRUE(dialog_->IsShowing());
      if (c.removeLine) template_->GetMask()->RemoveLine(2);
      markedSearchFree_ = true;
      switch (c.way) {
        case Way::Button:
          SendMessageW(dialog_->Button(), BM_CLICK, 0, 0);
          break;
        case Way::EnterKey: {
          MSG enter{dialog_->Fields()[1].edit, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
          EXPECT_TRUE(IsDialogMessageW(dialog_->Handle(), &enter));
          break;
        }
        case Way::CloseBox:
          SendMessageW(dialog_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case Way::Marked:
          break;
      }
      wintest::Pump();
    }
    EXPECT_EQ(opened_, c.opened);
    EXPECT_EQ(messages_, c.messages);
    EXPECT_EQ(dialog_->IsShowing(), c.stillShown);
    EXPECT_TRUE(markedSearchFree_);
    EXPECT_EQ(searchDialogFree_, !c.stillShown);
    EXPECT_EQ(dialog_->Fields().empty(), !c.stillShown);
    EXPECT_EQ(ChildCount(), c.stillShown ? 5 : 1) << "the fields' controls go with the close";
    if (!c.opened.empty()) {
      EXPECT_TRUE(busyDuringHandOff_) << "the hourglass while the search runs";
    }
    EXPECT_FALSE(dialog_->Busy());
    dialog_.reset();
  }
}

TEST_F(SearchDialogWindowTest, TheTypedTextsAreSearchedAndTheNextOpeningStartsFromScratch) {
  dialog_ = MakeDialog(96);
  OpenShown();
  SetWindowTextW(dialog_->Fields()[0].edit, L"Müller");
  SendMessageW(dialog_->Button(), BM_CLICK, 0, 0);
  wintest::Pump();
  EXPECT_EQ(template_->GetMask()->GetLine(2)->GetValue(), "Müller");
  RECT closed{};
  GetWindowRect(dialog_->Handle(), &closed);

  OpenShown();
  ASSERT_EQ(dialog_->Fields().size(), 2u);
  EXPECT_EQ(wintest::TextOf(dialog_->Fields()[0].edit), "");
  RECT open{};
  GetWindowRect(dialog_->Handle(), &open);
  EXPECT_EQ((open.bottom - open.top) - (closed.bottom - closed.top), 55);
}

TEST_F(SearchDialogWindowTest, AWiderWindowWidensTheFieldsAndKeepsTheButtonAtTheRight) {
  dialog_ = MakeDialog(96);
  OpenShown();
  RECT window{};
  GetWindowRect(dialog_->Handle(), &window);
  SetWindowPos(dialog_->Handle(), nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER);
  const RECT edit = wintest::RectInParent(dialog_->Fields()[0].edit);
  const RECT button = wintest::RectInParent(dialog_->Button());
  EXPECT_EQ(edit.right, 229);
  EXPECT_EQ(button.left, 235);
  EXPECT_EQ(button.right, 310);
}

}  // namespace
