#pragma once
// More controls of the configuration window, made like those of controls.h: a combo box, a list with
// check boxes, a group box, radio buttons, a spin edit and a picture drawn by the program.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wingui/controls.h"

namespace wingui {

struct ComboBoxArgs {
  std::string name{};
  Rect rect{};  // the closed box; the list drops below it
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  bool allowTyping = false;  // a drop-down box with an edit field instead of a drop-down list
  int dropDownHeight = 200;  // the open list, at 96 DPI
  std::vector<std::string> items{};
  std::function<void(const std::string& text)> onChange{};  // the user chose an entry, or typed (allowTyping)
};

class ComboBox : public Control {
 public:
  bool Create(Window& parent, ComboBoxArgs args);
  void SetItems(const std::vector<std::string>& items);  // the selection is cleared
  std::vector<std::string> Items() const;
  int Count() const;
  int Selected() const;    // -1 for none
  void Select(int index);  // does not run onChange
  std::function<void(const std::string& text)> onChange;

 protected:
  void OnCommand(int notifyCode) override;
  int RowHeightPx(int windowHeight) const override;

 private:
  int dropDownHeight96_ = 0;
};

struct CheckListBoxArgs {
  std::string name{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  std::function<void(int index, bool checked)> onCheckToggled{};  // the user toggled an entry's check mark
};

// A list whose entries carry a check box in front of their text (an owner-drawn list box with rows of
// 13 pixels at 96 DPI). A click on an entry's box or Space toggles its check mark.
class CheckListBox : public Control {
 public:
  bool Create(Window& parent, CheckListBoxArgs args);
  struct Entry {
    std::string text;
    bool checked = false;
  };
  static constexpr int kRowHeight96 = 13;
  void SetEntries(const std::vector<Entry>& entries);  // does not run onCheckToggled
  std::vector<Entry> Entries() const;
  int Count() const;
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);  // as the user's click: runs onCheckToggled
  std::function<void(int index, bool checked)> onCheckToggled;

 protected:
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
  void FontApplied() override;

 private:
  int CheckRoomPx() const;  // the box and the gap before the text
  void Toggle(int index);
};

struct GroupBoxArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
};

class GroupBox : public Control {
 public:
  bool Create(Window& parent, GroupBoxArgs args);
  std::optional<TextRoom> MeasureTextRoom() const override;
};

struct RadioButtonArgs {
  std::string name{};
  std::string text{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  bool firstOfGroup = false;  // starts a group: the tab key stops here, arrows move within the group
  std::function<void()> onClick{};
};

class RadioButton : public Control {
 public:
  bool Create(Window& parent, RadioButtonArgs args);
  bool Checked() const;
  void SetChecked(bool checked);  // does not run onClick
  std::optional<TextRoom> MeasureTextRoom() const override;
  std::function<void()> onClick;

 protected:
  void OnCommand(int notifyCode) override;
};

struct SpinEditArgs {
  std::string name{};
  Rect rect{};  // edit and arrows together
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  int minimum = 0;
  int maximum = 100;
  int value = 0;
  std::function<void()> onTextChanged{};  // typed, or moved by the arrows
};

// An edit with up and down arrows; the arrows keep the number within its range, a typed text is taken as
// typed.
class SpinEdit : public Control {
 public:
  bool Create(Window& parent, SpinEditArgs args);
  void SetValue(int value);  // brought into the range; runs onTextChanged when the text changes
  Control& Arrows() { return arrows_; }
  std::function<void()> onTextChanged;

 protected:
  void OnCommand(int notifyCode) override;

 private:
  class ArrowControl : public Control {
   public:
    bool Make(Window& parent, const Placement& placement) {
      return CreateControl(parent, UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_SETBUDDYINT, 0, placement, "");
    }
  };
  ArrowControl arrows_;
};

struct SplitterArgs {
  std::string name{};
  Rect rect{};  // the bar, at 96 DPI
  unsigned anchors = AnchorLeft | AnchorTop | AnchorBottom;
  int id = 0;
  int minLeft = 30;                          // the room at least left of the bar, at 96 DPI
  int minRight = 30;                         // and right of it
  std::function<void(int left96)> onDrag{};  // the user dragged the bar to a new left edge
};

// A vertical bar between two parts of a window that the user drags with the mouse to share the width
// between them differently; onDrag moves the parts.
class Splitter : public Control {
 public:
  bool Create(Window& parent, SplitterArgs args);
  std::function<void(int left96)> onDrag;

 private:
  void DragTo(int cursorX);  // the cursor in the bar's client coordinates
  int minLeft_ = 0;
  int minRight_ = 0;
  int grab_ = -1;  // where the bar was taken, in its client coordinates; -1 while not dragged
};

struct PictureArgs {
  std::string name{};
  Rect rect{};
  unsigned anchors = AnchorTopLeft;
  int id = 0;
  // Draws the picture into a square bitmap of `size` pixels on the window's background colour.
  std::function<void(HDC dc, int size)> draw{};
};

// A picture the program draws at the size it has on screen, so it stays sharp at every DPI.
class Picture : public Control {
 public:
  bool Create(Window& parent, PictureArgs args);

 private:
  void Paint();
  std::function<void(HDC dc, int size)> draw_;
};

}  // namespace wingui
