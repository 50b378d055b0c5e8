/*
 * Turns a FontSpec into a GDI font for one DPI; a face name longer than 31 characters is cut to
 * fit.
 */
#include "wingui/font.h"

#include "wingui/geometry.h"

namespace wingui {

Font::Font(const FontSpec& wanted, unsigned dpi) {
  LOGFONTW lf{};
  lf.lfHeight = ScaleForDpi(wanted.height96, dpi);
  lf.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(lf.lfFaceName, wanted.face, LF_FACESIZE);
  font_.Reset(CreateFontIndirectW(&lf));
}

}  // namespace wingui
