#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/shell.h"
#include "platform/text.h"

namespace platform {

namespace {

class Win32Shell final : public ShellOpener {
 public:
  bool Open(const std::string& target, const std::string& parameters, WindowHandle owner) override {
    // The shell may hand the request to COM handlers; it asks for an initialised apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file = Utf8ToWide(target);
    const std::wstring params = Utf8ToWide(parameters);
    const HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), L"open", file.c_str(),
                                           parameters.empty() ? nullptr : params.c_str(), nullptr, SW_SHOW);
    if (SUCCEEDED(com)) CoUninitialize();
    // ShellExecute reports success with a value greater than 32.
    return reinterpret_cast<std::intptr_t>(result) > 32;
  }
};

}  // namespace

std::unique_ptr<ShellOpener> MakeShellOpener() { return std::make_unique<Win32Shell>(); }

}  // namespace platform
