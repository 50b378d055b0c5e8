#pragma once
// Fonts given as the windows are designed: a face name and a height at 96 DPI (negative: character
// height, as in a LOGFONT), created for the DPI of the window that uses them.
#include <windows.h>

namespace wingui {

struct FontSpec {
  const wchar_t* face = L"Tahoma";  // a literal
  int height96 = -11;  // Tahoma 8 point
  bool bold = false;
};

// A GDI font owned by this object.
class Font {
 public:
  Font() = default;
  Font(const FontSpec& wanted, unsigned dpi);
  ~Font();
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  HFONT Handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

}  // namespace wingui
