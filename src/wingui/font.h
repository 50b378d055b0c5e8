#pragma once
// Fonts given as the windows are designed: a face name and a height at 96 DPI (negative: character
// height, as in a LOGFONT), created for the DPI of the window that uses them.
#include <windows.h>

#include "wingui/gdi_handles.h"

namespace wingui {

struct FontSpec {
  const wchar_t* face = L"Tahoma";  // a literal
  int height96 = -11;               // Tahoma 8 point
  bool bold = false;
};

// A GDI font owned by this object.
class Font {
 public:
  Font() = default;
  Font(const FontSpec& wanted, unsigned dpi);

  HFONT Handle() const { return font_.Get(); }

 private:
  OwnedFont font_;
};

}  // namespace wingui
