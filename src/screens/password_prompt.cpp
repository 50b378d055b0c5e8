/*
 * Gives the prompt's fixed geometry and the corner that centres its window.
 */
#include "screens/password_prompt.h"

namespace screens {

PasswordPromptLayout LayoutPasswordPrompt() {
  PasswordPromptLayout layout;
  layout.clientWidth = 228;
  layout.clientHeight = 101;
  layout.label = platform::PixelRect{16, 8, 217, 24};
  layout.edit = platform::PixelRect{16, 32, 217, 53};
  layout.okButton = platform::PixelRect{120, 64, 210, 89};
  layout.cancelButton = platform::PixelRect{16, 64, 106, 89};
  layout.glyphSize = 16;
  layout.fontHeight = -11;
  return layout;
}

// A window larger than the screen gets a negative corner: width 800 on 640 gives x = -80,
// overhanging equally on both sides.
ScreenPoint CenterOnScreen(int screenWidth, int screenHeight, int width, int height) {
  return ScreenPoint{(screenWidth - width) / 2, (screenHeight - height) / 2};
}

}  // namespace screens
