/*
 * Builds the About window with its labels, link and OK button, paints the artwork and keeps the
 * window at one outer size. The constructor creates the window, then FormCreate its controls, and
 * then records the outer size that WM_SIZE restores later. Painting goes from WM_PAINT to
 * PaintArtwork, which keeps the rendered bitmap until the needed size changes. The link's mouse
 * messages pass through a filter that shares linkHover_ with the enter and leave handlers.
 */
#include "screens/win32/about_box_window.h"

#include "screens/about_artwork.h"
#include "screens/about_box.h"
#include "screens/win32/artwork_bitmap.h"
#include "screens/win32/own_file_version.h"
#include "wingui/font.h"
#include "wingui/gdi_handles.h"

namespace screens::win32 {

namespace {

// COLORREF has red in the lowest byte, so 0x00RRGGBB cannot be passed on as it is.
COLORREF FromRgb(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

wingui::LabelArgs RightAligned(const char* name, const std::string& text, const LabelAnchor& anchor) {
  // The label fits its width to its text and keeps its right edge.
  return wingui::LabelArgs{.name = name,
                           .text = text,
                           .rect = {anchor.right - 100, anchor.top, 100, 16},
                           .alignRight = true,
                           .autoSize = true};
}

}  // namespace

// The window must exist before FormCreate, as the labels and the button are created on it.
// fixedSize_ stays zero until the outer size has been measured, and WM_SIZE leaves the window
// alone for that long. `shell` is kept by reference and must outlive the box; `clock` is read
// during construction.
TF_Info::TF_Info(HWND owner, platform::ShellOpener& shell, const platform::Clock& clock, HICON icon) : shell_(shell) {
  const AboutBoxLayout layout = LayoutAboutBox();
  Create(wingui::WindowArgs{.className = kClassName,
                            .title = kAboutCaption,
                            .clientSize96 = {layout.clientWidth, layout.clientHeight},
                            .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            .owner = owner,
                            .font = {L"MS Sans Serif", layout.windowFontHeight},
                            .background = RGB(255, 255, 255),
                            .icon = icon});
  FormCreate(clock);
  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  fixedSize_ = SIZE{outer.right - outer.left, outer.bottom - outer.top};
  MoveTo(Scale(layout.left), Scale(layout.top));
}

void TF_Info::FormCreate(const platform::Clock& clock) {
  const AboutBoxLayout layout = LayoutAboutBox();
  const wingui::FontSpec bold{L"Verdana", layout.labelFontHeight, true};
  const wingui::FontSpec plain{L"Verdana", layout.labelFontHeight, false};
  // Each row refers to its label and to an anchor inside the local `layout`, so the table is valid
  // in this function alone.
  const struct {
    wingui::Label& label;
    const char* name;
    std::string text;
    const LabelAnchor& anchor;
  } labels[] = {
      {L_Version, "L_Version", kVersionDesignText, layout.version}, {L_Maker, "L_Maker", kMakerName, layout.makerName},
      {L_Place, "L_Place", kMakerPlace, layout.makerPlace},         {L_Link, "L_Link", kLinkText, layout.link},
      {L_copyright, "L_copyright", "", layout.copyright},
  };
  for (const auto& l : labels) {
    l.label.Create(*this, RightAligned(l.name, l.text, l.anchor));
    l.label.SetFont(l.anchor.bold ? bold : plain);
    l.label.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    // Set once more because Create got the text before the bold or plain font was chosen.
    l.label.SetCaption(l.text);
  }
  // lookupVersion: missing or unreadable version information leaves the design text.
  if (const auto version = OwnFileVersion()) L_Version.SetCaption(VersionText(version->first, version->second));
  // setCopyright
  L_copyright.SetCaption(CopyrightLine(clock));

  // The link starts in the window-text colour like the other labels; the mouse colours it (L_LinkMouseEnter,
  // L_LinkMouseLeave).
  L_Link.onClick = [this] { L_LinkClick(); };
  // The mouse messages are observed and left to their usual handling. WM_SETCURSOR is answered
  // with TRUE, which tells Windows that the cursor is set; otherwise the default handling would
  // put the class cursor back.
  L_Link.SetMessageFilter([this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    switch (message) {
      case WM_MOUSEMOVE:
        if (!linkHover_) L_LinkMouseEnter();
        return std::nullopt;
      case WM_MOUSELEAVE:
        L_LinkMouseLeave();
        return std::nullopt;
      case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      default:
        return std::nullopt;
    }
  });

  B_OK.Create(*this, wingui::ButtonArgs{.name = "B_OK",
                                        .text = kOkCaption,
                                        .rect = wingui::RectOf(layout.okButton),
                                        .id = IDOK,
                                        .isDefault = true,
                                        .onClick = [this] { EndModal(IDOK); }});
  SetTabOrder(B_OK, 0);
}

// Computed anew on each call, so it follows the window's present DPI.
RECT TF_Info::InfoImageRect() const {
  const platform::PixelRect image = LayoutAboutBox().image;
  return RECT{Scale(image.left), Scale(image.top), Scale(image.right), Scale(image.bottom)};
}

void TF_Info::L_LinkClick() {
  // A browser that does not start is not reported.
  try {
    // An exception must not leave the click handler, as it would pass through the window
    // procedure.
    shell_.Open(LinkAddress(), std::string(), Hwnd());
  } catch (...) {
  }
}

// Windows sends WM_MOUSELEAVE once for each request, so tracking is requested again on every
// entry. linkHover_ keeps the further mouse moves over the link from repeating it.
void TF_Info::L_LinkMouseEnter() {
  linkHover_ = true;
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, L_Link.Hwnd(), 0};
  TrackMouseEvent(&track);
  L_Link.SetTextColor(kLinkHoverColor);
}

// After the first visit the link keeps kLinkColor and does not go back to the window-text colour
// it started with.
void TF_Info::L_LinkMouseLeave() {
  linkHover_ = false;
  L_Link.SetTextColor(kLinkColor);
}

void TF_Info::PaintArtwork(HDC dc) {
  const RECT image = InfoImageRect();
  const SIZE size{image.right - image.left, image.bottom - image.top};
  // Drawn when first needed, at the window's present DPI, so that start-up does not wait for it.
  if (!artwork_ || size.cx != artworkSize_.cx || size.cy != artworkSize_.cy) {
    // If this fails, artwork_ is empty and the next paint tries again; until then the wordmark is
    // drawn without the picture.
    artwork_ = CreateArtworkBitmap(size.cx, size.cy);
    artworkSize_ = size;
  }
  if (artwork_) {
    // Locals are destroyed in reverse order, so `selected` goes before the memory DC it refers to.
    const wingui::MemoryDc memory = wingui::MakeMemoryDc(dc);
    const wingui::SelectedObject selected(memory.Get(), artwork_.Get());
    BitBlt(dc, image.left, image.top, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY);
  }
  // The wordmark on the artwork's white part, right-aligned with the labels.
  const wingui::Font brand(wingui::FontSpec{L"Verdana", -15, false}, Dpi());
  const wingui::Font word(wingui::FontSpec{L"Verdana", -44, true}, Dpi());
  SetBkMode(dc, TRANSPARENT);
  RECT brandBox{image.left + Scale(kArtworkTextAreaLeft), image.top + Scale(18), image.left + Scale(586),
                image.top + Scale(40)};
  // Declared after both fonts and therefore destroyed before them, so neither font goes while this
  // selection is in force.
  const wingui::SelectedObject font(dc, brand.Handle());
  SetTextColor(dc, RGB(0x6B, 0x7B, 0x8C));
  DrawTextW(dc, L"lumivo", -1, &brandBox, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  // The text boxes are offsets from the artwork's scaled corner: at 96 DPI this one spans rows 36
  // to 96 and ends 586 pixels from the left, like the smaller line above it.
  RECT wordBox{image.left + Scale(kArtworkTextAreaLeft), image.top + Scale(36), image.left + Scale(586),
               image.top + Scale(96)};
  SelectObject(dc, word.Handle());
  SetTextColor(dc, FromRgb(kArtworkInk));
  DrawTextW(dc, L"Vistrel", -1, &wordBox, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT TF_Info::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // FormResize: whatever the border was dragged to, the box keeps its size.
      if (wParam != SIZE_MINIMIZED && fixedSize_.cx > 0) {
        // A minimized window is left alone, or it would be forced to full size. SetWindowPos
        // brings another WM_SIZE, but by then the sizes agree and nothing more happens.
        RECT r{};
        GetWindowRect(Hwnd(), &r);
        if (r.right - r.left != fixedSize_.cx || r.bottom - r.top != fixedSize_.cy)
          SetWindowPos(Hwnd(), nullptr, 0, 0, fixedSize_.cx, fixedSize_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    case WM_DPICHANGED: {
      const LRESULT result = Window::WndProc(message, wParam, lParam);
      SetClientSize96({LayoutAboutBox().clientWidth, LayoutAboutBox().clientHeight});
      RECT r{};
      GetWindowRect(Hwnd(), &r);
      fixedSize_ = SIZE{r.right - r.left, r.bottom - r.top};
      return result;
    }
    // BeginPaint marks the area as painted, so the message ends here and does not go to the base
    // class.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Hwnd(), &paint);
      PaintArtwork(dc);
      EndPaint(Hwnd(), &paint);
      return 0;
    }
    default:
      break;
  }
  return Window::WndProc(message, wParam, lParam);
}

}  // namespace screens::win32
