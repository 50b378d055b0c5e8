/*
 * Creates the controls of the configuration window's three pages and forwards what the user does
 * to the template and settings handlers. Create measures the tab control's page area first,
 * because the controls are placed relative to it but created on the main window. Each control is
 * also entered in pages_, the lists by which ShowPage hides two pages and shows the third.
 * MakePictures gives the tree and the buttons their images and can run again for another DPI.
 * While pushing_ is set, the text and check handlers that test it report nothing.
 */
#include "screens/win32/config_pages.h"

#include <string>
#include <utility>

#include "screens/win32/glyph_image_list.h"
#include "screens/win32/main_window.h"

namespace screens::win32 {

namespace {

using screens::ButtonGlyph;
using screens::win32::CreateGlyphImageList;
using screens::win32::DrawGlyph;
using screens::win32::SetButtonGlyph;
using wingui::Rect;

constexpr int kLabelHeight = 13;
constexpr int kLabelSpacing = 3;  // between a labelled edit's label and the edit

// One entry per letter with "A" first; both hotkey boxes are filled from it.
std::vector<std::string> Letters() {
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
  return letters;
}

// The label of a labelled edit: above the edit, `spacing` pixels apart.
Rect LabelAbove(const Rect& edit, int width, int spacing = kLabelSpacing) {
  // For an edit at y = 26 and a spacing of 5 the label starts at 26 - 5 - 13 = 8 and ends at 21.
  return {edit.x, edit.y - spacing - kLabelHeight, width, kLabelHeight};
}

}  // namespace

// Creates no controls yet: Create does that, and it needs the tab control's window to measure the
// page area.
ConfigPages::ConfigPages(MainWindow& window, TemplateTree& templates, TemplatePagesEvents& editor,
                         SettingsPageEvents& settings)
    : window_(window), templates_(templates), editor_(editor), settings_(settings) {}

// Builds a full set of image lists for `dpi`, attaches them and then replaces the old set. At 144
// DPI the pictures are 24 pixels in size with a margin of 9. The controls get bare handles, so
// pictures_ has to keep the lists for as long as they are in use.
void ConfigPages::MakePictures(unsigned dpi) {
  const int size = wingui::ScaleForDpi(16, dpi);
  const int margin = wingui::ScaleForDpi(6, dpi);
  // Collected in a local first: the old lists in pictures_ must live until each control has been
  // given its new one.
  std::vector<wingui::OwnedImageList> made;
  // The default template's mark in the tree.
  made.push_back(CreateGlyphImageList(ButtonGlyph::DefaultMark, size));
  // The tree view does not take ownership of the list, and the message does not destroy the one
  // set before.
  SendMessageW(window_.TV_Docs.Hwnd(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(made.back().Get()));
  const std::pair<wingui::Button*, ButtonGlyph> buttons[] = {{&B_Rename, ButtonGlyph::Rename},
                                                             {&B_newParent, ButtonGlyph::NewTemplate},
                                                             {&B_Delete, ButtonGlyph::Delete},
                                                             {&B_SetDefault, ButtonGlyph::DefaultMark}};
  for (const auto& [button, glyph] : buttons) {
    // Growth of `made` may move the owners, but the handles already given to controls stay the
    // same.
    made.push_back(CreateGlyphImageList(glyph, size));
    SetButtonGlyph(button->Hwnd(), made.back().Get(), margin);
  }
  // The controls hold the new lists now; the old ones can go.
  pictures_ = std::move(made);
  // The buttons' texts share their width with the pictures now.
  window_.MakeRoomForTexts();
}

// From page coordinates to those of the main window, the parent of the controls. With the page
// area at 4, 24, a control at 8, 26 goes to 12, 50.
Rect ConfigPages::OnPage(Rect r) const { return {page96_.x + r.x, page96_.y + r.y, r.w, r.h}; }

// From coordinates in a group box to those of the main window. The group has to be created first,
// since its rectangle is read here. In a group at 12, 51 on the page, 16, 25 becomes 28, 76 on the
// page.
Rect ConfigPages::In(const wingui::Control& group, Rect r) {
  return {group.Rect96().x + r.x, group.Rect96().y + r.y, r.w, r.h};
}

// Runs once the tab control has its window. The page area comes first, then the controls, then
// what works on the finished lists: page numbers, pictures and the first page shown.
void ConfigPages::Create() {
  // The page area of the tab control, at 96 DPI.
  wingui::Tab& tabs = window_.PC_Config;
  RECT area{};
  GetClientRect(tabs.Hwnd(), &area);
  // With FALSE the message turns the tab control's whole rectangle into the area below its tabs.
  // It works in device pixels, while the controls are laid out at 96 DPI, so the result is
  // converted back before it is stored.
  SendMessageW(tabs.Hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  const unsigned dpi = window_.Dpi();
  const auto unscale = [dpi](int px) { return wingui::UnscaleFromDpi(px, dpi); };
  page96_ = {tabs.Rect96().x + unscale(area.left), tabs.Rect96().y + unscale(area.top), unscale(area.right - area.left),
             unscale(area.bottom - area.top)};

  CreateTemplatePages();
  CreateSettingsPage();
  // The controls count their pages from 1, pages_ from 0.
  for (int page = 0; page < 3; ++page)
    for (wingui::Control* c : pages_[page]) c->SetPage(page + 1);
  window_.MakeRoomForTexts();

  // The tab control lies under the pages' controls: they get the clicks and are not painted over. It
  // comes last in the tab order.
  window_.SetTabOrder(tabs, static_cast<int>(window_.ControlsInTabOrder().size()));
  // The selected tab's index goes straight into pages_, so the tabs must be in the order of the
  // TS_ constants.
  tabs.onSelectionChanged = [this] { ShowPage(window_.PC_Config.Selected()); };

  // Needs the windows of the four buttons, which CreateTemplatePages has made by now.
  MakePictures(window_.Dpi());

  // The controls of all three pages lie over one another; this call leaves those of the first page
  // visible.
  ShowPage(TS_DocTypes);
}

// Fills two of the pages, TS_DocTypes and TS_Mask. The calls to editor_ go through Template, as
// those of the settings page go through Setting; a new handler has to do the same.
void ConfigPages::CreateTemplatePages() {
  auto& p0 = pages_[TS_DocTypes];
  // Kept in a variable because the label takes its place from the edit's rectangle; moving the
  // edit moves both.
  const Rect name = OnPage({8, 26, 145, 21});
  L_Name.Create(window_, {.name = "L_Name",
                          .text = "Be&zeichnung",
                          .rect = LabelAbove(name, 145, 5),
                          .autoSize = true,
                          .showAccelerator = true});
  // Typing here reports nothing. The name is dealt with when B_Rename is clicked.
  E_Name.Create(window_, {.name = "E_Name", .rect = name});
  B_Rename.Create(window_,
                  {.name = "B_Rename", .text = "um&benennen", .rect = OnPage({8, 53, 145, 25}), .onClick = [this] {
                     Template([this] { editor_.B_RenameClick(); });
                   }});
  B_newParent.Create(window_, {.name = "B_newParent",
                               .text = "&neue Suchvorlage",
                               .rect = OnPage({8, 90, 145, 25}),
                               .onClick = [this] { Template([this] { editor_.NewTemplate(); }); }});
  B_Delete.Create(
      window_, {.name = "B_Delete", .text = "Eintrag &löschen", .rect = OnPage({8, 178, 145, 25}), .onClick = [this] {
                  Template([this] { editor_.B_DeleteClick(); });
                }});
  B_SetDefault.Create(window_, {.name = "B_SetDefault",
                                .text = "default &Suchvorlage",
                                .rect = OnPage({184, 24, 145, 25}),
                                .onClick = [this] { Template([this] { editor_.B_SetDefaultClick(); }); }});
  // The programs whose windows make the hotkeys search with this template, with an example below.
  const Rect programs = OnPage({184, 76, 260, 21});
  L_Programs.Create(window_, {.name = "L_Programs",
                              .text = "&Programme",
                              .rect = LabelAbove(programs, 145, 5),
                              .autoSize = true,
                              .showAccelerator = true});
  // An edit also reports a change when the program sets its text. Without the pushing_ test,
  // filling in a template's programs would come back as an edit by the user.
  E_Programs.Create(window_, {.name = "E_Programs", .rect = programs, .onTextChanged = [this] {
                                if (pushing_) return;
                                Template([this] { editor_.E_ProgramsChange(E_Programs.Text()); });
                              }});
  // Starts 3 pixels below the edit, which ends at 76 + 21 = 97.
  L_ProgramsHint.Create(window_, {.name = "L_ProgramsHint",
                                  .text = "z. B. outlook.exe;sap*.exe",
                                  .rect = OnPage({184, 100, 260, kLabelHeight}),
                                  .autoSize = true});
  // A control missing from this list would get no page number and would stay visible on the other
  // pages.
  p0 = {&L_Name, &E_Name, &B_Rename, &B_newParent, &B_Delete, &B_SetDefault, &L_Programs, &E_Programs, &L_ProgramsHint};

  L_Maske.Create(
      window_,
      {.name = "L_Maske", .text = "Ablagemaske", .rect = OnPage({11, 23, 80, kLabelHeight}), .autoSize = true});
  // The handler ignores the text it is given and passes the selected entry instead. There is no
  // pushing_ test: a drop-down list does not notify when the program changes its selection.
  CB_Maske.Create(window_, {.name = "CB_Maske",
                            .rect = OnPage({93, 20, 200, 21}),
                            .dropDownHeight = 300,
                            .onChange = [this](const std::string&) {
                              Template([this] { editor_.CB_MaskeChange(CB_Maske.Selected()); });
                            }});
  CListBox_Maske.Create(
      window_,
      {.name = "CListBox_Maske", .rect = OnPage({11, 47, 342, 402}), .onCheckToggled = [this](int index, bool checked) {
         if (pushing_) return;
         // `index` and `checked` are captured by reference, so Template has to run this before the
         // handler returns.
         Template([&] { editor_.CListBox_MaskeClickCheck(index, checked); });
       }});
  pages_[TS_Mask] = {&L_Maske, &CB_Maske, &CListBox_Maske};
}

// Goes group by group and adds each group's controls to the page's list. The group boxes are not
// parents of what they enclose: all controls are created on the main window, so hiding a group box
// does not hide its contents, and both have to be in the list.
void ConfigPages::CreateSettingsPage() {
  auto& p = pages_[TS_Settings];
  const Rect configDir = OnPage({12, 24, 416, 21});
  L_ConfigDir.Create(window_, {.name = "L_ConfigDir",
                               .text = "&Verzeichnis für die Konfigurationsdateien",
                               .rect = LabelAbove(configDir, 300),
                               .autoSize = true,
                               .showAccelerator = true});
  // Read-only, so the directory is changed through the button beside it and not by typing.
  E_ConfigDir.Create(window_, {.name = "E_ConfigDir", .rect = configDir, .readOnly = true});
  // The edit ends at 12 + 416 = 428, so the button overlaps it by one pixel and the two borders
  // meet.
  B_ConfigDir.Create(window_,
                     {.name = "B_ConfigDir", .text = "...", .rect = OnPage({427, 24, 21, 21}), .onClick = [this] {
                        Setting([this] { settings_.B_ConfigDirClick(); });
                      }});
  p = {&L_ConfigDir, &E_ConfigDir, &B_ConfigDir};

  // Created before its contents, whose places In takes from its rectangle.
  GBox_IX.Create(window_, {.name = "GBox_IX", .text = "Indexserver", .rect = OnPage({12, 51, 416, 187})});
  L_IXUser.Create(
      window_,
      {.name = "L_IXUser", .text = "IX User", .rect = In(GBox_IX, {16, 25, 200, kLabelHeight}), .autoSize = true});
  // The three edits of this group have no handlers; the click on B_IXConnection is what the group
  // reports.
  E_IXUser.Create(window_, {.name = "E_IXUser", .rect = In(GBox_IX, {16, 38, 377, 21})});
  Label2.Create(
      window_,
      {.name = "Label2", .text = "IX Passwort", .rect = In(GBox_IX, {16, 66, 200, kLabelHeight}), .autoSize = true});
  E_IXPasswort.Create(window_, {.name = "E_IXPasswort", .rect = In(GBox_IX, {16, 79, 377, 21}), .password = true});
  L_IXWSDLLocation.Create(window_, {.name = "L_IXWSDLLocation",
                                    .text = "IX WSDLLocation",
                                    .rect = In(GBox_IX, {16, 106, 200, kLabelHeight}),
                                    .autoSize = true});
  E_IXWSDLLocation.Create(window_, {.name = "E_IXWSDLLocation", .rect = In(GBox_IX, {16, 119, 377, 21})});
  // Shares its rectangle with I_disconnected_IX. The two pictures stand for opposite states, so
  // one of them has to be hidden; ShowPage leaves that to ShowPictures.
  I_connected_IX.Create(window_, {.name = "I_connected_IX",
                                  .rect = In(GBox_IX, {298, 155, 16, 16}),
                                  .draw = [](HDC dc, int size) { DrawGlyph(dc, ButtonGlyph::Connected, size); }});
  I_disconnected_IX.Create(window_, {.name = "I_disconnected_IX",
                                     .rect = In(GBox_IX, {298, 155, 16, 16}),
                                     .draw = [](HDC dc, int size) { DrawGlyph(dc, ButtonGlyph::Disconnected, size); }});
  B_IXConnection.Create(window_, {.name = "B_IXConnection",
                                  .text = "Connect...",
                                  .rect = In(GBox_IX, {320, 146, 75, 25}),
                                  .onClick = [this] { Setting([this] { settings_.B_IXConnectionClick(); }); }});
  p.insert(p.end(), {&GBox_IX, &L_IXUser, &E_IXUser, &Label2, &E_IXPasswort, &L_IXWSDLLocation, &E_IXWSDLLocation,
                     &I_connected_IX, &I_disconnected_IX, &B_IXConnection});

  GBox_AdminPasswort.Create(
      window_,
      {.name = "GBox_AdminPasswort", .text = "Passwort für die Konfiguration", .rect = OnPage({172, 244, 257, 190})});
  // The rows are 40 pixels apart. The first edit ends at 61 and the next label starts at 80 - 3 -
  // 13 = 64, so 3 pixels stay free between them.
  const Rect neu = In(GBox_AdminPasswort, {9, 40, 232, 21});
  const Rect wiederholen = In(GBox_AdminPasswort, {9, 80, 232, 21});
  const Rect alt = In(GBox_AdminPasswort, {9, 120, 232, 21});
  L_NeuesPasswort.Create(
      window_, {.name = "L_NeuesPasswort", .text = "Neues Passwort", .rect = LabelAbove(neu, 200), .autoSize = true});
  E_NeuesPasswort.Create(window_, {.name = "E_NeuesPasswort", .rect = neu, .password = true});
  L_PasswortWiederholen.Create(window_, {.name = "L_PasswortWiederholen",
                                         .text = "Passwort Wiederholen",
                                         .rect = LabelAbove(wiederholen, 200),
                                         .autoSize = true});
  E_PasswortWiederholen.Create(window_, {.name = "E_PasswortWiederholen", .rect = wiederholen, .password = true});
  L_AltesPasswort.Create(
      window_, {.name = "L_AltesPasswort", .text = "Altes Passwort", .rect = LabelAbove(alt, 200), .autoSize = true});
  E_AltesPasswort.Create(window_, {.name = "E_AltesPasswort", .rect = alt, .password = true});
  // The click carries no text, and the three password edits report nothing while they are typed
  // in.
  B_PasswortAendern.Create(window_, {.name = "B_PasswortAendern",
                                     .text = "Passwort ändern",
                                     .rect = In(GBox_AdminPasswort, {9, 147, 121, 25}),
                                     .onClick = [this] { Setting([this] { settings_.B_PasswortAendernClick(); }); }});
  p.insert(p.end(), {&GBox_AdminPasswort, &L_NeuesPasswort, &E_NeuesPasswort, &L_PasswortWiederholen,
                     &E_PasswortWiederholen, &L_AltesPasswort, &E_AltesPasswort, &B_PasswortAendern});

  GBox_DocMax.Create(window_, {.name = "GBox_DocMax", .text = "Dokumente", .rect = OnPage({13, 244, 153, 85})});
  L_max.Create(window_, {.name = "L_max",
                         .text = "Maximales Suchergebnis:",
                         .rect = In(GBox_DocMax, {16, 29, 130, kLabelHeight}),
                         .autoSize = true});
  // Starts with the value 1. What is reported is the text and not a number, so the settings
  // handler also gets to see an empty field or a number half typed.
  SEdit_MaxDoc.Create(window_, {.name = "SEdit_MaxDoc",
                                .rect = In(GBox_DocMax, {16, 48, 121, 22}),
                                .minimum = kMaxDocMinimum,
                                .maximum = kMaxDocMaximum,
                                .value = 1,
                                .onTextChanged = [this] {
                                  if (pushing_) return;
                                  Setting([this] { settings_.SEdit_MaxDocChange(SEdit_MaxDoc.Text()); });
                                }});
  // The arrows are a control of their own. Left out of the list, they would stay on screen when
  // another page is shown.
  p.insert(p.end(), {&GBox_DocMax, &L_max, &SEdit_MaxDoc, &SEdit_MaxDoc.Arrows()});

  // Starts 6 pixels to the right of the index server group, which ends at 12 + 416 = 428.
  GBox_HotKey.Create(window_, {.name = "GBox_HotKey", .text = "Hotkey", .rect = OnPage({434, 51, 167, 167})});
  // The handler passes the box's state as read at the time of the click, as do the other check
  // boxes of both hotkey groups.
  CB_HKActive.Create(
      window_,
      {.name = "CB_HKActive", .text = "Hotkey Aktiv", .rect = In(GBox_HotKey, {16, 22, 140, 17}), .onClick = [this] {
         Setting([this] { settings_.CB_HKActiveClick(CB_HKActive.Checked()); });
       }});
  L_HK.Create(
      window_,
      {.name = "L_HK", .text = "Strg + ", .rect = In(GBox_HotKey, {16, 48, 38, kLabelHeight}), .autoSize = true});
  // No typing is allowed here, so the selected entry is passed and pushing_ need not be tested.
  // The wildcard hotkey's box differs in both.
  CB_HK_ABC.Create(window_, {.name = "CB_HK_ABC",
                             .rect = In(GBox_HotKey, {56, 45, 41, 21}),
                             .items = Letters(),
                             .onChange = [this](const std::string&) {
                               Setting([this] { settings_.CB_HK_ABCChange(CB_HK_ABC.Selected()); });
                             }});
  L_HK_Aktiv.Create(window_, {.name = "L_HK_Aktiv",
                              .text = "Ist Hotkey registriert: ",
                              .rect = In(GBox_HotKey, {16, 72, 112, kLabelHeight}),
                              .autoSize = true});
  I_connected_HK.Create(window_, {.name = "I_connected_HK",
                                  .rect = In(GBox_HotKey, {129, 69, 16, 16}),
                                  .draw = [](HDC dc, int size) { DrawGlyph(dc, ButtonGlyph::Connected, size); }});
  I_disconnected_HK.Create(window_, {.name = "I_disconnected_HK",
                                     .rect = In(GBox_HotKey, {129, 69, 16, 16}),
                                     .draw = [](HDC dc, int size) { DrawGlyph(dc, ButtonGlyph::Disconnected, size); }});
  CB_HK_SMMT.Create(window_,
                    {.name = "CB_HK_SMMT",
                     .text = "Suche mit markiertem Text",
                     .rect = In(GBox_HotKey, {16, 91, 148, 17}),
                     .onClick = [this] { Setting([this] { settings_.CB_HK_SMMTClick(CB_HK_SMMT.Checked()); }); }});
  // For both hotkeys: what the user had copied is on the clipboard again after the capture.
  CB_RestoreClipboard.Create(
      window_,
      {.name = "CB_RestoreClipboard",
       .text = "Zwischenablage nach dem Kopieren wiederherstellen",
       .rect = In(GBox_HotKey, {16, 113, 148, 42}),
       .multiLine = true,
       .onClick = [this] { Setting([this] { settings_.CB_RestoreClipboardClick(CB_RestoreClipboard.Checked()); }); }});
  // The list takes in both status pictures, although they cover each other at 129, 69.
  p.insert(p.end(), {&GBox_HotKey, &CB_HKActive, &L_HK, &CB_HK_ABC, &L_HK_Aktiv, &I_connected_HK, &I_disconnected_HK,
                     &CB_HK_SMMT, &CB_RestoreClipboard});

  GBox_HotKeyWild.Create(
      window_, {.name = "GBox_HotKeyWild", .text = "HotKey + Wildcard", .rect = OnPage({434, 224, 167, 255})});
  CB_HKActiveWild.Create(
      window_, {.name = "CB_HKActiveWild",
                .text = "Hotkey Aktiv",
                .rect = In(GBox_HotKeyWild, {16, 24, 140, 17}),
                .onClick = [this] { Setting([this] { settings_.CB_HKActiveWildClick(CB_HKActiveWild.Checked()); }); }});
  L_HKWild.Create(window_, {.name = "L_HKWild",
                            .text = "Strg +",
                            .rect = In(GBox_HotKeyWild, {16, 50, 38, kLabelHeight}),
                            .autoSize = true});
  // Typing is allowed, so the text need not be one of the 26 entries, and the text is what gets
  // reported. The box then has an edit field whose text the program can set too, hence the
  // pushing_ test. The inner lambda holds its own copy of the text.
  CB_HK_ABCWild.Create(window_, {.name = "CB_HK_ABCWild",
                                 .rect = In(GBox_HotKeyWild, {56, 47, 41, 21}),
                                 .allowTyping = true,
                                 .items = Letters(),
                                 .onChange = [this](const std::string& text) {
                                   if (pushing_) return;
                                   Setting([this, text] { settings_.CB_HK_ABCWildChange(text); });
                                 }});
  L_HK_AktivWild.Create(window_, {.name = "L_HK_AktivWild",
                                  .text = "Ist Hotkey registriert:",
                                  .rect = In(GBox_HotKeyWild, {16, 80, 112, kLabelHeight}),
                                  .autoSize = true});
  I_connected_HKWild.Create(window_, {.name = "I_connected_HKWild",
                                      .rect = In(GBox_HotKeyWild, {129, 77, 16, 16}),
                                      .draw = [](HDC dc, int size) { DrawGlyph(dc, ButtonGlyph::Connected, size); }});
  I_disconnected_HKWild.Create(window_,
                               {.name = "I_disconnected_HKWild",
                                .rect = In(GBox_HotKeyWild, {129, 77, 16, 16}),
                                .draw = [](HDC dc, int size) { DrawGlyph(dc, ButtonGlyph::Disconnected, size); }});
  // Again one rectangle for both edit and label: the edit starts at 120 in the group, its label at
  // 120 - 3 - 13 = 104.
  const Rect wildcard = In(GBox_HotKeyWild, {16, 120, 137, 21});
  L_HotKeyWildZeichen.Create(window_, {.name = "L_HotKeyWildZeichen",
                                       .text = "Wildcard oder Zeichenkette:",
                                       .rect = LabelAbove(wildcard, 145),
                                       .autoSize = true});
  // The length is limited in the control itself, to kWildcardMaxLength. Text set by the program is
  // kept from the settings handler by pushing_.
  LEdit_HotKeyWildZeichen.Create(
      window_,
      {.name = "LEdit_HotKeyWildZeichen", .rect = wildcard, .maxLength = kWildcardMaxLength, .onTextChanged = [this] {
         if (pushing_) return;
         Setting([this] { settings_.LEdit_HotKeyWildZeichenChange(LEdit_HotKeyWildZeichen.Text()); });
       }});
  // Created before its radio buttons, as In reads its rectangle below. It is itself placed inside
  // GBox_HotKeyWild, so the offsets of both groups add up.
  RGroup_HotKeyWild.Create(
      window_, {.name = "RGroup_HotKeyWild", .text = "Einfügen", .rect = In(GBox_HotKeyWild, {16, 147, 137, 94})});
  // The order counts: the position in this array picks the caption and is the number that
  // RGroup_HotKeyWildClick receives, 0 for "vorher", 1 for "nachher" and 2 for both.
  wingui::RadioButton* radios[] = {&RB_vorher, &RB_nachher, &RB_beide};
  const char* texts[] = {"vorher", "nachher", "vorher + nachher"};
  // The buttons start at 20, 44 and 68, and the last ends at 85 inside the group's 94 pixels. The
  // first one opens the radio group, so that the three exclude one another. `i` is captured by
  // value because the handlers outlive the loop.
  for (int i = 0; i < 3; ++i) {
    radios[i]->Create(window_, {.name = std::string("RGroup_HotKeyWild_") + std::to_string(i),
                                .text = texts[i],
                                .rect = In(RGroup_HotKeyWild, {8, 20 + i * 24, 121, 17}),
                                .firstOfGroup = i == 0,
                                .onClick = [this, i] { Setting([this, i] { settings_.RGroup_HotKeyWildClick(i); }); }});
  }
  p.insert(p.end(), {&GBox_HotKeyWild, &CB_HKActiveWild, &L_HKWild, &CB_HK_ABCWild, &L_HK_AktivWild,
                     &I_connected_HKWild, &I_disconnected_HKWild, &L_HotKeyWildZeichen, &LEdit_HotKeyWildZeichen,
                     &RGroup_HotKeyWild, &RB_vorher, &RB_nachher, &RB_beide});
}

// `page` must be 0, 1 or 2, as it indexes pages_ directly. The other pages are hidden before this
// one is shown, so that controls of two pages are not visible over each other in between.
void ConfigPages::ShowPage(int page) {
  for (int i = 0; i < 3; ++i)
    if (i != page)
      for (wingui::Control* c : pages_[i]) c->SetVisible(false);
  for (wingui::Control* c : pages_[page]) c->SetVisible(true);
  // Has to come last: the loop above has just made both pictures of each connected and
  // disconnected pair visible.
  ShowPictures();
}

}  // namespace screens::win32
