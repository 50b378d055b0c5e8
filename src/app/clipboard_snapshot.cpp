#include "app/clipboard_snapshot.h"

namespace app {

namespace {

// Windows' numbers of the formats that are no plain memory block.
constexpr std::uint32_t kBitmap = 2;              // CF_BITMAP
constexpr std::uint32_t kMetafilePict = 3;        // CF_METAFILEPICT
constexpr std::uint32_t kPalette = 9;             // CF_PALETTE
constexpr std::uint32_t kEnhMetafile = 14;        // CF_ENHMETAFILE
constexpr std::uint32_t kOwnerDisplay = 0x80;     // CF_OWNERDISPLAY
constexpr std::uint32_t kDspBitmap = 0x82;        // CF_DSPBITMAP
constexpr std::uint32_t kDspMetafilePict = 0x83;  // CF_DSPMETAFILEPICT
constexpr std::uint32_t kDspEnhMetafile = 0x8E;   // CF_DSPENHMETAFILE
constexpr std::uint32_t kPrivateFirst = 0x200;    // CF_PRIVATEFIRST
constexpr std::uint32_t kGdiObjLast = 0x3FF;      // CF_GDIOBJLAST (CF_PRIVATELAST + 1 is CF_GDIOBJFIRST)

}  // namespace

bool IsMemoryBlockFormat(std::uint32_t format) {
  switch (format) {
    case 0:
    case kBitmap:
    case kMetafilePict:
    case kPalette:
    case kEnhMetafile:
    case kOwnerDisplay:
    case kDspBitmap:
    case kDspMetafilePict:
    case kDspEnhMetafile:
      return false;
    default:
      return format < kPrivateFirst || format > kGdiObjLast;
  }
}

bool FitsInSnapshot(std::size_t taken, std::size_t size) {
  return taken <= kClipboardSnapshotLimit && size <= kClipboardSnapshotLimit - taken;
}

}  // namespace app
