#include "screens/password_prompt.h"

namespace screens {

using platform::ScaleForDpi;
using platform::ScaleRectForDpi;

PasswordPromptLayout LayoutPasswordPrompt(int dpi) {
  PasswordPromptLayout layout;
  layout.clientWidth = ScaleForDpi(228, dpi);
  layout.clientHeight = ScaleForDpi(101, dpi);
  layout.label = ScaleRectForDpi(16, 8, 201, 16, dpi);
  layout.edit = ScaleRectForDpi(16, 32, 201, 21, dpi);
  layout.okButton = ScaleRectForDpi(120, 64, 90, 25, dpi);
  layout.cancelButton = ScaleRectForDpi(16, 64, 90, 25, dpi);
  layout.glyphSize = ScaleForDpi(16, dpi);
  layout.fontHeight = -ScaleForDpi(11, dpi);
  return layout;
}

ScreenPoint CenterOnScreen(int screenWidth, int screenHeight, int width, int height) {
  return ScreenPoint{(screenWidth - width) / 2, (screenHeight - height) / 2};
}

}  // namespace screens
