#pragma once
// The About box's artwork, drawn at any size from the same shapes, so it is sharp at every DPI: a blue
// panel on the left with a document and a magnifying glass, white on the right where the texts stand.
// The wordmark is text and is drawn by the window on top, in a font of the system.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace screens {

// The artwork's design size.
inline constexpr int kArtworkWidth = 600;
inline constexpr int kArtworkHeight = 250;

// The artwork's white part starts here (design pixels from the left); labels and the wordmark go there.
inline constexpr int kArtworkTextAreaLeft = 232;

struct ArtworkPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row by row from the top, 0x00RRGGBB (a 32-bit top-down DIB)
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The artwork at `width` x `height` pixels (the design size times the DPI's scale).
ArtworkPixels RenderAboutArtwork(int width, int height);

// The wordmark's colour (also the panel's at its top) and the accent line's colour.
inline constexpr std::uint32_t kArtworkInk = 0x1B3A5C;     // 0x00RRGGBB
inline constexpr std::uint32_t kArtworkAccent = 0xFF6633;  // 0x00RRGGBB

}  // namespace screens
