// The dialog seam's real boxes under Wine: the German captions and buttons of task dialogs, the plain
// box, and the shell's folder dialog, each answered by the test from inside its modal loop.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/win32/dialogs_win32.h"
#include "temp_folder.h"
#include "win32_test_support.h"

namespace {

using app::BoxAnswer;
using app::BoxButtons;
using app::BoxType;
using win32test::ChildTexts;

struct SeenBox {
  std::string caption;
  std::vector<std::string> buttons;
  std::vector<std::string> statics;
};

// Waits for the box, notes what it shows and presses the button with the text `press`.
void AnswerBox(SeenBox& seen, const std::string& press) {
  win32test::ActWhenReady([&seen, press] {
    const std::vector<HWND> boxes = win32test::ThreadWindows(L"#32770");
    if (boxes.empty()) return false;
    seen.caption = win32test::WindowText(boxes[0]);
    seen.buttons = ChildTexts(boxes[0], L"Button");
    seen.statics = ChildTexts(boxes[0], L"Static");
    HWND button = win32test::FindChild(boxes[0], L"Button", press);
    if (!button) return false;
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
  });
}

bool Shows(const SeenBox& seen, const std::string& text) {
  for (const std::string& s : seen.statics)
    if (s == text) return true;
  return false;
}

TEST(DialogsWin32Test, TypedBoxesHaveTheGermanCaptionsAndButtons) {
  struct Case {
    BoxType type;
    BoxButtons buttons;
    std::string press;
    BoxAnswer expected;
    std::string caption;
    std::vector<std::string> shownButtons;
  } cases[] = {
      {BoxType::Confirmation, BoxButtons::YesNo, "&Nein", BoxAnswer::No, "Bestätigen", {"&Ja", "&Nein"}},
      {BoxType::Confirmation, BoxButtons::YesNo, "&Ja", BoxAnswer::Yes, "Bestätigen", {"&Ja", "&Nein"}},
      {BoxType::Confirmation, BoxButtons::OkCancel, "Abbrechen", BoxAnswer::Cancel, "Bestätigen", {"OK", "Abbrechen"}},
      {BoxType::Error, BoxButtons::Ok, "OK", BoxAnswer::Ok, "Fehler", {"OK"}},
      {BoxType::Information, BoxButtons::Ok, "OK", BoxAnswer::Ok, "Informationen", {"OK"}},
  };
  app::Win32Dialogs dialogs;
  for (const Case& c : cases) {
    SeenBox seen;
    AnswerBox(seen, c.press);
    EXPECT_EQ(dialogs.MessageDlg("Der Eintrag A wird gelöscht!\r\nSind Sie sicher?", c.type, c.buttons), c.expected);
    EXPECT_EQ(seen.caption, c.caption);
    // A task dialog may hold further buttons of its own (hidden ones); ours come in order.
    std::vector<std::string> ours;
    for (const std::string& b : seen.buttons)
      for (const std::string& wanted : c.shownButtons)
        if (b == wanted) ours.push_back(b);
    EXPECT_EQ(ours, c.shownButtons);
  }
}

TEST(DialogsWin32Test, APlainBoxHasTheCaptionVistrelAndOneButton) {
  app::Win32Dialogs dialogs;
  SeenBox seen;
  AnswerBox(seen, "OK");
  dialogs.ShowMessage("Keine Suchkriterien vorhanden!");
  EXPECT_EQ(seen.caption, "Vistrel");
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(Shows(seen, "Keine Suchkriterien vorhanden!"));
}

TEST(DialogsWin32Test, TheFolderDialogOpensAndCancels) {
  testing_support::TempFolder folder;
  app::Win32Dialogs dialogs;
  std::string caption;
  win32test::ActWhenReady([&caption] {
    const std::vector<HWND> boxes = win32test::ThreadWindows(L"#32770");
    if (boxes.empty()) return false;
    for (const std::string& s : ChildTexts(boxes[0], L"Static"))
      if (s == "Bitte wählen Sie ein Verzeichnis...") caption = s;
    PostMessageW(boxes[0], WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  std::string directory = folder.Dir();
  EXPECT_FALSE(dialogs.SelectDirectory("Bitte wählen Sie ein Verzeichnis...", directory));
  EXPECT_EQ(caption, "Bitte wählen Sie ein Verzeichnis...");
  EXPECT_EQ(directory, folder.Dir()) << "cancelled: the folder it opened on";

  win32test::ActWhenReady([] {
    const std::vector<HWND> boxes = win32test::ThreadWindows(L"#32770");
    if (boxes.empty()) return false;
    PostMessageW(boxes[0], WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  directory = folder.Dir() + "gibt-es-nicht";
  EXPECT_FALSE(dialogs.SelectDirectory("Bitte wählen Sie ein Verzeichnis...", directory));
  EXPECT_EQ(directory, "");
}

// A box the test never answers is closed when the test gives up, also a task dialog without a Cancel button.
TEST(DialogsWin32Test, ABoxThatIsNeverAnsweredIsClosedWhenTheTestGivesUp) {
  app::Win32Dialogs dialogs;
  const std::function<void()> boxes[] = {
      [&] { dialogs.MessageDlg("Sind Sie sicher?", BoxType::Confirmation, BoxButtons::YesNo); },
      [&] { dialogs.ShowMessage("Keine Suchkriterien vorhanden!"); },
  };
  for (const auto& box : boxes) {
    EXPECT_NONFATAL_FAILURE(
        {
          win32test::ActWhenReady([] { return false; }, std::chrono::milliseconds(200));
          box();
        },
        "gave up waiting");
    EXPECT_TRUE(win32test::ThreadWindows(L"#32770").empty());
  }
}

}  // namespace
