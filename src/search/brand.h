#pragma once
// The brand and maker shown at the top of the hit list page, kept in one place.

namespace search::brand {

inline constexpr const char* kBrandWebAddress = "https://www.lumivo.de/";
inline constexpr const char* kBrandNameAndSlogan = "lumivo Vistrel - Dokumente finden, wo Sie gerade arbeiten";
inline constexpr const char* kMakerWebAddress = "https://www.orvane.de/";

}  // namespace search::brand
