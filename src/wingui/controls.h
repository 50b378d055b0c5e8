#pragma once
// The controls the program uses, each created from its own argument struct (designated initialisers),
// with a rectangle at 96 DPI, UTF-8 texts and std::function callbacks. Callbacks run under the window's
// guard. A control object owns its window; destroying the object removes the control. A control never
// outlives the window it was created in (make it a member of that window, or of something it owns).
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wingui/font.h"
#include "wingui/geometry.h"

namespace wingui {

class Window;

class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Hwnd() const { return hwnd_; }
  int Id() const { return id_; }
  const std::string& Name() const { return name_; }
  Window* Parent() const { return parent_; }

  // The designed rectangle at 96 DPI; setting it places the control at once (anchors count from the
  // window's size at that moment, as when a form moves a control in code).
  const Rect& Rect96() const { return rect96_; }
  void SetRect96(const Rect& rect);
  // The control's rectangle in its window's client coordinates, in pixels.
  Rect RectPx() const;

  void SetText(std::string_view utf8);
  std::string Text() const;
  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void Focus();
  bool HasFocus() const;

  // A font of the control's own instead of the window's.
  void SetFont(const FontSpec& wanted);
  // Text colour of a label or check box (CLR_INVALID: the system's window-text colour).
  void SetTextColor(COLORREF color);
  COLORREF TextColor() const { return textColor_; }

  // A message filter in front of the control's own window procedure: return a value to handle the
  // message, nullopt to pass it on.
  using MessageFilter = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;
  void SetMessageFilter(MessageFilter filter);

  // How much room the control's text takes, in pixels, with what the control draws beside it (a check
  // box's box, a button's edges and picture); nullopt for a control without a text. The window makes
  // that room (Window::MakeRoomForTexts).
  struct TextRoom {
    Size need;
    bool sizeToText = false;  // the width follows the text, narrower too
    bool keepRight = false;   // with sizeToText: the right edge stays put
    bool isGroup = false;     // a group box: the controls inside its rectangle are its content
  };
  virtual std::optional<TextRoom> MeasureTextRoom() const;
  // The page of a tab control the control is on (0: on none). Controls on different pages never show
  // together and so never make room for each other's texts.
  void SetPage(int page) { page_ = page; }

 protected:
  struct Placement {
    std::string name;
    Rect rect;
    unsigned anchors;
    int id;
  };
  bool CreateControl(Window& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle, const Placement& placement,
                     std::string_view text);
  virtual void OnCommand(int notifyCode);
  virtual LRESULT OnNotify(NMHDR* header);
  // WM_DRAWITEM of an owner-drawn control; true when it drew the item.
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& item);
  // The control's font was set (at creation, and for a new DPI).
  virtual void FontApplied() {}
  // The extent of the control's text in its font ("&" marks left out when `prefixes`), and the width of
  // a "0" in that font.
  struct TextExtent {
    Size text;
    int digitWidth = 0;
  };
  TextExtent MeasureText(bool prefixes) const;
  // The extent of the control's text wrapped at word breaks within `width` pixels, as a multi-line
  // button draws it ("&" marks as the control shows them).
  Size MeasureWrappedText(int width) const;
  // The height the control has on its row, for making room for texts (a combo box's window holds its
  // open list).
  virtual int RowHeightPx(int windowHeight) const { return windowHeight; }

 private:
  friend class Window;
  void Place();
  Rect AnchoredPx() const;  // where rect96_ and the anchors put the control in its window now, in pixels
  Rect PlacedPx() const;    // the same, with the room made for texts
  void RememberRect96(const Rect& rect);
  void ApplyFont();
  static LRESULT CALLBACK FilterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);

  HWND hwnd_ = nullptr;
  Window* parent_ = nullptr;
  std::string name_;
  int id_ = 0;
  Rect rect96_;
  unsigned anchors_ = AnchorTopLeft;
  Size designClient96_;  // the window's client size (at 96 DPI) when rect96_ was set
  Rect fit_;             // what making room for texts added to the place, in pixels
  int page_ = 0;
  // The last measured text, so that laying out the window again does not measure every control again.
  mutable std::wstring measuredText_;
  mutable HFONT measuredFont_ = nullptr;
  mutable TextExtent measured_;
  std::optional<FontSpec> fontSpec_;
  Font font_;
  COLORREF textColor_ = CLR_INVALID;
  MessageFilter filter_;
};

// ---------------------------------------------------------------------------------------------------

struct ButtonArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;              // 0: the window picks one; IDOK / IDCANCEL for the dialog keys
  bool isDefault = false;  // Enter presses it
  std::function<void()> onClick{};
};

class Button : public Control {
 public:
  bool Create(Window& parent, ButtonArgs args);
  void Click();  // as a click of the user (BM_CLICK)
  std::optional<TextRoom> MeasureTextRoom() const override;
  std::function<void()> onClick;

 protected:
  void OnCommand(int notifyCode) override;
};

struct CheckBoxArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  bool checked = false;
  bool multiLine = false;           // the text wraps at word breaks within the designed width
  std::function<void()> onClick{};  // after the user changed the check mark
};

class CheckBox : public Control {
 public:
  bool Create(Window& parent, CheckBoxArgs args);
  bool Checked() const;
  void SetChecked(bool checked);  // does not run onClick
  // A multi-line check box keeps its designed width and needs the height of its wrapped lines.
  std::optional<TextRoom> MeasureTextRoom() const override;
  std::function<void()> onClick;

 protected:
  void OnCommand(int notifyCode) override;

 private:
  bool multiLine_ = false;
};

// The text as a button or a static control with prefixes draws it: "&" marks the next letter, "&&" is one "&".
std::wstring WithoutPrefixes(const std::wstring& text);

// The room a check box or radio button takes beside its text: its box and the gap before the text.
int CheckMarkRoomPx(unsigned dpi, int digitWidth);

struct EditArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  bool password = false;  // each character shows as "*"
  bool readOnly = false;
  int maxLength = 0;  // characters; 0: no limit
  std::function<void()> onTextChanged{};
};

class Edit : public Control {
 public:
  bool Create(Window& parent, EditArgs args);
  std::function<void()> onTextChanged;

 protected:
  void OnCommand(int notifyCode) override;
};

struct LabelArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  bool alignRight = false;       // with autoSize: the right edge stays put
  bool autoSize = false;         // the width follows the text
  bool showAccelerator = false;  // "&" underlines the next letter; Alt + that letter focuses the next control
  std::function<void()> onClick{};
};

class Label : public Control {
 public:
  bool Create(Window& parent, LabelArgs args);
  // Sets the text; an auto-sized label then fits its width to it.
  void SetCaption(std::string_view utf8);
  std::optional<TextRoom> MeasureTextRoom() const override;
  std::function<void()> onClick;

 protected:
  void OnCommand(int notifyCode) override;

 private:
  bool alignRight_ = false;
  bool autoSize_ = false;
  bool showAccelerator_ = false;
};

struct ProgressBarArgs {
  std::string name{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int range = 100;  // positions 0..range
};

class ProgressBar : public Control {
 public:
  bool Create(Window& parent, ProgressBarArgs args);
  void SetPosition(int position);
  int Position() const;
};

struct TreeViewArgs {
  std::string name{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  std::function<void()> onSelectionChanged{};
  // Asked before the selection moves, by the user or in code; false keeps it where it is.
  std::function<bool()> maySelect{};
};

// An item as it is added to a tree: its text, an integer of the caller's, its picture (an index into the
// tree's image list, or I_IMAGENONE) and whether its children show.
struct TreeItem {
  std::string_view text{};
  LPARAM data = 0;
  int image = I_IMAGENONE;
  bool expanded = false;
};

// A read-only tree whose items carry an integer of the caller's.
class TreeView : public Control {
 public:
  bool Create(Window& parent, TreeViewArgs args);
  HTREEITEM Add(HTREEITEM parent, const TreeItem& item);
  void Clear();
  void Select(HTREEITEM item);
  HTREEITEM Selected() const;
  LPARAM DataOf(HTREEITEM item) const;
  // Off while many items change, so that the tree is not drawn for each; on again draws it once.
  void SetRedraw(bool on);
  std::function<void()> onSelectionChanged;
  std::function<bool()> maySelect;

 protected:
  LRESULT OnNotify(NMHDR* header) override;
};

struct TabArgs {
  std::string name{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  std::vector<std::string> tabs{};
  std::function<void()> onSelectionChanged{};
};

class Tab : public Control {
 public:
  bool Create(Window& parent, TabArgs args);
  int Selected() const;
  void Select(int index);  // does not run onSelectionChanged
  int Count() const;
  std::string TabText(int index) const;
  std::function<void()> onSelectionChanged;

 protected:
  LRESULT OnNotify(NMHDR* header) override;
};

}  // namespace wingui
