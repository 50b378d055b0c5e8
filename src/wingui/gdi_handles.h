#pragma once
// GDI and common-control handles owned by an object: each is released when its owner goes, so no path
// (an early return, an exception caught by the guard) leaks one.
#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace wingui {

// Owns one handle of type `Handle`; `Release` frees it. Movable, not copyable; null means "none".
template <typename Handle, auto Release>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the present handle (if any) and owns `handle` from now on.
  void Reset(Handle handle = nullptr) {
    if (handle_ && handle_ != handle) Release(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

namespace detail {
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void DeleteMemoryDc(HDC dc) { DeleteDC(dc); }
inline void DestroyImageList(HIMAGELIST list) { ImageList_Destroy(list); }
}  // namespace detail

using OwnedBitmap = OwnedHandle<HBITMAP, detail::DeleteGdiObject>;
using OwnedBrush = OwnedHandle<HBRUSH, detail::DeleteGdiObject>;
using OwnedPen = OwnedHandle<HPEN, detail::DeleteGdiObject>;
using OwnedFont = OwnedHandle<HFONT, detail::DeleteGdiObject>;
// A DC made by CreateCompatibleDC (or CreateDC): deleted, never released.
using MemoryDc = OwnedHandle<HDC, detail::DeleteMemoryDc>;
using OwnedImageList = OwnedHandle<HIMAGELIST, detail::DestroyImageList>;

// A memory DC compatible with `dc` (nullptr: the screen).
inline MemoryDc MakeMemoryDc(HDC dc) { return MemoryDc(CreateCompatibleDC(dc)); }

// A window's DC from GetDC, given back with ReleaseDC (`window` nullptr: the screen).
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC for the lifetime of this one, then puts the previous object back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace wingui
