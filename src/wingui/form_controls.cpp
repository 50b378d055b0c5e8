/*
 * Implements form controls on top of the system's combo box, list box, button, edit and static
 * window classes. Each Create moves its callback into the object and builds the window through
 * CreateControl; the other methods send messages to that window and so need it to exist. Items,
 * selection and check marks live in the native control and are read back from it, not kept twice.
 * Input arrives through OnCommand or, for the check list and the splitter, through a message
 * filter, and ends in a callback that may be empty. Sizes given at 96 DPI are scaled by the
 * parent's DPI when they are used.
 */
#include "wingui/form_controls.h"

#include <algorithm>

#include "platform/text.h"
#include "wingui/gdi_handles.h"
#include "wingui/window.h"

namespace wingui {

// --- ComboBox ----------------------------------------------------------------------------------------

bool ComboBox::Create(Window& parent, ComboBoxArgs args) {
  const DWORD style = WS_TABSTOP | WS_VSCROLL | (args.allowTyping ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
  // The window's height is that of the open list; the closed box takes the height of its font.
  Rect rect = args.rect;
  rect.h += args.dropDownHeight;
  dropDownHeight96_ = args.dropDownHeight;
  if (!CreateControl(parent, WC_COMBOBOXW, style, 0, {args.name, rect, args.anchors, args.id}, "")) return false;
  SetItems(args.items);
  // Set after the items are in, so filling the list cannot run it.
  onChange = std::move(args.onChange);
  return true;
}

void ComboBox::SetItems(const std::vector<std::string>& items) {
  SendMessageW(Hwnd(), CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessageW(Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::Utf8ToWide(item).c_str()));
}

std::vector<std::string> ComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < Count(); ++i) {
    std::wstring text(static_cast<size_t>(SendMessageW(Hwnd(), CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    const auto length = SendMessageW(Hwnd(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    // CB_GETLBTEXT returns the length without the terminator, for which the buffer has one extra
    // character; CB_ERR is -1 and gives an empty text.
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, length)));
    items.push_back(platform::WideToUtf8(text));
  }
  return items;
}

int ComboBox::Count() const { return static_cast<int>(SendMessageW(Hwnd(), CB_GETCOUNT, 0, 0)); }
int ComboBox::Selected() const { return static_cast<int>(SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0)); }
// An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so onChange does not
// run.
void ComboBox::Select(int index) { SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int ComboBox::RowHeightPx(int windowHeight) const {
  // Create added the list's height to the window, so it comes off again here: with a list of 150
  // at 144 DPI, a window of 261 px has a row height of 261 - 225 = 36 px.
  return std::max(0, windowHeight - ScaleForDpi(dropDownHeight96_, Parent()->Dpi()));
}

void ComboBox::OnCommand(int notifyCode) {
  if (!onChange) return;
  if (notifyCode == CBN_EDITCHANGE) {
    onChange(Text());
  } else if (notifyCode == CBN_SELCHANGE) {
    // The edit field of a typing box shows the new entry only after this notification.
    const int index = Selected();
    const std::vector<std::string> items = Items();
    // Without a selected entry there is nothing to look up, so the box's own text is passed on.
    onChange(index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : Text());
  }
}

// --- CheckListBox ------------------------------------------------------------------------------------

bool CheckListBox::Create(Window& parent, CheckListBoxArgs args) {
  // LBS_HASSTRINGS makes the owner-drawn list keep the texts itself, which leaves the item data
  // free for the check mark (1 or 0).
  const DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (!CreateControl(parent, WC_LISTBOXW, style, WS_EX_CLIENTEDGE, {args.name, args.rect, args.anchors, args.id}, ""))
    return false;
  SetMessageFilter([this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_LBUTTONDOWN) {
      // The list selects the entry first; a click on its box then toggles the mark.
      const auto hit = static_cast<DWORD>(SendMessageW(Hwnd(), LB_ITEMFROMPOINT, 0, lParam));
      // Runs the list's own handling at once and returns its result below; returning nullopt after
      // this would handle the same click twice. The entry under the cursor was looked up before,
      // while the rows were still where the user saw them.
      const LRESULT result = DefSubclassProc(Hwnd(), message, wParam, lParam);
      if (!HIWORD(hit) && static_cast<short>(LOWORD(lParam)) < CheckRoomPx()) Toggle(LOWORD(hit));
      return result;
    }
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
      const int current = static_cast<int>(SendMessageW(Hwnd(), LB_GETCURSEL, 0, 0));
      // LB_GETCURSEL gives -1 when no entry is selected; the key is swallowed either way.
      if (current >= 0) Toggle(current);
      return 0;
    }
    return std::nullopt;
  });
  onCheckToggled = std::move(args.onCheckToggled);
  return true;
}

void CheckListBox::FontApplied() {
  // In a list with rows of one fixed height, index 0 stands for all rows.
  SendMessageW(Hwnd(), LB_SETITEMHEIGHT, 0, ScaleForDpi(kRowHeight96, Parent()->Dpi()));
}

int CheckListBox::CheckRoomPx() const {
  const unsigned dpi = Parent()->Dpi();
  // 2 before the box, the box itself, and 4 after it. OnDrawItem starts the highlight 2 short of
  // this width and the text another 2 further on, so the three places must change together. A
  // click left of this width toggles the mark.
  return ScaleForDpi(2 + kRowHeight96 + 4, dpi);
}

void CheckListBox::SetEntries(const std::vector<Entry>& entries) {
  SendMessageW(Hwnd(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(Hwnd(), LB_RESETCONTENT, 0, 0);
  for (const Entry& entry : entries) {
    const auto index =
        SendMessageW(Hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::Utf8ToWide(entry.text).c_str()));
    // Stores the mark directly and not through Toggle, so filling the list does not run
    // onCheckToggled.
    SendMessageW(Hwnd(), LB_SETITEMDATA, static_cast<WPARAM>(index), entry.checked ? 1 : 0);
  }
  SendMessageW(Hwnd(), WM_SETREDRAW, TRUE, 0);
  // Turning redraw on again does not paint what changed in the meantime, so the whole list is
  // invalidated.
  InvalidateRect(Hwnd(), nullptr, TRUE);
}

std::vector<CheckListBox::Entry> CheckListBox::Entries() const {
  std::vector<Entry> entries;
  for (int i = 0; i < Count(); ++i) {
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(Hwnd(), LB_GETTEXTLEN, i, 0))) + 1, L'\0');
    const auto length = SendMessageW(Hwnd(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, length)));
    entries.push_back({platform::WideToUtf8(text), Checked(i)});
  }
  return entries;
}

int CheckListBox::Count() const { return static_cast<int>(SendMessageW(Hwnd(), LB_GETCOUNT, 0, 0)); }

bool CheckListBox::Checked(int index) const {
  const LRESULT data = SendMessageW(Hwnd(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  // LB_ERR is not 0, so without the first test an index outside the list would count as checked.
  return data != LB_ERR && data != 0;
}

void CheckListBox::SetChecked(int index, bool checked) {
  // A change made in code goes through Toggle and therefore runs onCheckToggled, as a click does.
  // An index outside the list, or a mark that is already right, does nothing.
  if (index >= 0 && index < Count() && Checked(index) != checked) Toggle(index);
}

void CheckListBox::Toggle(int index) {
  // Expects the index of an existing entry. The mark is stored before the callback runs, so
  // onCheckToggled already reads the new state from Checked and Entries.
  const bool checked = !Checked(index);
  SendMessageW(Hwnd(), LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
  RECT row{};
  SendMessageW(Hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
  InvalidateRect(Hwnd(), &row, TRUE);
  if (onCheckToggled) onCheckToggled(index, checked);
}

bool CheckListBox::OnDrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& row = item.rcItem;
  FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
  if (item.itemID == static_cast<UINT>(-1)) return true;  // an empty list with the focus
  const unsigned dpi = Parent()->Dpi();
  // The box never gets higher than its row and is centred in it: a side of 20 in a row of 24 px
  // starts 2 px below the row's top.
  const int side = std::min<int>(ScaleForDpi(kRowHeight96, dpi), row.bottom - row.top);
  RECT box{row.left + ScaleForDpi(2, dpi), row.top + (row.bottom - row.top - side) / 2, 0, 0};
  box.right = box.left + side;
  box.bottom = box.top + side;
  const bool checked = item.itemData != 0;
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
  // The text, highlighted when the entry is selected.
  std::wstring text(static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(Hwnd(), LB_GETTEXTLEN, item.itemID, 0))) + 1,
                    L'\0');
  text.resize(static_cast<size_t>(
      std::max<LRESULT>(0, SendMessageW(Hwnd(), LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data())))));
  RECT textRect{row.left + CheckRoomPx() - ScaleForDpi(2, dpi), row.top, row.right, row.bottom};
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (selected) FillRect(dc, &textRect, GetSysColorBrush(COLOR_HIGHLIGHT));
  // Keeps the text from painting the DC's background colour over the highlight. The next call
  // needs its "::" because Control has a SetTextColor of its own.
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT inner = textRect;
  inner.left += ScaleForDpi(2, dpi);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // DrawFocusRect inverts pixels, so a second call on the same ones would remove the frame; the
  // row was filled afresh above.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &textRect);
  return true;
}

// --- GroupBox and RadioButton ------------------------------------------------------------------------

bool GroupBox::Create(Window& parent, GroupBoxArgs args) {
  return CreateControl(parent, WC_BUTTONW, BS_GROUPBOX, 0, {args.name, args.rect, args.anchors, args.id}, args.text);
}

std::optional<Control::TextRoom> GroupBox::MeasureTextRoom() const {
  // The caption sits in the frame's top edge, clear of its corners.
  const TextExtent extent = MeasureText(true);
  // 8 at 96 DPI on either side: a caption 100 px wide needs 100 + 2 * 12 = 124 px at 144 DPI. The
  // caption asks for no height.
  return TextRoom{.need = {extent.text.w + 2 * ScaleForDpi(8, Parent()->Dpi()), 0}, .isGroup = true};
}

bool RadioButton::Create(Window& parent, RadioButtonArgs args) {
  onClick = std::move(args.onClick);
  // WS_GROUP starts a group that runs to the next control with WS_GROUP, in the order of creation.
  // The buttons of one group must therefore be created one after another, the first with
  // firstOfGroup.
  const DWORD style = BS_AUTORADIOBUTTON | (args.firstOfGroup ? WS_GROUP | WS_TABSTOP : 0);
  return CreateControl(parent, WC_BUTTONW, style, 0, {args.name, args.rect, args.anchors, args.id}, args.text);
}

bool RadioButton::Checked() const { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetChecked(bool checked) {
  // BM_SETCHECK changes this button alone: unlike a click, it does not clear the others of the
  // group, and it does not run onClick.
  SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::optional<Control::TextRoom> RadioButton::MeasureTextRoom() const {
  const TextExtent extent = MeasureText(true);
  return TextRoom{.need = {extent.text.w + CheckMarkRoomPx(Parent()->Dpi(), extent.digitWidth), extent.text.h}};
}

void RadioButton::OnCommand(int notifyCode) {
  // An auto radio button has moved the mark before it sends BN_CLICKED, so onClick can read the
  // new choice.
  if (notifyCode == BN_CLICKED && onClick) onClick();
}

// --- SpinEdit ----------------------------------------------------------------------------------------

namespace {
// Taken off the right end of the given rectangle: of a width of 80, the edit field keeps 63 and
// the arrows start 63 to its right.
constexpr int kArrowWidth96 = 17;
}

bool SpinEdit::Create(Window& parent, SpinEditArgs args) {
  const Rect edit{args.rect.x, args.rect.y, args.rect.w - kArrowWidth96, args.rect.h};
  if (!CreateControl(parent, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                     {args.name, edit, args.anchors, args.id}, std::to_string(args.value)))
    return false;
  const Rect arrows{args.rect.x + args.rect.w - kArrowWidth96, args.rect.y, kArrowWidth96, args.rect.h};
  if (!arrows_.Make(parent, {args.name + "_Arrows", arrows, args.anchors, 0})) return false;
  SendMessageW(arrows_.Hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Hwnd()), 0);
  SendMessageW(arrows_.Hwnd(), UDM_SETRANGE32, static_cast<WPARAM>(args.minimum), static_cast<LPARAM>(args.maximum));
  // Comes after the range, because the arrows hold the position within the range they have at that
  // moment.
  SendMessageW(arrows_.Hwnd(), UDM_SETPOS32, 0, static_cast<LPARAM>(args.value));
  // Set last, so a change of the text during the setup is not reported.
  onTextChanged = std::move(args.onTextChanged);
  return true;
}

void SpinEdit::SetValue(int value) {
  int minimum = 0, maximum = 0;
  SendMessageW(arrows_.Hwnd(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
  // Arrows and text get the same clamped value: in a range of 1 to 99, 150 becomes 99 in both. A
  // single-line edit reports a text set in code with EN_CHANGE too, so onTextChanged can run from
  // here.
  value = std::clamp(value, minimum, maximum);
  SendMessageW(arrows_.Hwnd(), UDM_SETPOS32, 0, static_cast<LPARAM>(value));
  SetText(std::to_string(value));
}

void SpinEdit::OnCommand(int notifyCode) {
  if (notifyCode == EN_CHANGE && onTextChanged) onTextChanged();
}

// --- Splitter ----------------------------------------------------------------------------------------

bool Splitter::Create(Window& parent, SplitterArgs args) {
  onDrag = std::move(args.onDrag);
  minLeft_ = args.minLeft;
  minRight_ = args.minRight;
  // Without SS_NOTIFY a static control lets mouse messages fall through to the window behind it.
  if (!CreateControl(parent, WC_STATICW, SS_NOTIFY, 0, {args.name, args.rect, args.anchors, args.id}, "")) return false;
  SetMessageFilter([this](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    switch (message) {
      case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
      case WM_LBUTTONDOWN:
        // Where in the bar it was grabbed, in pixels from its left edge; -1 means no drag. The
        // capture then brings the moves outside the bar as well, where x can be negative, hence
        // the casts to short.
        grab_ = static_cast<short>(LOWORD(lParam));
        SetCapture(Hwnd());
        return 0;
      case WM_MOUSEMOVE:
        if (grab_ >= 0) DragTo(static_cast<short>(LOWORD(lParam)));
        return 0;
      case WM_LBUTTONUP:
        if (grab_ >= 0) DragTo(static_cast<short>(LOWORD(lParam)));
        // The last position is applied before the drag ends, since DragTo needs grab_.
        grab_ = -1;
        ReleaseCapture();
        return 0;
      case WM_CAPTURECHANGED:
        // Ends the drag also when another window takes the capture and no button-up arrives here.
        grab_ = -1;
        return 0;
      default:
        return std::nullopt;
    }
  });
  return true;
}

void Splitter::DragTo(int cursorX) {
  const Rect at = RectPx();
  const int widest = Parent()->ClientSizePx().w - Parent()->Scale(minRight_) - at.w;
  // cursorX counts from the bar, so adding the bar's own x gives a window position. With a 6 px
  // bar at 200, a client width of 600, minimums of 100 and 150 at 96 DPI and a grab at 2, the
  // cursor at 52 gives 250, and at 400 gives 598, held to 600 - 150 - 6 = 444. In a window too
  // narrow for both minimums the left one wins; the inner max keeps the clamp's bounds in order.
  const int left =
      std::clamp(at.x + cursorX - grab_, Parent()->Scale(minLeft_), std::max(Parent()->Scale(minLeft_), widest));
  const int left96 = UnscaleFromDpi(left, Parent()->Dpi());
  // The bar does not move itself: onDrag gets the new left edge at 96 DPI, and only when it
  // differs from the designed one.
  if (left96 != Rect96().x && onDrag) onDrag(left96);
}

// --- Picture -----------------------------------------------------------------------------------------

bool Picture::Create(Window& parent, PictureArgs args) {
  draw_ = std::move(args.draw);
  if (!CreateControl(parent, WC_STATICW, SS_NOTIFY, 0, {args.name, args.rect, args.anchors, args.id}, "")) return false;
  SetMessageFilter([this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Reports the background as erased, since Paint covers the whole client area.
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return std::nullopt;
    Paint();
    return 0;
  });
  return true;
}

void Picture::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  RECT client{};
  GetClientRect(Hwnd(), &client);
  // The picture is a square with the shorter side's length; draw_ is not called when that is 0.
  const int size = std::min(client.right, client.bottom);
  {
    // Drawn off screen first, so the picture never flickers.
    const MemoryDc memory = MakeMemoryDc(dc);
    // Made from the window's DC, because a new memory DC is monochrome. The locals are destroyed
    // in reverse order, the selection before the bitmap: GDI does not delete a bitmap that is
    // still selected into a DC.
    const OwnedBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    const SelectedObject selected(memory.Get(), bitmap.Get());
    const OwnedBrush background(CreateSolidBrush(Parent()->Background()));
    FillRect(memory.Get(), &client, background.Get());
    if (draw_ && size > 0) draw_(memory.Get(), size);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
  }
  EndPaint(Hwnd(), &ps);
}

}  // namespace wingui
