#include "wingui/font.h"

#include <utility>

#include "wingui/geometry.h"

namespace wingui {

Font::Font(const FontSpec& wanted, unsigned dpi) {
  LOGFONTW lf{};
  lf.lfHeight = ScaleForDpi(wanted.height96, dpi);
  lf.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(lf.lfFaceName, wanted.face, LF_FACESIZE);
  font_ = CreateFontIndirectW(&lf);
}

Font::~Font() {
  if (font_) DeleteObject(font_);
}

Font::Font(Font&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}

Font& Font::operator=(Font&& other) noexcept {
  if (this != &other) {
    if (font_) DeleteObject(font_);
    font_ = std::exchange(other.font_, nullptr);
  }
  return *this;
}

}  // namespace wingui
