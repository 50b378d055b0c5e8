// The configuration window's pages, driven in-process with messages: texts, places at the display's DPI,
// tab order, enabled states, "Connect..." against the demo Index server, and the hotkeys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/win32/program.h"
#include "config/classification.h"
#include "config/settings.h"
#include "platform/text.h"
#include "platform/win32/system_message.h"
#include "recording_dialogs.h"
#include "temp_folder.h"
#include "win32_test_support.h"
#include "wingui/window.h"

namespace {

using wingui::Rect;

// Visible on its page (the window itself may be hidden).
bool Shown(const wingui::Control& c) { return (GetWindowLongPtrW(c.Hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }

// An unset variable reads as an empty string, so callers need only one check.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Runs the whole tray program in this process on folders of its own. SetUp writes the
// configuration, a test may still change it, and Start then loads it and creates the windows;
// nothing of the program exists before Start. The helpers stand in for the user's mouse and
// keyboard by sending the messages a real action would cause.
class ConfigWindowWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read here, so a derived fixture has to change withPassword_ in its constructor, which runs
    // before SetUp.
    const win32test::ServerLogin demo{"ixdemo", withPassword_ ? "Demo-Kennwort-2008" : "", Env("DEMO_IX_BASE")};
    ASSERT_EQ(win32test::WriteConfiguration(program_.Dir(), config_.Dir(), demo), "");
    // The dot in a file name makes the hierarchy: "Rechnungen.Alt" becomes a child of
    // "Rechnungen", so the tree starts with two roots and one child.
    for (const char* name : {"Rechnungen", "Rechnungen.Alt", "Akten"}) {
      config::TClassification t(config_.Path(std::string(name) + ".xml"));
      std::string error;
      ASSERT_TRUE(t.Save(error)) << error;
    }
  }

  void Start() {
    app::ProgramSetup setup;
    // Message boxes go into the recorder and get their answers from it; a real box would block the
    // test.
    setup.dialogs = &dialogs_;
    setup.programDir = program_.Dir();
    program = std::make_unique<app::TrayProgram>(setup);
    ASSERT_TRUE(program->Start());
    // The window must not end the message loop when it goes, as TearDown and the later tests pump
    // the queue of the same thread.
    program->Main().endsMessageLoop = false;
    wingui::PumpPendingMessages();
    // Without a server (or a password) start-up reports the failed mask list; the tests look at what follows.
    dialogs_.shown.clear();
  }

  void TearDown() override {
    // Destroyed while the folders and the dialog recorder still exist; the pumping afterwards
    // keeps leftover messages out of the next test.
    program.reset();
    wingui::PumpPendingMessages();
  }

  app::ConfigPages& Pages() { return program->Pages(); }
  app::MainWindow& Main() { return program->Main(); }

  void SelectTab(int index) {
    // TabCtrl_SetCurSel changes the tab without telling the parent window, so the notification a
    // user's click would cause is sent by hand.
    TabCtrl_SetCurSel(Main().PC_Config.Hwnd(), index);
    NMHDR header{Main().PC_Config.Hwnd(), static_cast<UINT_PTR>(Main().PC_Config.Id()),
                 static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(Main().Hwnd(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }

  void Click(const wingui::Control& button) {
    SendMessageW(button.Hwnd(), BM_CLICK, 0, 0);
    // Some handlers post their work, so a click counts as done only once the queue is empty.
    wingui::PumpPendingMessages();
  }

  // The names of the visible tab stops, in the order Tab visits them.
  std::vector<std::string> TabStops() {
    // Disabled controls are listed too, since only visibility and the tab-stop style are looked
    // at; Tab itself would skip them.
    std::vector<std::string> names;
    for (wingui::Control* c : Main().ControlsInTabOrder())
      if (Shown(*c) && (GetWindowLongPtrW(c->Hwnd(), GWL_STYLE) & WS_TABSTOP)) names.push_back(c->Name());
    return names;
  }

  bool withPassword_ = true;
  testing_support::TempFolder config_, program_;
  // The program gets a pointer to this, so it has to outlive the program.
  testing_support::RecordingDialogs dialogs_;
  std::unique_ptr<app::TrayProgram> program;
};

// One expected control. A null text means that the text is not compared.
struct Placed {
  const char* name;
  const char* text;
  Rect rect;  // relative to the tab's page
};

TEST_F(ConfigWindowWin32Test, TextsAndPlacesAtTheDisplaysDpi) {
  Start();
  // Without the variable atoi gives 0 and the DPI is not checked; the places are then compared at
  // whatever DPI the display has.
  const unsigned expectedDpi = static_cast<unsigned>(std::atoi(Env("VISTREL_EXPECT_DPI").c_str()));
  if (expectedDpi) {
    ASSERT_EQ(Main().Dpi(), expectedDpi);
  }
  // Places inside a group box are written as the box's corner plus the offset in it: E_IXUser
  // stands at 12 + 16 = 28 and 51 + 38 = 89 on the page.
  const Placed controls[] = {
      {"E_Name", "Akten", {8, 26, 145, 21}},
      {"L_Name", "Be&zeichnung", {8, 8, 145, 13}},
      {"B_Rename", "um&benennen", {8, 53, 145, 25}},
      {"B_newParent", "&neue Suchvorlage", {8, 90, 145, 25}},
      {"B_Delete", "Eintrag &löschen", {8, 178, 145, 25}},
      {"B_SetDefault", "default &Suchvorlage", {184, 24, 145, 25}},
      {"L_Programs", "&Programme", {184, 58, 145, 13}},
      {"E_Programs", "", {184, 76, 260, 21}},
      {"L_ProgramsHint", "z. B. outlook.exe;sap*.exe", {184, 100, 260, 13}},
      {"L_Maske", "Ablagemaske", {11, 23, 80, 13}},
      {"CListBox_Maske", "", {11, 47, 342, 402}},
      {"E_ConfigDir", nullptr, {12, 24, 416, 21}},
      {"L_ConfigDir", "&Verzeichnis für die Konfigurationsdateien", {12, 8, 300, 13}},
      {"B_ConfigDir", "...", {427, 24, 21, 21}},
      {"GBox_IX", "Indexserver", {12, 51, 416, 187}},
      {"E_IXUser", "ixdemo", {12 + 16, 51 + 38, 377, 21}},
      {"Label2", "IX Passwort", {12 + 16, 51 + 66, 200, 13}},
      {"I_connected_IX", "", {12 + 298, 51 + 155, 16, 16}},
      {"I_disconnected_IX", "", {12 + 298, 51 + 155, 16, 16}},
      {"B_IXConnection", "Connect...", {12 + 320, 51 + 146, 75, 25}},
      {"GBox_AdminPasswort", "Passwort für die Konfiguration", {172, 244, 257, 190}},
      {"E_PasswortWiederholen", "", {172 + 9, 244 + 80, 232, 21}},
      {"B_PasswortAendern", "Passwort ändern", {172 + 9, 244 + 147, 121, 25}},
      {"GBox_DocMax", "Dokumente", {13, 244, 153, 85}},
      {"L_max", "Maximales Suchergebnis:", {13 + 16, 244 + 29, 130, 13}},
      {"SEdit_MaxDoc", "1", {13 + 16, 244 + 48, 121 - 17, 22}},
      {"GBox_HotKey", "Hotkey", {434, 51, 167, 167}},
      {"CB_HKActive", "Hotkey Aktiv", {434 + 16, 51 + 22, 140, 17}},
      {"L_HK", "Strg + ", {434 + 16, 51 + 48, 38, 13}},
      {"L_HK_Aktiv", "Ist Hotkey registriert: ", {434 + 16, 51 + 72, 112, 13}},
      {"I_connected_HK", "", {434 + 129, 51 + 69, 16, 16}},
      {"CB_HK_SMMT", "Suche mit markiertem Text", {434 + 16, 51 + 91, 148, 17}},
      {"CB_RestoreClipboard", "Zwischenablage nach dem Kopieren wiederherstellen", {434 + 16, 51 + 113, 148, 42}},
      {"GBox_HotKeyWild", "HotKey + Wildcard", {434, 224, 167, 255}},
      {"L_HKWild", "Strg +", {434 + 16, 224 + 50, 38, 13}},
      {"L_HK_AktivWild", "Ist Hotkey registriert:", {434 + 16, 224 + 80, 112, 13}},
      {"LEdit_HotKeyWildZeichen", "", {434 + 16, 224 + 120, 137, 21}},
      {"L_HotKeyWildZeichen", "Wildcard oder Zeichenkette:", {434 + 16, 224 + 104, 145, 13}},
      {"RGroup_HotKeyWild", "Einfügen", {434 + 16, 224 + 147, 137, 94}},
  };
  // E_Name is designed at 8, 26 on its page, so taking that off its place in the window gives the
  // page's corner. All pages share it.
  const Rect origin96 = Main().FindControl("E_Name")->Rect96();
  const int pageX = origin96.x - 8, pageY = origin96.y - 26;
  // The page lies inside the tab control's page area.
  RECT area{};
  GetClientRect(Main().PC_Config.Hwnd(), &area);
  // With FALSE the message shrinks the control's rectangle to the area below the tabs where a page
  // is shown.
  SendMessageW(Main().PC_Config.Hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  const Rect tab = Main().PC_Config.RectPx();
  EXPECT_NEAR(Main().Scale(pageX), tab.x + area.left, 1);
  EXPECT_NEAR(Main().Scale(pageY), tab.y + area.top, 1);
  for (const Placed& p : controls) {
    SCOPED_TRACE(p.name);
    wingui::Control* c = Main().FindControl(p.name);
    ASSERT_NE(c, nullptr);
    // The configuration folder is a new temporary one in every run, so the text of E_ConfigDir is
    // left out of the comparison.
    if (p.text) {
      EXPECT_EQ(c->Text(), p.text);
    }
    const Rect designed{pageX + p.rect.x, pageY + p.rect.y, p.rect.w, p.rect.h};
    const Rect px = c->RectPx();
    const Rect expected = wingui::ScaleForDpi(designed, Main().Dpi());
    // A text wider than its place widens it and moves what stands to its right along (the fonts do
    // not grow in step with the DPI); a place is never left of or narrower than designed.
    EXPECT_GE(px.x, expected.x);
    EXPECT_LE(px.x, expected.x + Main().Scale(40));
    // Labels take the width of their text, as on a form.
    const bool label = std::string(p.name).rfind("L_", 0) == 0 || std::string(p.name) == "Label2";
    // Labels are known by the prefix "L_", plus the one named Label2. LEdit_HotKeyWildZeichen
    // starts with "LE" and is checked as an edit box.
    if (label) {
      // A label's height follows its font, so its top may be off by two scaled pixels, and its
      // width need only be plausible.
      EXPECT_NEAR(px.y, expected.y, Main().Scale(2));
      EXPECT_GT(px.w, Main().Scale(20));
      EXPECT_GE(px.h, Main().Scale(p.rect.h));
    } else {
      EXPECT_EQ(px.y, expected.y);
      // The design rectangle must stay as written even when the pixel rectangle was widened for a
      // longer text.
      EXPECT_EQ(c->Rect96(), designed);
      EXPECT_GE(px.w, expected.w);
      EXPECT_EQ(px.h, expected.h);
    }
  }
  // Combo boxes: the closed box starts at its place and is about as high as designed.
  for (const char* name : {"CB_Maske", "CB_HK_ABC", "CB_HK_ABCWild"}) {
    SCOPED_TRACE(name);
    const Rect px = Main().FindControl(name)->RectPx();
    const Rect designed = Main().FindControl(name)->Rect96();
    EXPECT_EQ(px.x, Main().Scale(designed.x));
    EXPECT_EQ(px.y, Main().Scale(designed.y));
    // A closed combo box takes its height from the font, hence the tolerance.
    EXPECT_NEAR(px.h, Main().Scale(21), Main().Scale(4));
  }
  EXPECT_EQ(Main().PC_Config.TabText(0), "Suchvorlage");
  EXPECT_EQ(Main().PC_Config.TabText(1), "Suchmaske");
  EXPECT_EQ(Main().PC_Config.TabText(2), "Einstellungen");
}

TEST_F(ConfigWindowWin32Test, EachTabShowsItsControlsInTabOrder) {
  Start();
  Main().Show();
  // The tree comes first on every tab and the tab control last, after the controls of its page.
  EXPECT_EQ(TabStops(), (std::vector<std::string>{"TV_Docs", "E_Name", "B_Rename", "B_newParent", "B_Delete",
                                                  "B_SetDefault", "E_Programs", "PC_Config"}));
  SelectTab(app::ConfigPages::TS_Mask);
  EXPECT_EQ(TabStops(), (std::vector<std::string>{"TV_Docs", "CB_Maske", "CListBox_Maske", "PC_Config"}));
  SelectTab(app::ConfigPages::TS_Settings);
  // The hotkey boxes are listed although the hotkeys are off, because TabStops ignores the enabled
  // state. A radio group is one tab stop, so only one of its buttons appears.
  EXPECT_EQ(TabStops(), (std::vector<std::string>{"TV_Docs",
                                                  "E_ConfigDir",
                                                  "B_ConfigDir",
                                                  "E_IXUser",
                                                  "E_IXPasswort",
                                                  "E_IXWSDLLocation",
                                                  "B_IXConnection",
                                                  "E_NeuesPasswort",
                                                  "E_PasswortWiederholen",
                                                  "E_AltesPasswort",
                                                  "B_PasswortAendern",
                                                  "SEdit_MaxDoc",
                                                  "CB_HKActive",
                                                  "CB_HK_ABC",
                                                  "CB_HK_SMMT",
                                                  "CB_RestoreClipboard",
                                                  "CB_HKActiveWild",
                                                  "CB_HK_ABCWild",
                                                  "LEdit_HotKeyWildZeichen",
                                                  "RGroup_HotKeyWild_1",
                                                  "PC_Config"}));
  // Exactly one picture of each pair.
  EXPECT_NE(Shown(Pages().I_connected_IX), Shown(Pages().I_disconnected_IX));
  // Comparing for inequality also fails when both pictures are shown or both are hidden.
  EXPECT_NE(Shown(Pages().I_connected_HK), Shown(Pages().I_disconnected_HK));
  EXPECT_NE(Shown(Pages().I_connected_HKWild), Shown(Pages().I_disconnected_HKWild));
  Main().Hide();
}

// The side of the pictures of the tree and of the four template buttons, in pixels; 0 for none.
std::vector<int> PictureSizes(app::MainWindow& main, app::ConfigPages& pages) {
  // A missing list, or one whose pictures are not square, counts as 0 and so can't match an
  // expected size.
  const auto side = [](HIMAGELIST list) {
    int cx = 0, cy = 0;
    return list && ImageList_GetIconSize(list, &cx, &cy) && cx == cy ? cx : 0;
  };
  // The tree's size comes first and the four buttons follow, which is why the tests compare with
  // five equal numbers.
  std::vector<int> sizes{side(TreeView_GetImageList(main.TV_Docs.Hwnd(), TVSIL_NORMAL))};
  for (const wingui::Button* b : {&pages.B_Rename, &pages.B_newParent, &pages.B_Delete, &pages.B_SetDefault}) {
    BUTTON_IMAGELIST images{};
    SendMessageW(b->Hwnd(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    sizes.push_back(side(images.himl));
  }
  return sizes;
}

TEST_F(ConfigWindowWin32Test, PicturesAreDrawnAgainForANewDpi) {
  Start();
  // Five times 16 scaled pixels, for example 24 at 144 DPI.
  EXPECT_EQ(PictureSizes(Main(), Pages()), std::vector<int>(5, Main().Scale(16)));
  // Up twice and then down to 96, so the pictures must also shrink again: 24, 32 and 16 pixels.
  for (const unsigned dpi : {144u, 192u, 96u}) {
    SCOPED_TRACE(dpi);
    RECT suggested{};
    // Windows suggests a new rectangle with this message; the present one is passed, so the window
    // is not asked to move.
    GetWindowRect(Main().Hwnd(), &suggested);
    SendMessageW(Main().Hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(PictureSizes(Main(), Pages()), std::vector<int>(5, wingui::ScaleForDpi(16, dpi)));
  }
}

// Whoever fills the tree, only the default template's node shows the default mark.
TEST_F(ConfigWindowWin32Test, OnlyTheDefaultNodeShowsTheMark) {
  Start();
  // Set directly on the node, without the button, so the mark in the tree can only come from
  // filling it.
  program->Core().Templates().FindByPath("Rechnungen.Alt")->ImageIndex = 0;
  Main().FillTemplateTree();
  const HWND tree = Main().TV_Docs.Hwnd();
  std::vector<std::string> marked;
  // Walks the whole tree with a stack: each item adds its next sibling and its first child, and
  // the null handles at the ends are dropped.
  std::vector<HTREEITEM> pending{TreeView_GetRoot(tree)};
  while (!pending.empty()) {
    const HTREEITEM item = pending.back();
    pending.pop_back();
    if (!item) continue;
    pending.push_back(TreeView_GetNextSibling(tree, item));
    pending.push_back(TreeView_GetChild(tree, item));
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_PARAM;
    tv.hItem = item;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    // A negative image index means no picture. The item's lParam holds the node it shows, which
    // gives the path.
    if (tv.iImage >= 0) marked.push_back(app::NodePath(reinterpret_cast<const app::TemplateNode*>(tv.lParam)));
  }
  EXPECT_EQ(marked, std::vector<std::string>{"Rechnungen.Alt"});
}

TEST_F(ConfigWindowWin32Test, InactiveHotkeysDisableTheirControls) {
  Start();
  SelectTab(app::ConfigPages::TS_Settings);
  app::ConfigPages& p = Pages();
  // The configuration written by SetUp leaves the hotkeys off, which is the state the rest of this
  // test relies on.
  EXPECT_FALSE(p.CB_HKActive.Checked());
  for (wingui::Control* c :
       std::vector<wingui::Control*>{&p.L_HK, &p.CB_HK_ABC, &p.L_HK_Aktiv, &p.CB_HK_SMMT, &p.L_HKWild, &p.CB_HK_ABCWild,
                                     &p.LEdit_HotKeyWildZeichen, &p.RB_nachher})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_TRUE(Shown(p.I_disconnected_HK));
  EXPECT_FALSE(Shown(p.I_connected_HK));
  EXPECT_TRUE(p.RB_nachher.Checked());
  EXPECT_EQ(p.CB_HK_ABC.Text(), "D");
  // The click turns the wildcard hotkey on and must enable its controls; the second click below
  // turns it off and releases the key again.
  Click(p.CB_HKActiveWild);
  EXPECT_TRUE(p.CB_HK_ABCWild.Enabled());
  EXPECT_TRUE(p.LEdit_HotKeyWildZeichen.Enabled());
  EXPECT_TRUE(p.RB_vorher.Enabled());
  Click(p.CB_HKActiveWild);
  EXPECT_FALSE(p.RB_vorher.Enabled());
}

TEST_F(ConfigWindowWin32Test, AHotkeyCheckedOnThePageIsRegisteredAndReleasedWhenUnchecked) {
  Start();
  SelectTab(app::ConfigPages::TS_Settings);
  app::ConfigPages& p = Pages();
  // The box lists the letters from A, so 'Q' - 'A' = 16 is the index of Q.
  p.CB_HK_ABC.Select('Q' - 'A');
  // Selecting by program sends no notification, so the message a user's choice would cause follows
  // by hand.
  SendMessageW(Main().Hwnd(), WM_COMMAND, MAKEWPARAM(p.CB_HK_ABC.Id(), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(p.CB_HK_ABC.Hwnd()));
  Click(p.CB_HKActive);
  EXPECT_TRUE(Shown(p.I_connected_HK));
  // Another registration of Ctrl+Q is refused while ours holds it.
  EXPECT_FALSE(RegisterHotKey(nullptr, 0xB001, MOD_CONTROL, 'Q'));
  Click(p.CB_HKActive);
  EXPECT_TRUE(Shown(p.I_disconnected_HK));
  // This succeeds only if unchecking has released the key. The registration is taken back at once,
  // or the combination would stay occupied.
  EXPECT_TRUE(RegisterHotKey(nullptr, 0xB001, MOD_CONTROL, 'Q'));
  UnregisterHotKey(nullptr, 0xB001);
  // A letter another program holds: the not-registered picture, the letter is kept.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0xB002, MOD_CONTROL, 'W'));
  Click(p.CB_HKActive);
  // The hotkey is active with Q at this point, so this is a change of letter from a working
  // combination to a refused one.
  p.CB_HK_ABC.Select('W' - 'A');
  SendMessageW(Main().Hwnd(), WM_COMMAND, MAKEWPARAM(p.CB_HK_ABC.Id(), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(p.CB_HK_ABC.Hwnd()));
  EXPECT_TRUE(Shown(p.I_disconnected_HK));
  // The user's choice stays in the settings although the registration failed.
  EXPECT_EQ(program->Core().Settings()->GetHotKeyValue(), "W");
  UnregisterHotKey(nullptr, 0xB002);
  Click(p.CB_HKActive);
}

TEST_F(ConfigWindowWin32Test, TypedWildcardLetterThatIsNoLetterPutsThePreviousOneBack) {
  Start();
  SelectTab(app::ConfigPages::TS_Settings);
  app::ConfigPages& p = Pages();
  Click(p.CB_HKActiveWild);
  // Ctrl+D has to be registered first, otherwise the checks below could not show that it was kept.
  ASSERT_TRUE(Shown(p.I_connected_HKWild));
  p.CB_HK_ABCWild.SetText("7");
  // Setting the text by program does not report an edit, so the notification that typing would
  // cause is sent.
  SendMessageW(Main().Hwnd(), WM_COMMAND, MAKEWPARAM(p.CB_HK_ABCWild.Id(), CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(p.CB_HK_ABCWild.Hwnd()));
  EXPECT_EQ(p.CB_HK_ABCWild.Text(), "D");
  EXPECT_TRUE(Shown(p.I_connected_HKWild));
  // The program still holds Ctrl+D: putting the old letter back must not lose the registration.
  EXPECT_FALSE(RegisterHotKey(nullptr, 0xB003, MOD_CONTROL, 'D'));
  Click(p.CB_HKActiveWild);
}

// Starts without a stored password, so the first connection is made by the button and not at
// start-up.
class ConnectTest : public ConfigWindowWin32Test {
 protected:
  ConnectTest() { withPassword_ = false; }
};

TEST_F(ConnectTest, ConnectAgainstTheDemoIndexServerRefillsTheMaskBox) {
  // Without the server address the test fails with this hint instead of passing without having
  // connected.
  ASSERT_FALSE(Env("DEMO_IX_BASE").empty()) << "no demo Index server: run the program through run-with-server";
  Start();
  app::ConfigPages& p = Pages();
  EXPECT_FALSE(program->Core().Session().Connected);  // no password yet
  EXPECT_EQ(p.CB_Maske.Count(), 0);
  SelectTab(app::ConfigPages::TS_Settings);
  EXPECT_TRUE(Shown(p.I_disconnected_IX));
  p.E_IXPasswort.SetText("Demo-Kennwort-2008");
  Click(p.B_IXConnection);
  EXPECT_TRUE(Shown(p.I_connected_IX));
  EXPECT_FALSE(Shown(p.I_disconnected_IX));
  std::vector<std::string> expected;
  for (const ix::TMaskEntry& m : program->Core().Session().MaskNames) expected.push_back(m.Name);
  // The demo server offers nine masks. "Ärzte" comes last and not beside "Aktenvermerk", so the
  // box keeps the session's order and does not sort as a German dictionary would.
  ASSERT_EQ(expected.size(), 9u);
  EXPECT_EQ(expected.front(), "Aktenvermerk");
  EXPECT_EQ(expected.back(), "Ärzte");
  EXPECT_EQ(p.CB_Maske.Items(), expected);
  // Refilling the box must not choose a mask by itself.
  EXPECT_EQ(p.CB_Maske.Selected(), -1);
  // A successful connection puts the typed password into the settings held in memory.
  EXPECT_EQ(program->Core().Settings()->GetIXPasswort(), "Demo-Kennwort-2008");
  EXPECT_TRUE(dialogs_.shown.empty());

  // Choosing a mask lists its fields; a checked field goes into the template.
  SelectTab(app::ConfigPages::TS_Mask);
  // Found by name, so the test does not depend on where the mask stands in the list.
  p.CB_Maske.Select(static_cast<int>(std::find(expected.begin(), expected.end(), "Rechnung") - expected.begin()));
  SendMessageW(Main().Hwnd(), WM_COMMAND, MAKEWPARAM(p.CB_Maske.Id(), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(p.CB_Maske.Hwnd()));
  // Entry 1 is checked next, so the mask needs at least two fields.
  ASSERT_GT(p.CListBox_Maske.Count(), 1);
  p.CListBox_Maske.SetChecked(1, true);
  // The mark reaches the template through a message, so the queue has to run before the template
  // is read.
  wingui::PumpPendingMessages();
  config::TClassification& selected = program->Core().SelectedNode()->Template();
  ASSERT_NE(selected.GetMask()->GetLine(1), nullptr);
  EXPECT_TRUE(selected.GetMask()->GetLine(1)->GetShowInMask());

  // A wrong password: only the picture changes.
  SelectTab(app::ConfigPages::TS_Settings);
  p.E_IXPasswort.SetText("falsch");
  Click(p.B_IXConnection);
  EXPECT_TRUE(Shown(p.I_disconnected_IX));
  // The masks of the earlier connection stay in the box, so a failed attempt takes nothing away
  // from the user.
  EXPECT_EQ(p.CB_Maske.Count(), 9);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ConfigWindowWin32Test, TreeShowsTheTemplatesAndFollowsTheButtons) {
  Start();
  app::ConfigPages& p = Pages();
  const HWND tree = Main().TV_Docs.Hwnd();
  EXPECT_EQ(TreeView_GetCount(tree), 3u);
  // The first root is selected at start-up, and its name stands in the box.
  EXPECT_EQ(p.E_Name.Text(), "Akten");
  // The button for a new template takes its name from this box. With a root selected, the new
  // template becomes a root as well.
  p.E_Name.SetText("Neu");
  Click(p.B_newParent);
  EXPECT_EQ(TreeView_GetCount(tree), 4u);
  EXPECT_EQ(p.E_Name.Text(), "Neu");
  EXPECT_EQ(app::NodePath(program->Core().SelectedNode()), "Neu");
  Click(p.B_SetDefault);
  TVITEMW item{};
  item.mask = TVIF_IMAGE;
  item.hItem = TreeView_GetSelection(tree);
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // Picture 0 is the default mark.
  EXPECT_EQ(item.iImage, 0);
  p.E_Name.SetText("Umbenannt");
  Click(p.B_Rename);
  // Renaming works on the file at once, without the save command.
  EXPECT_TRUE(config_.Exists("Umbenannt.xml"));
  // The answer for the question asked before deleting; it must be in place before the click.
  dialogs_.answers = {app::BoxAnswer::Yes};
  Click(p.B_Delete);
  EXPECT_FALSE(config_.Exists("Umbenannt.xml"));
  EXPECT_EQ(TreeView_GetCount(tree), 3u);
  // "Einstellungen speichern" writes a setting changed on the page; the one box asked before deleting.
  SelectTab(app::ConfigPages::TS_Settings);
  p.SEdit_MaxDoc.SetText("250");
  SendMessageW(Main().Hwnd(), WM_COMMAND, app::MainWindow::MI_Save, 0);
  // Read by a fresh object from the file, so the value must have reached the disk.
  EXPECT_EQ(config::TGlobalSettings(config_.Path("lumivoGlobal.xml")).GetMaxFindDoc(), 250);
  // The recorder may hold other kinds of dialogs as well, so only the boxes with a type are
  // counted.
  std::vector<testing_support::ShownDialog> typed;
  for (const auto& shown : dialogs_.shown)
    if (shown.kind == testing_support::ShownDialog::Kind::Typed) typed.push_back(shown);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].type, app::BoxType::Confirmation);
  EXPECT_EQ(typed[0].text, "Der Eintrag Umbenannt wird gelöscht!\r\nSind Sie sicher?");
}

TEST_F(ConfigWindowWin32Test, ProgramsAndTheClipboardOptionAreSavedFromThePages) {
  Start();
  app::ConfigPages& p = Pages();
  EXPECT_EQ(p.E_Name.Text(), "Akten");
  EXPECT_EQ(p.E_Programs.Text(), "");
  p.E_Programs.SetText("notepad.exe; sap*.exe");
  wingui::PumpPendingMessages();
  // Typing changes the template in memory straight away; the file follows with the save command
  // below.
  EXPECT_EQ(program->Core().SelectedNode()->Template().GetPrograms(), "notepad.exe; sap*.exe");
  SelectTab(app::ConfigPages::TS_Settings);
  EXPECT_FALSE(p.CB_RestoreClipboard.Checked());
  Click(p.CB_RestoreClipboard);
  SendMessageW(Main().Hwnd(), WM_COMMAND, app::MainWindow::MI_Save, 0);
  EXPECT_EQ(config::TClassification(config_.Path("Akten.xml")).GetPrograms(), "notepad.exe; sap*.exe");
  EXPECT_TRUE(config::TGlobalSettings(config_.Path("lumivoGlobal.xml")).GetRestoreClipboard());
  // A template without programs gets no such entry in its file, even though saving goes through
  // the templates.
  EXPECT_EQ(config_.Read("Rechnungen.xml").find("Programs"), std::string::npos);
}

// A name typed into "Bezeichnung" stays there whatever else the user does before using it: only showing
// another template and a failed rename put a name into the box.
TEST_F(ConfigWindowWin32Test, ATypedNameSurvivesEveryOtherHandler) {
  Start();
  app::ConfigPages& p = Pages();
  program->Core().WindowShownOnce = true;  // "..." opens the folder dialog, which is cancelled
  // Chooses an entry as a user would: the selection, then the notification that Select does not
  // send.
  const auto choose = [this](wingui::ComboBox& box, int index) {
    box.Select(index);
    SendMessageW(Main().Hwnd(), WM_COMMAND, MAKEWPARAM(box.Id(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(box.Hwnd()));
  };
  // The order matters: the hotkeys are switched on before their letters and options are changed,
  // and the "again" entries switch them off and release the keys. The mask is chosen before the
  // check mark, since only a chosen mask lists fields.
  const struct {
    const char* label;
    std::function<void()> act;
  } handlers[] = {
      {"Connect...", [&] { Click(p.B_IXConnection); }},
      {"Passwort ändern", [&] { Click(p.B_PasswortAendern); }},
      {"...", [&] { Click(p.B_ConfigDir); }},
      {"Maximales Suchergebnis", [&] { p.SEdit_MaxDoc.SetText("25"); }},
      {"Hotkey Aktiv", [&] { Click(p.CB_HKActive); }},
      {"Strg +", [&] { choose(p.CB_HK_ABC, 'K' - 'A'); }},
      {"Suche mit markiertem Text", [&] { Click(p.CB_HK_SMMT); }},
      {"Hotkey Aktiv (Wildcard)", [&] { Click(p.CB_HKActiveWild); }},
      {"Strg + (Wildcard)", [&] { choose(p.CB_HK_ABCWild, 'J' - 'A'); }},
      {"Wildcard oder Zeichenkette", [&] { p.LEdit_HotKeyWildZeichen.SetText("%"); }},
      {"vorher", [&] { Click(p.RB_vorher); }},
      {"vorher + nachher", [&] { Click(p.RB_beide); }},
      {"Hotkey Aktiv again", [&] { Click(p.CB_HKActive); }},
      {"Hotkey Aktiv (Wildcard) again", [&] { Click(p.CB_HKActiveWild); }},
      {"Ablagemaske", [&] { choose(p.CB_Maske, 0); }},
      {"a field's check mark",
       [&] {
         // An ASSERT in a lambda leaves just the lambda; the loop then goes on to compare the
         // name.
         ASSERT_GT(p.CListBox_Maske.Count(), 0);
         p.CListBox_Maske.SetChecked(0, true);
         wingui::PumpPendingMessages();
       }},
      {"default Suchvorlage", [&] { Click(p.B_SetDefault); }},
  };
  ASSERT_EQ(p.E_Name.Text(), "Akten");
  for (const auto& handler : handlers) {
    SCOPED_TRACE(handler.label);
    // A different name for each handler, so text left over from the step before can't pass for the
    // right one.
    const std::string typed = std::string("Getippt ") + handler.label;
    p.E_Name.SetText(typed);
    handler.act();
    EXPECT_EQ(p.E_Name.Text(), typed);
  }
  // The typed names must not have reached the template: its path is still the one from the start.
  EXPECT_EQ(app::NodePath(program->Core().SelectedNode()), "Akten");
}

// Windows' tree view moves the selection off an item it deletes (to the next sibling, else the previous
// one, else the parent, else none) and tells the parent window with TVN_SELCHANGING and TVN_SELCHANGED,
// also while TVM_DELETEITEM with TVI_ROOT clears the whole tree, children before their parent. Wine's
// tree deletes without a word; this subclass makes it delete as Windows does. `moves` counts the moves.
void DeleteAsWindowsDoes(HWND tree, HTREEITEM item, int& moves) {
  while (const HTREEITEM child = TreeView_GetChild(tree, item)) DeleteAsWindowsDoes(tree, child, moves);
  // Checked after the children are gone, because deleting a selected child may have moved the
  // selection to this very item.
  if (TreeView_GetSelection(tree) == item) {
    HTREEITEM next = TreeView_GetNextSibling(tree, item);
    if (!next) next = TreeView_GetPrevSibling(tree, item);
    if (!next) next = TreeView_GetParent(tree, item);
    ++moves;
    TreeView_SelectItem(tree, next);  // Wine notifies the parent window of this selection
  }
  // Goes past this subclass to the tree's own procedure; sending the message to the window would
  // come back here without end.
  DefSubclassProc(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

LRESULT CALLBACK TreeDeletingAsWindows(HWND tree, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR moves) {
  if (message != TVM_DELETEITEM) return DefSubclassProc(tree, message, wParam, lParam);
  // The reference data given to SetWindowSubclass is the address of the test's counter.
  int& count = *reinterpret_cast<int*>(moves);
  const HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
  // A null handle or TVI_ROOT means the whole tree, which is then taken down root by root until
  // none is left.
  if (item && item != TVI_ROOT) {
    DeleteAsWindowsDoes(tree, item, count);
  } else {
    while (const HTREEITEM root = TreeView_GetRoot(tree)) DeleteAsWindowsDoes(tree, root, count);
  }
  // Reports success for the message, which was handled above and is not passed on.
  return TRUE;
}

// The tree item that shows `node`; nullptr when none does.
HTREEITEM ItemOf(HWND tree, const app::TemplateNode* node) {
  // The same stack walk as for the default mark, stopped at the first item whose lParam is the
  // wanted node.
  std::vector<HTREEITEM> pending{TreeView_GetRoot(tree)};
  while (!pending.empty()) {
    const HTREEITEM item = pending.back();
    pending.pop_back();
    if (!item) continue;
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    if (reinterpret_cast<const app::TemplateNode*>(tv.lParam) == node) return item;
    pending.push_back(TreeView_GetNextSibling(tree, item));
    pending.push_back(TreeView_GetChild(tree, item));
  }
  return nullptr;
}

// While the tree is cleared and filled again, the selection changes a Windows tree reports reach neither
// the pages nor the core (the items may show templates that are gone), and the node the handler chose
// ends selected.
TEST_F(ConfigWindowWin32Test, RefillingTheTreeAsWindowsDoesLeavesTheChosenNodeSelected) {
  Start();
  app::ConfigPages& p = Pages();
  app::AppCore& core = program->Core();
  const HWND tree = Main().TV_Docs.Hwnd();
  int moves = 0;
  // The tree keeps the address of `moves` until the subclass is removed at the end; the window
  // itself lives on until TearDown.
  ASSERT_TRUE(SetWindowSubclass(tree, TreeDeletingAsWindows, 1, reinterpret_cast<DWORD_PTR>(&moves)));
  int pagesTold = 0;
  const std::function<void()> toPages = Main().onTemplateSelected;
  // Wraps the real handler: it counts the calls and passes them on, so the pages behave as usual.
  Main().onTemplateSelected = [&] {
    ++pagesTold;
    toPages();
  };
  // The steps build on each other, and a null selectFirst goes on with the node the step before
  // left selected. "Rechnungen.Neu" is created beside "Alt", renamed, made the default and
  // deleted; then "Akten" goes, and "Rechnungen" remains to the end.
  const struct {
    const char* label;
    const char* selectFirst;  // the node the user clicks before
    const char* typedName;    // typed into "Bezeichnung" before
    const wingui::Button* button;
    const char* expected;  // the node selected afterwards
  } steps[] = {
      {"neue Suchvorlage", "Rechnungen.Alt", "Neu", &p.B_newParent, "Rechnungen.Neu"},
      {"umbenennen", nullptr, "Umbenannt", &p.B_Rename, "Rechnungen.Umbenannt"},
      {"default Suchvorlage", nullptr, nullptr, &p.B_SetDefault, "Rechnungen.Umbenannt"},
      {"Eintrag löschen: its parent follows", nullptr, nullptr, &p.B_Delete, "Rechnungen"},
      {"Eintrag löschen: the next sibling follows", "Akten", nullptr, &p.B_Delete, "Rechnungen"},
      {"the tree filled as at start-up", nullptr, nullptr, nullptr, "Rechnungen"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    if (step.selectFirst) {
      // A selection made by the user does reach the core, which the next check confirms; only the
      // moves during a refill have to be held back.
      TreeView_SelectItem(tree, ItemOf(tree, core.Templates().FindByPath(step.selectFirst)));
      ASSERT_EQ(app::NodePath(core.SelectedNode()), step.selectFirst);
    }
    if (step.typedName) p.E_Name.SetText(step.typedName);
    dialogs_.answers = {app::BoxAnswer::Yes};
    // Reset after the deliberate selection above, so just what the handler under test causes is
    // counted.
    pagesTold = 0;
    moves = 0;
    if (step.button) {
      Click(*step.button);
    } else {
      Main().FillTemplateTree();
    }
    // Guards the next check: if the tree had moved no selection, zero calls to the pages would
    // prove nothing.
    EXPECT_GT(moves, 0) << "the tree reported no selection change";
    EXPECT_EQ(pagesTold, 0);
    // The core holds a node of the list, and the tree shows it selected.
    app::TemplateNode* selected = core.SelectedNode();
    // Compared as pointers with a fresh lookup, so a node kept from before the list was changed
    // would be noticed.
    EXPECT_EQ(selected, core.Templates().FindByPath(step.expected));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(TreeView_GetSelection(tree), ItemOf(tree, selected));
    EXPECT_EQ(p.E_Name.Text(), selected->Caption());
  }
  // Has to happen while `moves` still exists, as TearDown destroys the tree only after this
  // function has ended.
  RemoveWindowSubclass(tree, TreeDeletingAsWindows, 1);
}

// "Einstellungen speichern" with files marked read-only: one box for the first failure; with OK the other
// templates are still written. Writable again, everything is saved without a box.
TEST_F(ConfigWindowWin32Test, SaveReportsTheFirstFailureOnceAndWritesTheRest) {
  Start();
  app::ConfigPages& p = Pages();
  SelectTab(app::ConfigPages::TS_Settings);
  // Changes the settings, and the click on the default button changes "Akten", so the save has
  // something new for a locked file and for a writable one.
  p.SEdit_MaxDoc.SetText("250");
  SelectTab(app::ConfigPages::TS_DocTypes);
  Click(p.B_SetDefault);  // "Akten", the selected template
  const std::wstring settingsFile = platform::Utf8ToWide(config_.Path("lumivoGlobal.xml"));
  const std::wstring rechnungenFile = platform::Utf8ToWide(config_.Path("Rechnungen.xml"));
  // Two files refuse to be written, so a box for each failure would show up as two.
  for (const std::wstring& file : {settingsFile, rechnungenFile})
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  dialogs_.shown.clear();
  // OK means carry on with the remaining files.
  dialogs_.answers = {app::BoxAnswer::Ok};
  SendMessageW(Main().Hwnd(), WM_COMMAND, app::MainWindow::MI_Save, 0);
  // Made writable before the first ASSERT, which could leave the test while the read-only files
  // still hinder removing the folder.
  for (const std::wstring& file : {settingsFile, rechnungenFile})
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].type, app::BoxType::Confirmation);
  EXPECT_EQ(dialogs_.shown[0].buttons, app::BoxButtons::OkCancel);
  // Only the beginning is compared: the settings file is the first to fail, and what follows its
  // path is left open.
  const std::string prefix = "Fehler beim Speichern\r\nFehler beim Speichern von " + config_.Path("lumivoGlobal.xml");
  EXPECT_EQ(dialogs_.shown[0].text.substr(0, prefix.size()), prefix);
  // The file keeps its old value 1, while "Akten" below was written although a failure came before
  // it.
  EXPECT_EQ(config::TGlobalSettings(config_.Path("lumivoGlobal.xml")).GetMaxFindDoc(), 1);
  EXPECT_TRUE(config::TClassification(config_.Path("Akten.xml")).IsDefault());

  dialogs_.shown.clear();
  // The changed value was not lost with the failed attempt: saving again, with nothing typed anew,
  // writes the 250.
  SendMessageW(Main().Hwnd(), WM_COMMAND, app::MainWindow::MI_Save, 0);
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(config::TGlobalSettings(config_.Path("lumivoGlobal.xml")).GetMaxFindDoc(), 250);
}

// A template file Windows will not delete: the box gives Windows' own reason, and the template stays.
TEST_F(ConfigWindowWin32Test, AFailedDeleteShowsWindowsOwnReason) {
  Start();
  const std::wstring file = platform::Utf8ToWide(config_.Path("Akten.xml"));
  // Windows refuses to delete a read-only file with "access denied", which is the reason expected
  // in the box.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(app::NodePath(program->Core().SelectedNode()), "Akten");
  dialogs_.answers = {app::BoxAnswer::Yes};
  Click(Pages().B_Delete);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The first box is the question before deleting, the second the report of the failure.
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].kind, testing_support::ShownDialog::Kind::Plain);
  EXPECT_EQ(dialogs_.shown[1].text, "Die Datei " + config_.Path("Akten.xml") + " konnte nicht gelöscht werden\r\n" +
                                        platform::SystemMessage(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(config_.Exists("Akten.xml"));
  // The tree and the selection must agree with the file that is still there.
  EXPECT_EQ(TreeView_GetCount(Main().TV_Docs.Hwnd()), 3u);
  EXPECT_EQ(app::NodePath(program->Core().SelectedNode()), "Akten");
}

// The tree is followed by a 2-pixel splitter. Dragging it widens or narrows the tree, and the tabs with
// their pages move along; the tree keeps at least 30 pixels (at 96 DPI).
TEST_F(ConfigWindowWin32Test, DraggingTheSplitterSharesTheWidthBetweenTreeAndPages) {
  Start();
  Main().Show();
  const wingui::Control* splitter = Main().FindControl("Splitter");
  ASSERT_NE(splitter, nullptr);
  const wingui::Control& bar = *splitter;
  const Rect tree = Main().TV_Docs.RectPx(), tabs = Main().PC_Config.RectPx(), name = Pages().E_Name.RectPx(),
             hotkeys = Pages().GBox_HotKey.RectPx();
  EXPECT_EQ(tree.w, Main().Scale(185));
  EXPECT_EQ(bar.RectPx(), (Rect{Main().Scale(185), 0, Main().Scale(2), tree.h}));
  // The tabs start right after the bar: 185 + 2 = 187 at 96 DPI.
  EXPECT_EQ(tabs.x, Main().Scale(187));
  // Pressed at a point of the bar, moved, released where the bar is now.
  const auto drag = [&](int dx) {
    // Mouse positions are relative to the bar, and the bar follows the mouse. After the move the
    // pointer is therefore at 1, 10 again, which is where the button is released.
    SendMessageW(bar.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    SendMessageW(bar.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + dx, 10));
    SendMessageW(bar.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(1, 10));
  };
  const int dx = Main().Scale(60);
  drag(dx);
  EXPECT_NEAR(Main().TV_Docs.RectPx().w, tree.w + dx, 1);
  EXPECT_NEAR(bar.RectPx().x, tree.w + dx, 1);
  EXPECT_EQ(bar.RectPx().w, Main().Scale(2));
  EXPECT_NEAR(Main().PC_Config.RectPx().x, tabs.x + dx, 1);
  // The tabs lose the width that the tree gains, so the window as a whole stays the same.
  EXPECT_EQ(Main().PC_Config.RectPx().x + Main().PC_Config.RectPx().w, tabs.x + tabs.w) << "the right edge stays";
  EXPECT_NEAR(Pages().E_Name.RectPx().x, name.x + dx, 1);
  EXPECT_NEAR(Pages().GBox_HotKey.RectPx().x, hotkeys.x + dx, 1);
  EXPECT_EQ(Pages().E_Name.RectPx().y, name.y);

  // At 96 DPI the tree is 245 wide by now, so this asks for a negative width and must stop at the
  // minimum.
  drag(-Main().Scale(400));
  EXPECT_NEAR(Main().TV_Docs.RectPx().w, Main().Scale(30), 1);
  // From the starting width of 185 down to 30 the tree loses 155, and the pages move left by as
  // much.
  EXPECT_NEAR(Pages().E_Name.RectPx().x, name.x - Main().Scale(155), 1);
  Main().Hide();
}

// The field list of "Suchmaske" has rows of 13 pixels at 96 DPI, so 30 fields show at once; a click on
// an entry's box or Space toggles its mark, a click on its text only selects it.
TEST_F(ConfigWindowWin32Test, TheFieldListShowsThirtyRowsAndTogglesByBoxOrSpace) {
  Start();
  wingui::CheckListBox& list = Pages().CListBox_Maske;
  std::vector<wingui::CheckListBox::Entry> fields;
  // More entries than fit, so the list has to scroll; entry 3 starts out checked for the last
  // click.
  for (int i = 0; i < 40; ++i) fields.push_back({"Feld " + std::to_string(i), i == 3});
  list.SetEntries(fields);
  const HWND hwnd = list.Hwnd();
  const int row = static_cast<int>(SendMessageW(hwnd, LB_GETITEMHEIGHT, 0, 0));
  // At 144 DPI the 13 pixels become 19.5 and are rounded to a whole row height.
  EXPECT_EQ(row, Main().Scale(13));
  RECT client{};
  GetClientRect(hwnd, &client);
  // About 30 rows (rounding the row height at 144 DPI leaves a pixel short of the 30th).
  EXPECT_NEAR(static_cast<double>(client.bottom) / row, 30, 1);

  std::vector<std::pair<int, bool>> toggled;
  // Takes the place of the page's own handler, so the made-up fields don't reach a template.
  list.onCheckToggled = [&](int index, bool checked) { toggled.emplace_back(index, checked); };
  const auto clickRow = [&](int index, int x) {
    // The middle of the row: with 13-pixel rows, row 2 is clicked at 2 * 13 + 6 = 32. This holds
    // while the list is not scrolled.
    const LPARAM at = MAKELPARAM(x, index * row + row / 2);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  };
  clickRow(1, Main().Scale(8));  // on the box
  EXPECT_TRUE(list.Checked(1));
  clickRow(2, Main().Scale(80));  // on the text
  EXPECT_FALSE(list.Checked(2));
  // The click on the text has moved the selection, and Space then acts on the selected row.
  EXPECT_EQ(SendMessageW(hwnd, LB_GETCURSEL, 0, 0), 2);
  SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(list.Checked(2));
  clickRow(3, Main().Scale(8));
  // The click on the text left no entry, so the handler hears about changed marks and not about
  // selections. Row 3 was checked before and reports false.
  EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}}));
  EXPECT_EQ(list.Entries()[3].text, "Feld 3");
  EXPECT_FALSE(list.Entries()[3].checked);
}

}  // namespace

namespace {

// Writes the window's client area as a 24-bit BMP file.
void SaveClientBitmap(HWND window, const std::string& path) {
  // Copies what is on the screen into a bitmap, lets GDI turn that into 24-bit rows, and writes
  // the two headers and the pixels one after the other.
  RECT client{};
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // first.
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = client.right;
  // A positive height means rows from the bottom up, the usual order in a BMP file.
  info.biHeight = client.bottom;
  info.biPlanes = 1;
  info.biBitCount = 24;
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, 15 + 3 = 18, and clearing
  // the two low bits gives 16.
  const int stride = (client.right * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * static_cast<size_t>(client.bottom));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(client.bottom), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  BITMAPFILEHEADER file{};
  // The letters "BM" that open every bitmap file, stored low byte first.
  file.bfType = 0x4D42;
  // The pixels follow the two headers directly, as 24-bit pictures need no colour table.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = _wfopen(platform::Utf8ToWide(path).c_str(), L"wb");
  ASSERT_NE(out, nullptr);
  fwrite(&file, sizeof(file), 1, out);
  fwrite(&info, sizeof(info), 1, out);
  fwrite(pixels.data(), 1, pixels.size(), out);
  fclose(out);
  DeleteObject(bitmap);
  DeleteDC(memory);
  // A context from GetDC is given back with ReleaseDC, one from CreateCompatibleDC is removed with
  // DeleteDC.
  ReleaseDC(window, screen);
}

// Pictures of the three tabs for the documentation, when VISTREL_SCREENSHOT_DIR names a folder.
TEST_F(ConnectTest, ScreenshotsOfTheThreeTabs) {
  const std::string folder = Env("VISTREL_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.empty()) << "taken on request only: VISTREL_SCREENSHOT_DIR names the folder for the pictures";
  Start();
  app::ConfigPages& p = Pages();
  Main().Show();
  SetForegroundWindow(Main().Hwnd());
  // The pictures should show a program in use: connected, with an active hotkey, a chosen mask and
  // a default template. The password is typed because this fixture starts without one.
  p.E_IXPasswort.SetText("Demo-Kennwort-2008");
  SelectTab(app::ConfigPages::TS_Settings);
  Click(p.B_IXConnection);
  Click(p.CB_HKActive);
  SelectTab(app::ConfigPages::TS_Mask);
  p.CB_Maske.Select(5);
  SendMessageW(Main().Hwnd(), WM_COMMAND, MAKEWPARAM(p.CB_Maske.Id(), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(p.CB_Maske.Hwnd()));
  // Checks a field only if there is a second one, as the mask is taken by position here.
  if (p.CListBox_Maske.Count() > 1) p.CListBox_Maske.SetChecked(1, true);
  SelectTab(app::ConfigPages::TS_DocTypes);
  Click(p.B_SetDefault);
  // Part of the file name, so runs at different DPI do not overwrite each other:
  // "config-suchmaske-144.bmp" beside "config-suchmaske-96.bmp".
  const std::string dpi = std::to_string(Main().Dpi());
  const char* names[] = {"suchvorlage", "suchmaske", "einstellungen"};
  // The names stand in the order of the tabs, so one index serves both.
  for (int tab = 0; tab < 3; ++tab) {
    SelectTab(tab);
    // The picture is copied from the screen, so the window and all its children must have painted
    // the new tab before.
    RedrawWindow(Main().Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Drawn once no paint and no posted message waits any more (bounded, should a control keep asking).
    for (int i = 0; i < 100 && HIWORD(GetQueueStatus(QS_PAINT | QS_POSTMESSAGE)) != 0; ++i)
      wingui::PumpPendingMessages();
    SaveClientBitmap(Main().Hwnd(), folder + "\\config-" + names[tab] + "-" + dpi + ".bmp");
  }
  Main().Hide();
}

}  // namespace
