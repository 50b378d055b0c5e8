#pragma once
// The About box without its window: its texts and where its parts go.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/pixel_geometry.h"

namespace screens {

inline constexpr const char* kAboutCaption = "Über >lumivo< Vistrel ";
inline constexpr const char* kVersionDesignText = "Version:";
inline constexpr const char* kMakerName = "Orvane GmbH";
inline constexpr const char* kMakerPlace = "Tannwiesen";
inline constexpr const char* kLinkText = "www.lumivo.de";
inline constexpr const char* kOkCaption = "&OK";
// The link's colours as Windows keeps them (0x00BBGGRR): orange red under the mouse, black once the mouse
// has left it. Before that it has the window-text colour of all labels.
inline constexpr std::uint32_t kLinkHoverColor = 0x3366FF;
inline constexpr std::uint32_t kLinkColor = 0x000000;

// The web address the link opens.
std::string LinkAddress();

// "Version: a.b.c.d" from the two halves of a file version (most significant half first).
std::string VersionText(std::uint32_t versionMS, std::uint32_t versionLS);

// The year line for the calendar year (local time) that `clock` says it is.
std::string CopyrightLine(const platform::Clock& clock);

// A right-aligned label that sizes itself to its text keeps its right edge.
struct LabelAnchor {
  int right = 0;
  int top = 0;
  bool bold = true;
};

// At 96 DPI; the window layer scales it.
struct AboutBoxLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  int left = 0;  // the window's designed position on the screen
  int top = 0;
  platform::PixelRect image;
  LabelAnchor version, makerName, makerPlace, link, copyright;
  platform::PixelRect okButton;
  int labelFontHeight = 0;   // Verdana, as a font height (negative: character height)
  int windowFontHeight = 0;  // MS Sans Serif
};

AboutBoxLayout LayoutAboutBox();

}  // namespace screens
