/*
 * Supplies the About box's texts and its fixed geometry without keeping any state, so the version
 * text follows from its two arguments and the year from the clock passed in.
 */
#include "screens/about_box.h"

#include <ctime>

#include "search/brand.h"

namespace screens {

std::string LinkAddress() { return search::brand::kBrandWebAddress; }

std::string VersionText(std::uint32_t versionMS, std::uint32_t versionLS) {
  return "Version: " + std::to_string(versionMS >> 16) + "." + std::to_string(versionMS & 0xFFFF) + "." +
         std::to_string(versionLS >> 16) + "." + std::to_string(versionLS & 0xFFFF);
}

std::string CopyrightLine(const platform::Clock& clock) {
  const std::time_t now = std::chrono::system_clock::to_time_t(clock.Now());
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900, so 125 becomes 2025.
  return "Copyright © " + std::to_string(local.tm_year + 1900) + " " + kMakerName;
}

AboutBoxLayout LayoutAboutBox() {
  AboutBoxLayout layout;
  layout.clientWidth = 618;
  layout.clientHeight = 292;
  layout.left = 353;
  layout.top = 279;
  layout.image = platform::PixelRect{8, 8, 608, 258};
  const auto anchor = [](int right, int top, bool bold) { return LabelAnchor{right, top, bold}; };
  layout.version = anchor(594, 120, true);
  layout.makerName = anchor(594, 144, true);
  layout.makerPlace = anchor(594, 161, true);
  layout.link = anchor(594, 184, true);
  // Stands further right and lower than the labels above, level with the OK button's row.
  layout.copyright = anchor(610, 274, false);
  layout.okButton = platform::PixelRect{8, 266, 83, 291};
  layout.labelFontHeight = -13;
  layout.windowFontHeight = -11;
  return layout;
}

}  // namespace screens
