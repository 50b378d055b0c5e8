#pragma once
// Window geometry in pixels. Windows are designed at 96 DPI; ScaleForDpi brings a designed value to the
// monitor's DPI.
namespace platform {

inline constexpr int kDesignDpi = 96;

// A rectangle in pixels, edges as Windows keeps them (right and bottom are outside).
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

// `value` designed at 96 DPI, at `dpi`, rounded to the nearest pixel (halves away from zero).
constexpr int ScaleForDpi(int value, int dpi) {
  const long long scaled = static_cast<long long>(value) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kDesignDpi : -((-scaled + half) / kDesignDpi));
}

// `value` in pixels at `dpi`, back at 96 DPI: rounded to the nearest pixel (halves away from zero), as
// Windows' MulDiv rounds.
constexpr int UnscaleFromDpi(int value, int dpi) {
  const long long scaled = static_cast<long long>(value) * kDesignDpi;
  const long long half = dpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / dpi : -((-scaled + half) / dpi));
}

}  // namespace platform
