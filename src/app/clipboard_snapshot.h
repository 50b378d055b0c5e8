#pragma once
// The copy of the clipboard the hotkeys take before they send Ctrl+C and put back after the capture, so
// that what the user had copied is still there. Only formats whose data is a plain memory block can be
// copied; the formats are numbered as Windows numbers them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct ClipboardItem {
  std::uint32_t format = 0;
  std::string data;  // the memory block's bytes
};
// The formats in the clipboard's own order.
using ClipboardSnapshot = std::vector<ClipboardItem>;

// At most this many bytes are copied in all; a format that would go beyond is left out.
inline constexpr std::size_t kClipboardSnapshotLimit = std::size_t{64} * 1024 * 1024;

// Whether a format's data is a memory block that the snapshot copies: texts, HTML, RTF, DIB, file lists,
// the locale and every registered format. Left out: formats whose data is a GDI handle (CF_BITMAP,
// CF_PALETTE, CF_ENHMETAFILE, CF_DSPBITMAP, CF_DSPENHMETAFILE, CF_GDIOBJFIRST..CF_GDIOBJLAST), the
// metafile pictures whose block holds such a handle (CF_METAFILEPICT, CF_DSPMETAFILEPICT), the owner-drawn
// format without data (CF_OWNERDISPLAY), the private formats whose handle only their owner understands
// (CF_PRIVATEFIRST..CF_PRIVATELAST), and 0.
bool IsMemoryBlockFormat(std::uint32_t format);

// Whether a block of `size` bytes still fits beside the `taken` bytes already copied.
bool FitsInSnapshot(std::size_t taken, std::size_t size);

}  // namespace app
