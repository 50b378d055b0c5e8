/*
 * Wraps Windows controls in classes that take UTF-8 text and are placed by rectangles given for 96
 * DPI. Control does the shared work: it creates the window, enters it with the parent and computes
 * its pixels from the rectangle, the DPI, the anchors and a correction. When a text, font or
 * rectangle changes, the parent may be asked to make room, and MeasureTextRoom tells what a
 * control's text needs. Notifications come in through OnCommand and OnNotify and go out as the
 * callbacks given to Create. Create must have succeeded before the other methods are used, since
 * they work on its window and parent.
 */
#include "wingui/controls.h"

#include <algorithm>

#include "platform/text.h"
#include "wingui/gdi_handles.h"
#include "wingui/guard.h"
#include "wingui/window.h"

namespace wingui {

namespace {

// How far the text's ink reaches when drawn at 0, 0 in the DC's font. Windows draws a text within its
// measured extent, but Wine draws some sizes wider than it measures them (Tahoma at 120 DPI: 270 pixels
// for 265 measured).
int InkWidth(HDC like, HFONT font, const std::wstring& text, SIZE measured) {
  // The bitmap is far larger than the measured text, so that ink beyond the measured width still
  // lands in it: 265 measured pixels give a bitmap 594 wide.
  const int width = measured.cx * 2 + 64, height = measured.cy + 16;
  const MemoryDc dc = MakeMemoryDc(like);
  BITMAPINFO info{};
  // The negative height makes the first row in memory the top one. At 32 bits a pixel the rows
  // need no padding, so pixel x of row y is at y * width + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const OwnedBitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Stays 0 when the bitmap can't be made; the caller takes the larger of this and the measured
  // width, so the measurement then stands.
  int right = 0;
  if (bitmap && bits) {
    const SelectedObject selectedBitmap(dc.Get(), bitmap.Get());
    const SelectedObject selectedFont(dc.Get(), font);
    RECT all{0, 0, width, height};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(dc.Get(), RGB(0, 0, 0));
    SetBkMode(dc.Get(), TRANSPARENT);
    TextOutW(dc.Get(), 0, 0, text.c_str(), static_cast<int>(text.size()));
    // GDI may hold drawing calls back in a batch. Without the flush, the bits read below could
    // still lack the text.
    GdiFlush();
    const auto* pixel = static_cast<const DWORD*>(bits);
    // Each row starts at the rightmost edge found so far, since ink further left can't change the
    // result. The mask drops the unused top byte, and any pixel that is not pure white counts as
    // ink. Ink in column 269 gives a width of 270.
    for (int y = 0; y < height; ++y)
      for (int x = right; x < width; ++x)
        if ((pixel[y * width + x] & 0xFFFFFF) != 0xFFFFFF) right = x + 1;
  }
  return right;
}

}  // namespace

// Gives the text as a control draws it when an ampersand marks the access key: "&Open" becomes
// "Open" and "A&&B" becomes "A&B". A single ampersand at the very end has nothing to mark and
// stays.
std::wstring WithoutPrefixes(const std::wstring& text) {
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown.push_back(text[i]);
  }
  return shown;
}

// --- Control -----------------------------------------------------------------------------------------

Control::~Control() {
  // Taken off the parent's list before its window goes. The window may be gone already, because
  // destroying a parent window destroys its children, hence the IsWindow test.
  if (parent_) parent_->Remove(this);
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool Control::CreateControl(Window& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                            const Placement& placement, std::string_view text) {
  // Parent and anchors must be set before the position is worked out: RememberRect96 and PlacedPx
  // both read them.
  parent_ = &parent;
  name_ = placement.name;
  // An id of 0 stands for no wish, and the parent hands out the next one.
  id_ = placement.id ? placement.id : parent.NextControlId();
  anchors_ = placement.anchors;
  RememberRect96(placement.rect);
  // Created in its place: no move afterwards.
  const Rect px = PlacedPx();
  const std::wstring wide = platform::Utf8ToWide(text);
  hwnd_ = CreateWindowExW(exStyle, windowClass, wide.c_str(), style | WS_CHILD | WS_VISIBLE, px.x, px.y, px.w, px.h,
                          parent.Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr),
                          nullptr);
  if (!hwnd_) return false;
  // Created last means last in the tab order, as on a form.
  SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  parent.Add(this);
  // The font comes before the call that makes room, because the width of a text depends on it.
  ApplyFont();
  parent.MakeRoomForTexts();
  return true;
}

// Keeps the parent's client size of this moment along with the rectangle. Anchors measure growth
// from that size, so a new rectangle also starts their count anew.
void Control::RememberRect96(const Rect& rect) {
  rect96_ = rect;
  const Size client = parent_->ClientSizePx();
  const unsigned dpi = parent_->Dpi();
  designClient96_ = {UnscaleFromDpi(client.w, dpi), UnscaleFromDpi(client.h, dpi)};
}

void Control::SetRect96(const Rect& rect) {
  RememberRect96(rect);
  Place();
  parent_->MakeRoomForTexts();
}

// fit_ is added in pixels, after scaling and anchoring. A correction that would make the width or
// height negative ends at 0.
Rect Control::PlacedPx() const {
  const Rect anchored = AnchoredPx();
  return {anchored.x + fit_.x, anchored.y + fit_.y, std::max(0, anchored.w + fit_.w), std::max(0, anchored.h + fit_.h)};
}

// Works out how far the client area has grown since the rectangle was set and shares this out by
// the anchors. If it was 400 wide and is now 500 at 96 DPI, dx is 100: a control anchored left and
// right becomes 100 wider, one anchored only right moves 100 to the right, and one without a right
// anchor keeps its place. In a shrunken window the size stops at 0.
Rect Control::AnchoredPx() const {
  const unsigned dpi = parent_->Dpi();
  Rect px = ScaleForDpi(rect96_, dpi);
  const Size client = parent_->ClientSizePx();
  const int dx = client.w - ScaleForDpi(designClient96_.w, dpi);
  const int dy = client.h - ScaleForDpi(designClient96_.h, dpi);
  if (anchors_ & AnchorRight) {
    if (anchors_ & AnchorLeft)
      px.w += dx;
    else
      px.x += dx;
  }
  if (anchors_ & AnchorBottom) {
    if (anchors_ & AnchorTop)
      px.h += dy;
    else
      px.y += dy;
  }
  px.w = std::max(0, px.w);
  px.h = std::max(0, px.h);
  return px;
}

void Control::Place() {
  if (!hwnd_) return;
  const Rect px = PlacedPx();
  SetWindowPos(hwnd_, nullptr, px.x, px.y, px.w, px.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Control::RectPx() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Turns both corners from screen coordinates into the parent's client coordinates, the ones
  // PlacedPx works in.
  MapWindowPoints(nullptr, parent_->Hwnd(), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::SetText(std::string_view utf8) {
  SetWindowTextW(hwnd_, platform::Utf8ToWide(utf8).c_str());
  // The parent lays out again only if this control reports a need for its text; the base class
  // reports none.
  if (MeasureTextRoom()) parent_->MakeRoomForTexts();
}

std::string Control::Text() const {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  const int length = GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(0, length)));
  return platform::WideToUtf8(text);
}

void Control::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
// IsWindowVisible also looks at the parents, so this is false for a shown control while its window
// is hidden.
bool Control::Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
void Control::Focus() { SetFocus(hwnd_); }
bool Control::HasFocus() const { return GetFocus() == hwnd_; }

void Control::SetFont(const FontSpec& wanted) {
  fontSpec_ = wanted;
  ApplyFont();
  parent_->MakeRoomForTexts();
}

void Control::ApplyFont() {
  HFONT font = parent_->WindowFont().Handle();
  // Without a font of its own the control uses the parent's. Its own is made from the wanted font
  // at the parent's present DPI, so a change of DPI needs another call.
  if (fontSpec_) {
    font_ = Font(*fontSpec_, parent_->Dpi());
    font = font_.Handle();
  }
  // A control that is not on the screen (its window is still hidden while it is built) is not drawn now.
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), IsWindowVisible(hwnd_));
  FontApplied();
}

void Control::SetTextColor(COLORREF color) {
  textColor_ = color;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::SetMessageFilter(MessageFilter filter) {
  const bool installed = static_cast<bool>(filter_);
  filter_ = std::move(filter);
  // The subclass is installed once, with the first filter. Later calls only exchange filter_, and
  // an empty one lets the messages pass.
  if (!installed && filter_) SetWindowSubclass(hwnd_, &Control::FilterProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Control::FilterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Control*>(data);
  // A subclass has to be removed before its window is gone. The message itself still runs on
  // through the filter and the control.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &Control::FilterProc, 1);
  std::optional<LRESULT> handled;
  if (self->filter_) Guarded([&] { handled = self->filter_(message, wParam, lParam); });
  // A value from the filter is the final answer, and the control never sees the message; no value
  // passes it on.
  return handled ? *handled : DefSubclassProc(hwnd, message, wParam, lParam);
}

void Control::OnCommand(int) {}
LRESULT Control::OnNotify(NMHDR*) { return 0; }
bool Control::OnDrawItem(const DRAWITEMSTRUCT&) { return false; }

std::optional<Control::TextRoom> Control::MeasureTextRoom() const { return std::nullopt; }

Control::TextExtent Control::MeasureText(bool prefixes) const {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size())))));
  if (prefixes) text = WithoutPrefixes(text);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  // InkWidth paints the whole text, which is slow, so the last result is reused while the text and
  // the font handle are the same. A digit width of 0 marks a result that can't be reused.
  if (text == measuredText_ && font == measuredFont_ && measured_.digitWidth > 0) return measured_;
  const WindowDc dc(hwnd_);
  SIZE extent{}, digit{};
  {
    const SelectedObject selected(dc.Get(), font);
    GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    GetTextExtentPoint32W(dc.Get(), L"0", 1, &digit);
  }
  // The larger of both widths counts: 265 measured and 270 drawn give 270, so the end of the text
  // is not cut off.
  extent.cx = std::max<LONG>(extent.cx, InkWidth(dc.Get(), font, text, extent));
  measuredText_ = text;
  measuredFont_ = font;
  measured_ = {{extent.cx, extent.cy}, digit.cx};
  return measured_;
}

Size Control::MeasureWrappedText(int width) const {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size())))));
  const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  const WindowDc dc(hwnd_);
  const SelectedObject selected(dc.Get(), font);
  RECT box{0, 0, std::max(1, width), 0};
  // DT_CALCRECT draws nothing and sets the box to the size of the wrapped text. A single word
  // wider than the box widens it, so the result can exceed `width`.
  DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK);
  return {box.right - box.left, box.bottom - box.top};
}

// At 96 DPI a digit 6 pixels wide gives 13 + 3 = 16, and one 10 pixels wide gives 13 + 5 = 18.
int CheckMarkRoomPx(unsigned dpi, int digitWidth) {
  // The box is 13 pixels at 96 DPI; the text follows half a digit's width later (at least 3 pixels).
  return ScaleForDpi(13, dpi) + std::max(digitWidth / 2, ScaleForDpi(3, dpi));
}

// --- Button ------------------------------------------------------------------------------------------

bool Button::Create(Window& parent, ButtonArgs args) {
  onClick = std::move(args.onClick);
  const DWORD style = WS_TABSTOP | (args.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  if (!CreateControl(parent, WC_BUTTONW, style, 0, {args.name, args.rect, args.anchors, args.id}, args.text))
    return false;
  // The id is known only after CreateControl, which may have taken it from the parent.
  if (args.isDefault) parent.SetDefaultButton(Id());
  return true;
}

// Goes through the button instead of calling onClick, so a click from code takes the same way as
// the user's, by BN_CLICKED.
void Button::Click() { SendMessageW(Hwnd(), BM_CLICK, 0, 0); }

std::optional<Control::TextRoom> Button::MeasureTextRoom() const {
  const TextExtent extent = MeasureText(true);
  // A button without text, such as one with a picture alone, reports no need.
  if (extent.text.w == 0) return std::nullopt;
  // The edges on both sides, and the picture with its margins.
  int beside = 2 * ScaleForDpi(4, Parent()->Dpi());
  BUTTON_IMAGELIST images{};
  int cx = 0, cy = 0;
  if (SendMessageW(Hwnd(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)) && images.himl &&
      ImageList_GetIconSize(images.himl, &cx, &cy))
    beside += cx + images.margin.left + images.margin.right;
  // At 96 DPI a text 60 pixels wide beside a 16-pixel picture with margins of 2 on each side needs
  // 60 + 8 + 16 + 4 = 88.
  return TextRoom{.need = {extent.text.w + beside, extent.text.h}};
}

void Button::OnCommand(int notifyCode) {
  if (notifyCode == BN_CLICKED && onClick) onClick();
}

// --- CheckBox ----------------------------------------------------------------------------------------

bool CheckBox::Create(Window& parent, CheckBoxArgs args) {
  onClick = std::move(args.onClick);
  // Stored before CreateControl, which ends by having the parent make room and may already need
  // the measurement that depends on it.
  multiLine_ = args.multiLine;
  // BS_AUTOCHECKBOX switches the mark itself before it notifies, so onClick finds the new state in
  // Checked.
  const DWORD style = WS_TABSTOP | BS_AUTOCHECKBOX | (multiLine_ ? BS_MULTILINE : 0);
  if (!CreateControl(parent, WC_BUTTONW, style, 0, {args.name, args.rect, args.anchors, args.id}, args.text))
    return false;
  SetChecked(args.checked);
  return true;
}

bool CheckBox::Checked() const { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) { SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

std::optional<Control::TextRoom> CheckBox::MeasureTextRoom() const {
  const TextExtent extent = MeasureText(true);
  const int checkRoom = CheckMarkRoomPx(Parent()->Dpi(), extent.digitWidth);
  if (!multiLine_) return TextRoom{.need = {extent.text.w + checkRoom, extent.text.h}};
  // Wraps the text within the designed width, less the room for the mark. The need is never
  // narrower than designed, so normally just the height grows; a word too long for the line also
  // asks for more width.
  const int width = ScaleForDpi(Rect96().w, Parent()->Dpi());
  const Size wrapped = MeasureWrappedText(width - checkRoom);
  return TextRoom{.need = {std::max(width, wrapped.w + checkRoom), wrapped.h}};
}

void CheckBox::OnCommand(int notifyCode) {
  if (notifyCode == BN_CLICKED && onClick) onClick();
}

// --- Edit --------------------------------------------------------------------------------------------

bool Edit::Create(Window& parent, EditArgs args) {
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
  if (args.password) style |= ES_PASSWORD;
  if (args.readOnly) style |= ES_READONLY;
  if (!CreateControl(parent, WC_EDITW, style, WS_EX_CLIENTEDGE, {args.name, args.rect, args.anchors, args.id},
                     args.text))
    return false;
  if (args.password) SendMessageW(Hwnd(), EM_SETPASSWORDCHAR, L'*', 0);
  // The limit holds for what the user enters, not for a text set by the program. Without a
  // positive maxLength the control keeps its own limit.
  if (args.maxLength > 0) SendMessageW(Hwnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(args.maxLength), 0);
  onTextChanged = std::move(args.onTextChanged);  // after the first text, which is no change
  return true;
}

void Edit::OnCommand(int notifyCode) {
  // A single-line edit sends EN_CHANGE for SetText too, so the callback also runs when the program
  // changes the text.
  if (notifyCode == EN_CHANGE && onTextChanged) onTextChanged();
}

// --- Label -------------------------------------------------------------------------------------------

bool Label::Create(Window& parent, LabelArgs args) {
  onClick = std::move(args.onClick);
  // These flags are set before CreateControl for the same reason as in CheckBox: the text may be
  // measured before it returns.
  alignRight_ = args.alignRight;
  autoSize_ = args.autoSize;
  showAccelerator_ = args.showAccelerator;
  // Without SS_NOTIFY a static control reports no clicks, and onClick would never run.
  const DWORD style = SS_NOTIFY | (args.showAccelerator ? 0 : SS_NOPREFIX) | (args.alignRight ? SS_RIGHT : SS_LEFT);
  return CreateControl(parent, WC_STATICW, style, 0, {args.name, args.rect, args.anchors, args.id}, args.text);
}

bool ProgressBar::Create(Window& parent, ProgressBarArgs args) {
  // The progress bar's window class has to be registered before a window of it can be created.
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  if (!CreateControl(parent, PROGRESS_CLASSW, 0, 0, {args.name, args.rect, args.anchors, 0}, "")) return false;
  SendMessageW(Hwnd(), PBM_SETRANGE32, 0, args.range);
  return true;
}

void ProgressBar::SetPosition(int position) { SendMessageW(Hwnd(), PBM_SETPOS, static_cast<WPARAM>(position), 0); }

int ProgressBar::Position() const { return static_cast<int>(SendMessageW(Hwnd(), PBM_GETPOS, 0, 0)); }

void Label::SetCaption(std::string_view utf8) { SetText(utf8); }

std::optional<Control::TextRoom> Label::MeasureTextRoom() const {
  const TextExtent extent = MeasureText(showAccelerator_);
  // An empty label of fixed size reports nothing. One that follows its text still reports a width
  // of 0 + 1, so it can shrink when its text is cleared.
  if (extent.text.w == 0 && !autoSize_) return std::nullopt;
  // One pixel more, so that a text in italics or a ClearType fringe is not clipped.
  return TextRoom{
      .need = {extent.text.w + 1, extent.text.h}, .sizeToText = autoSize_, .keepRight = autoSize_ && alignRight_};
}

void Label::OnCommand(int notifyCode) {
  if (notifyCode == STN_CLICKED && onClick) onClick();
}

// --- TreeView ----------------------------------------------------------------------------------------

bool TreeView::Create(Window& parent, TreeViewArgs args) {
  onSelectionChanged = std::move(args.onSelectionChanged);
  maySelect = std::move(args.maySelect);
  // TVS_SHOWSELALWAYS keeps the selected item marked while another control has the focus.
  const DWORD style = WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  return CreateControl(parent, WC_TREEVIEWW, style, WS_EX_CLIENTEDGE, {args.name, args.rect, args.anchors, args.id},
                       "");
}

HTREEITEM TreeView::Add(HTREEITEM parent, const TreeItem& item) {
  std::wstring wide = platform::Utf8ToWide(item.text);
  TVINSERTSTRUCTW insert{};
  // A null parent adds the item at the top level. New items go last among their siblings, so the
  // order of the calls is the order on the screen.
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  insert.item.pszText = wide.data();
  insert.item.lParam = item.data;
  // The same picture serves both states; otherwise an item would show the tree's first picture
  // once it is selected.
  insert.item.iImage = insert.item.iSelectedImage = item.image;
  insert.item.stateMask = TVIS_EXPANDED;
  insert.item.state = item.expanded ? TVIS_EXPANDED : 0;
  return reinterpret_cast<HTREEITEM>(SendMessageW(Hwnd(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TreeView::Clear() { SendMessageW(Hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

void TreeView::Select(HTREEITEM item) {
  // Sends the same notifications as the user's choice, so maySelect can refuse it and
  // onSelectionChanged runs. A null item clears the selection.
  SendMessageW(Hwnd(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

HTREEITEM TreeView::Selected() const {
  return reinterpret_cast<HTREEITEM>(SendMessageW(Hwnd(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

LPARAM TreeView::DataOf(HTREEITEM item) const {
  TVITEMW tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  SendMessageW(Hwnd(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  // Still 0 from the initialization when the tree can't find the item.
  return tv.lParam;
}

void TreeView::SetRedraw(bool on) {
  SendMessageW(Hwnd(), WM_SETREDRAW, on ? TRUE : FALSE, 0);
  // Switching drawing back on does not repaint what changed in the meantime, so the whole tree is
  // marked for drawing.
  if (on) InvalidateRect(Hwnd(), nullptr, TRUE);
}

LRESULT TreeView::OnNotify(NMHDR* header) {
  // TRUE refuses the change and leaves the old selection; without a maySelect callback each change
  // is allowed.
  if (header->code == TVN_SELCHANGINGW) return maySelect && !maySelect() ? TRUE : FALSE;
  if (header->code == TVN_SELCHANGEDW && onSelectionChanged) onSelectionChanged();
  return 0;
}

// --- Tab ---------------------------------------------------------------------------------------------

bool Tab::Create(Window& parent, TabArgs args) {
  onSelectionChanged = std::move(args.onSelectionChanged);
  if (!CreateControl(parent, WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS, 0,
                     {args.name, args.rect, args.anchors, args.id}, ""))
    return false;
  for (size_t i = 0; i < args.tabs.size(); ++i) {
    std::wstring text = platform::Utf8ToWide(args.tabs[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(Hwnd(), TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  return true;
}

int Tab::Selected() const { return static_cast<int>(SendMessageW(Hwnd(), TCM_GETCURSEL, 0, 0)); }
// TCM_SETCURSEL sends no TCN_SELCHANGE, so unlike TreeView::Select this does not run
// onSelectionChanged. A caller that needs its effect must bring it about itself.
void Tab::Select(int index) { SendMessageW(Hwnd(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0); }
int Tab::Count() const { return static_cast<int>(SendMessageW(Hwnd(), TCM_GETITEMCOUNT, 0, 0)); }

std::string Tab::TabText(int index) const {
  wchar_t buffer[256] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  // One less than the buffer, whose last character stays zero. A longer caption is cut, and an
  // index without a tab gives an empty text.
  item.cchTextMax = 255;
  SendMessageW(Hwnd(), TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return platform::WideToUtf8(buffer);
}

LRESULT Tab::OnNotify(NMHDR* header) {
  if (header->code == static_cast<UINT>(TCN_SELCHANGE) && onSelectionChanged) onSelectionChanged();
  return 0;
}

}  // namespace wingui
