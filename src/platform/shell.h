#pragma once
// The "shell open" seam: hands a web address, a file or a program to the operating system's opener.
// Windows: ShellExecuteW with the verb "open". POSIX: xdg-open. Tests use a recorder.
#include <memory>
#include <string>

namespace platform {

// A window handle as the Win32 layer knows it; opaque everywhere else. nullptr: no owner window.
using WindowHandle = void*;

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Asks the system to "open" `target` (shown normally). `parameters` is the command-line text handed
  // to a program (Windows only; "" for none). True when the system accepted the request.
  virtual bool Open(const std::string& target, const std::string& parameters, WindowHandle owner) = 0;
};

std::unique_ptr<ShellOpener> MakeShellOpener();

}  // namespace platform
