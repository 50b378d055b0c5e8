/*
 * Draws small glyphs with GDI from coordinates on a 16 x 16 grid. DrawGlyph copies the target's
 * background into a bitmap four times as large, DrawOversampled chooses the shapes, and Canvas
 * turns grid units into pixels; the result is then shrunk back onto the target. MakeGlyphImageList
 * runs the same path on a white bitmap and masks the white out. The image list it returns belongs
 * to the caller.
 */
#include "screens/win32/config_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace screens::win32 {

namespace {

// The glyphs are designed on a 16 x 16 grid and drawn four times larger, then scaled down with
// averaging: smooth edges at every size.
constexpr int kOversample = 4;

struct Pen {
  COLORREF color;
  double width;  // in grid units
};

// Draws on a DC it does not own. Each method selects the old objects back before deleting its own,
// because GDI does not delete a pen or brush properly while it is selected. At size 16 one grid
// unit is 16 * 4 / 16 = 4 pixels, at size 24 it is 6.
class Canvas {
 public:
  Canvas(HDC dc, int size) : dc_(dc), scale_(size * kOversample / 16.0) {}

  void Disc(double cx, double cy, double r, COLORREF fill, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(fill);
    // At size 16 the edge is 0.9 * 4 = 3.6, rounded to 4 pixels, which is one pixel after
    // shrinking. The lower limit of 1 holds for tiny sizes.
    HPEN pen = CreatePen(PS_SOLID, std::max(1, P(0.9)), edge);
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    Ellipse(dc_, P(cx - r), P(cy - r), P(cx + r), P(cy + r));
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void Lines(const std::vector<POINT>& gridPoints, Pen style) {
    LOGBRUSH brush{BS_SOLID, style.color, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                            static_cast<DWORD>(std::max(1, P(style.width))), &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(dc_, pen);
    std::vector<POINT> points;
    // POINT holds whole numbers, so tenths allow finer places: {45, 83} at size 16 is 4.5 * 4 = 18
    // and 8.3 * 4 = 33.2, rounded to 33.
    for (const POINT& p : gridPoints) points.push_back({P(p.x / 10.0), P(p.y / 10.0)});
    Polyline(dc_, points.data(), static_cast<int>(points.size()));
    SelectObject(dc_, old);
    DeleteObject(pen);
  }

  // Takes grid units, not tenths as Lines does. The method's name hides the GDI function, so the
  // call inside needs the leading colons.
  void Polygon(const std::vector<std::pair<double, double>>& gridPoints, COLORREF fill, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, std::max(1, P(0.8)), edge);
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    std::vector<POINT> points;
    for (const auto& [x, y] : gridPoints) points.push_back({P(x), P(y)});
    ::Polygon(dc_, points.data(), static_cast<int>(points.size()));
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

 private:
  int P(double grid) const { return static_cast<int>(std::lround(grid * scale_)); }
  HDC dc_;
  double scale_;
};

// Points in tenths of a grid unit.
std::vector<POINT> T(std::initializer_list<POINT> points) { return points; }

void DrawOversampled(HDC dc, int size, Glyph glyph) {
  Canvas c(dc, size);
  const COLORREF white = RGB(255, 255, 255);
  switch (glyph) {
    case Glyph::Connected:
      c.Disc(8, 8, 7, RGB(46, 160, 67), RGB(30, 120, 48));
      c.Lines(T({{45, 83}, {70, 108}, {115, 55}}), {white, 2.0});
      break;
    case Glyph::Disconnected:
      c.Disc(8, 8, 7, RGB(215, 58, 58), RGB(170, 36, 36));
      c.Lines(T({{55, 55}, {105, 105}}), {white, 2.0});
      c.Lines(T({{105, 55}, {55, 105}}), {white, 2.0});
      break;
    case Glyph::DefaultMark: {
      std::vector<std::pair<double, double>> star;
      // Ten corners, 36 degrees apart, alternate between the outer and the inner radius and give
      // five points. y grows downwards, so the start at minus 90 degrees is the top: (8, 8.6 - 7.2
      // = 1.4). The lower points end near 14.4, so the centre at 8.6 leaves about equal room above
      // and below.
      for (int i = 0; i < 10; ++i) {
        const double angle = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double r = i % 2 == 0 ? 7.2 : 3.0;
        star.emplace_back(8 + r * std::cos(angle), 8.6 + r * std::sin(angle));
      }
      c.Polygon(star, RGB(250, 190, 40), RGB(200, 130, 10));
      break;
    }
    case Glyph::NewTemplate:
      // Later shapes cover earlier ones, so the page comes first, then its folded corner and the
      // plus sign.
      c.Polygon({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}, white, RGB(110, 120, 135));
      c.Lines(T({{100, 15}, {100, 45}, {130, 45}}), {RGB(110, 120, 135), 0.8});
      c.Lines(T({{80, 70}, {80, 130}}), {RGB(46, 160, 67), 2.2});
      c.Lines(T({{50, 100}, {110, 100}}), {RGB(46, 160, 67), 2.2});
      break;
    case Glyph::Rename:
      c.Polygon({{2.5, 13.5}, {3.2, 10.3}, {11, 2.5}, {13.5, 5}, {5.7, 12.8}}, RGB(245, 200, 80), RGB(150, 110, 20));
      c.Lines(T({{32, 103}, {57, 128}}), {RGB(150, 110, 20), 0.8});
      c.Lines(T({{95, 40}, {120, 65}}), {RGB(150, 110, 20), 0.8});
      break;
    case Glyph::Delete:
      c.Lines(T({{35, 35}, {125, 125}}), {RGB(200, 45, 45), 2.6});
      c.Lines(T({{125, 35}, {35, 125}}), {RGB(200, 45, 45), 2.6});
      break;
  }
}

}  // namespace

void DrawGlyph(HDC dc, int size, Glyph glyph) {
  const int big = size * kOversample;
  HDC memory = CreateCompatibleDC(dc);
  // Made from dc, not from memory: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, big, big);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The background under the glyph, enlarged, so that the edges blend into it.
  SetStretchBltMode(memory, COLORONCOLOR);
  // Each background pixel becomes a 4 x 4 block of one colour, so averaging gives it back wherever
  // nothing is drawn.
  StretchBlt(memory, 0, 0, big, big, dc, 0, 0, size, size, SRCCOPY);
  DrawOversampled(memory, size, glyph);
  SetStretchBltMode(dc, HALFTONE);
  // Windows requires the brush origin to be set after switching to HALFTONE, or the brush may be
  // misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, 0, 0, size, size, memory, 0, 0, big, big, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

HIMAGELIST MakeGlyphImageList(Glyph glyph, int size) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 0);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Drawn on magenta, which the mask makes transparent; the edges are blended towards white, the colour
  // of the window behind the tree and of the buttons' faces under a light theme.
  const RECT all{0, 0, size, size};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(memory, &all, white);
  DeleteObject(white);
  DrawGlyph(memory, size, glyph);
  // Only exact white becomes the mask colour; an edge pixel blended with white keeps its colour
  // and stays visible.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (GetPixel(memory, x, y) == RGB(255, 255, 255)) SetPixel(memory, x, y, RGB(255, 0, 255));
  // The bitmap must be out of the DC before the image list reads it. The list copies the pixels,
  // so the bitmap can be deleted afterwards.
  SelectObject(memory, old);
  ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return list;
}

}  // namespace screens::win32
