#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shell.h"

namespace platform {

namespace {

// Runs `xdg-open target` detached from this process: the address is one argument of its own and never
// passes through a shell. Waits only until the opener has started (or failed to), never for the browser.
bool StartDetached(const std::string& program, const std::string& argument) {
  const char* argv[] = {program.c_str(), argument.c_str(), nullptr};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The child starts the opener in a grandchild and leaves at once, so that nobody has to reap the opener.
    close(report[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
      }
      execvp(argv[0], const_cast<char* const*>(argv));
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    if (grandchild < 0) {
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
    }
    _exit(0);
  }

  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The report pipe closes without data when exec succeeded (close-on-exec).
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return got == 0;
}

class XdgOpenShell final : public ShellOpener {
 public:
  bool Open(const std::string& target, const std::string& parameters, WindowHandle) override {
    // Starting a program with a command-line text is a Windows request; here only targets are opened.
    if (!parameters.empty() || target.empty()) return false;
    // A target that starts with "-" would be read as an option.
    return StartDetached("xdg-open", target.front() == '-' ? "./" + target : target);
  }
};

}  // namespace

std::unique_ptr<ShellOpener> MakeShellOpener() { return std::make_unique<XdgOpenShell>(); }

}  // namespace platform
