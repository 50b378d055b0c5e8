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
  if (!CreateControl(parent, WC_COMBOBOXW, style, 0, {args.name, rect, args.anchors, args.id}, "")) return false;
  SetItems(args.items);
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
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, length)));
    items.push_back(platform::WideToUtf8(text));
  }
  return items;
}

int ComboBox::Count() const { return static_cast<int>(SendMessageW(Hwnd(), CB_GETCOUNT, 0, 0)); }
int ComboBox::Selected() const { return static_cast<int>(SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0)); }
void ComboBox::Select(int index) { SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

void ComboBox::OnCommand(int notifyCode) {
  if (!onChange) return;
  if (notifyCode == CBN_EDITCHANGE) {
    onChange(Text());
  } else if (notifyCode == CBN_SELCHANGE) {
    // The edit field of a typing box shows the new entry only after this notification.
    const int index = Selected();
    const std::vector<std::string> items = Items();
    onChange(index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : Text());
  }
}

// --- CheckListBox ------------------------------------------------------------------------------------

bool CheckListBox::Create(Window& parent, CheckListBoxArgs args) {
  const DWORD style = WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  if (!CreateControl(parent, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, {args.name, args.rect, args.anchors, args.id}, ""))
    return false;
  SendMessageW(Hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 0;
  SendMessageW(Hwnd(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  onCheckToggled = std::move(args.onCheckToggled);
  return true;
}

void CheckListBox::SetEntries(const std::vector<Entry>& entries) {
  filling_ = true;
  SendMessageW(Hwnd(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(Hwnd(), LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::wstring text = platform::Utf8ToWide(entries[i].text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = text.data();
    SendMessageW(Hwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ListView_SetCheckState(Hwnd(), static_cast<int>(i), entries[i].checked ? TRUE : FALSE);
  }
  // One column over the whole width.
  SendMessageW(Hwnd(), LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
  SendMessageW(Hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Hwnd(), nullptr, TRUE);
  filling_ = false;
}

std::vector<CheckListBox::Entry> CheckListBox::Entries() const {
  std::vector<Entry> entries;
  for (int i = 0; i < Count(); ++i) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer;
    item.cchTextMax = 511;
    SendMessageW(Hwnd(), LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    entries.push_back({platform::WideToUtf8(buffer), Checked(i)});
  }
  return entries;
}

int CheckListBox::Count() const { return static_cast<int>(SendMessageW(Hwnd(), LVM_GETITEMCOUNT, 0, 0)); }
bool CheckListBox::Checked(int index) const { return ListView_GetCheckState(Hwnd(), index) != 0; }
void CheckListBox::SetChecked(int index, bool checked) { ListView_SetCheckState(Hwnd(), index, checked ? TRUE : FALSE); }

LRESULT CheckListBox::OnNotify(NMHDR* header) {
  if (header->code != LVN_ITEMCHANGED || filling_) return 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (!(change->uChanged & LVIF_STATE) || change->iItem < 0) return 0;
  const UINT oldImage = change->uOldState & LVIS_STATEIMAGEMASK;
  const UINT newImage = change->uNewState & LVIS_STATEIMAGEMASK;
  // State image 0 means no check box yet (the entry is being inserted).
  if (oldImage == newImage || oldImage == 0) return 0;
  if (onCheckToggled) onCheckToggled(change->iItem, newImage == INDEXTOSTATEIMAGEMASK(2));
  return 0;
}

// --- GroupBox and RadioButton ------------------------------------------------------------------------

bool GroupBox::Create(Window& parent, GroupBoxArgs args) {
  return CreateControl(parent, WC_BUTTONW, BS_GROUPBOX, 0, {args.name, args.rect, args.anchors, args.id},
                       args.text);
}

bool RadioButton::Create(Window& parent, RadioButtonArgs args) {
  onClick = std::move(args.onClick);
  const DWORD style = BS_AUTORADIOBUTTON | (args.firstOfGroup ? WS_GROUP | WS_TABSTOP : 0);
  return CreateControl(parent, WC_BUTTONW, style, 0, {args.name, args.rect, args.anchors, args.id}, args.text);
}

bool RadioButton::Checked() const { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetChecked(bool checked) {
  SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioButton::OnCommand(int notifyCode) {
  if (notifyCode == BN_CLICKED && onClick) onClick();
}

// --- SpinEdit ----------------------------------------------------------------------------------------

namespace {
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
  SendMessageW(arrows_.Hwnd(), UDM_SETPOS32, 0, static_cast<LPARAM>(args.value));
  onTextChanged = std::move(args.onTextChanged);
  return true;
}

void SpinEdit::SetValue(int value) {
  int minimum = 0, maximum = 0;
  SendMessageW(arrows_.Hwnd(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
  value = std::clamp(value, minimum, maximum);
  SendMessageW(arrows_.Hwnd(), UDM_SETPOS32, 0, static_cast<LPARAM>(value));
  SetText(std::to_string(value));
}

void SpinEdit::OnCommand(int notifyCode) {
  if (notifyCode == EN_CHANGE && onTextChanged) onTextChanged();
}

// --- Picture -----------------------------------------------------------------------------------------

bool Picture::Create(Window& parent, PictureArgs args) {
  draw_ = std::move(args.draw);
  if (!CreateControl(parent, WC_STATICW, SS_NOTIFY, 0, {args.name, args.rect, args.anchors, args.id}, "")) return false;
  SetMessageFilter([this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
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
  const int size = std::min(client.right, client.bottom);
  {
    // Drawn off screen first, so the picture never flickers.
    const MemoryDc memory = MakeMemoryDc(dc);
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
