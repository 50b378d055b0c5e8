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

 protected:
  struct Placement {
    std::string name;
    Rect rect;
    unsigned anchors;
    int id;
  };
  bool CreateControl(Window& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                     const Placement& placement, std::string_view text);
  virtual void OnCommand(int notifyCode);
  virtual LRESULT OnNotify(NMHDR* header);

 private:
  friend class Window;
  void Place();
  Rect PlacedPx() const;  // where rect96_ puts the control in its window now, in pixels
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
  int id = 0;               // 0: the window picks one; IDOK / IDCANCEL for the dialog keys
  bool isDefault = false;   // Enter presses it
  std::function<void()> onClick{};
};

class Button : public Control {
 public:
  bool Create(Window& parent, ButtonArgs args);
  void Click();  // as a click of the user (BM_CLICK)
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
  std::function<void()> onClick{};  // after the user changed the check mark
};

class CheckBox : public Control {
 public:
  bool Create(Window& parent, CheckBoxArgs args);
  bool Checked() const;
  void SetChecked(bool checked);  // does not run onClick
  std::function<void()> onClick;

 protected:
  void OnCommand(int notifyCode) override;
};

struct EditArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  bool password = false;  // each character shows as "*"
  bool readOnly = false;
  int maxLength = 0;      // characters; 0: no limit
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
  bool alignRight = false;  // with autoSize: the right edge stays put
  bool autoSize = false;    // the width follows the text
  bool showAccelerator = false;  // "&" underlines the next letter; Alt + that letter focuses the next control
  std::function<void()> onClick{};
};

class Label : public Control {
 public:
  bool Create(Window& parent, LabelArgs args);
  // Sets the text; an auto-sized label then fits its width to it.
  void SetCaption(std::string_view utf8);
  std::function<void()> onClick;

 protected:
  void OnCommand(int notifyCode) override;

 private:
  void FitToText();
  bool alignRight_ = false;
  bool autoSize_ = false;
};

struct TreeViewArgs {
  std::string name{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  std::function<void()> onSelectionChanged{};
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
