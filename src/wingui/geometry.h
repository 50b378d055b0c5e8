#pragma once
// Rectangles at 96 DPI and their scaling to a window's DPI. Every position and size the windows are
// designed with is given at 96 DPI; the layer scales it to the monitor the window is on.
#include "platform/pixel_geometry.h"

namespace wingui {

inline constexpr unsigned kDesignDpi = platform::kDesignDpi;

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

constexpr int ScaleForDpi(int value, unsigned dpi) { return platform::ScaleForDpi(value, static_cast<int>(dpi)); }

constexpr Rect ScaleForDpi(const Rect& r, unsigned dpi) {
  return {ScaleForDpi(r.x, dpi), ScaleForDpi(r.y, dpi), ScaleForDpi(r.w, dpi), ScaleForDpi(r.h, dpi)};
}

constexpr int UnscaleFromDpi(int px, unsigned dpi) { return platform::UnscaleFromDpi(px, static_cast<int>(dpi)); }

// A rectangle of the portable layouts (edges) as this layer keeps it (corner and size).
inline Rect RectOf(const platform::PixelRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// Which edges of its window a control keeps its distance to when the window is resized. A control
// anchored left and right widens with the window; one anchored only right moves with the right edge.
enum Anchors : unsigned {
  AnchorLeft = 1,
  AnchorTop = 2,
  AnchorRight = 4,
  AnchorBottom = 8,
  AnchorTopLeft = AnchorLeft | AnchorTop,
  AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

}  // namespace wingui
