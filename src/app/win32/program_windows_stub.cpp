// Stand-ins for the search dialog, the password prompt and the About box until their windows exist:
// the hidden marked-text search runs through the application core; nothing is shown.
#include "app/app_core.h"
#include "app/win32/program_windows.h"

namespace app {

namespace {

class HiddenSearchDialog final : public SearchDialogWindow {
 public:
  explicit HiddenSearchDialog(AppCore& core) : core_(core) {}
  HWND Hwnd() const override { return nullptr; }
  bool Showing() const override { return false; }
  void ShowSearchDialog(std::shared_ptr<config::TClassification>) override { core_.SearchDialogClosed(); }
  void SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text) override {
    core_.SearchText(*searchTemplate, text, nullptr);
    core_.SearchDialogClosed();
  }

 private:
  AppCore& core_;
};

class NoPasswordPrompt final : public PasswordPromptWindow {
 public:
  std::optional<std::string> Ask() override { return std::nullopt; }
};

class NoAboutBox final : public AboutBoxWindow {
 public:
  void ShowModalBox() override {}
};

}  // namespace

std::unique_ptr<SearchDialogWindow> CreateSearchDialog(AppCore& core, HWND) {
  return std::make_unique<HiddenSearchDialog>(core);
}
std::unique_ptr<PasswordPromptWindow> CreatePasswordPrompt(HWND) { return std::make_unique<NoPasswordPrompt>(); }
std::unique_ptr<AboutBoxWindow> CreateAboutBox(HWND) { return std::make_unique<NoAboutBox>(); }

}  // namespace app
