#pragma once
// The password prompt without its window: its texts and where its parts go.
#include <optional>
#include <string>

#include "platform/pixel_geometry.h"

namespace screens {

inline constexpr const char* kPasswordCaption = "Geschützter Bereich";
inline constexpr const char* kPasswordLabel = "Bitte Passwort eingeben";
inline constexpr const char* kPasswordOk = "OK";
inline constexpr const char* kPasswordCancel = "Abbrechen";

// The prompt's answer: the text entered after OK, none after Cancel. `alreadyOpen`: the prompt was open
// already (its own showing is still waiting for an answer); it came to the front and nothing was asked.
struct PasswordAnswer {
  std::optional<std::string> entered{};
  bool alreadyOpen = false;
};

struct PasswordPromptLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  platform::PixelRect label;         // lb_Test
  platform::PixelRect edit;          // ed_pw, tab order 0
  platform::PixelRect okButton;      // BitBtn1, tab order 1, Enter
  platform::PixelRect cancelButton;  // BitBtn2, tab order 2, Esc
  int glyphSize = 0;                 // the buttons' pictures
  int fontHeight = 0;                // MS Sans Serif, as a font height
};

// At 96 DPI; the window layer scales it.
PasswordPromptLayout LayoutPasswordPrompt();

// The top-left corner that centres a window of the given outer size on the screen.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
ScreenPoint CenterOnScreen(int screenWidth, int screenHeight, int width, int height);

}  // namespace screens
