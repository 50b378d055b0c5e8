#pragma once
// A dialog seam for tests: records every box, folder dialog and password prompt, and answers from a
// script of answers set up in advance (a box without a scripted answer takes its first button).
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"

namespace testing_support {

struct ShownDialog {
  enum class Kind { Plain, Typed, Folder, Password };
  Kind kind = Kind::Plain;
  std::string text{};     // the box's text, or the folder dialog's caption
  std::string caption{};  // "Vistrel" for plain boxes, the German caption of typed ones
  app::BoxType type = app::BoxType::Information;
  app::BoxButtons buttons = app::BoxButtons::Ok;
  std::string directory{};  // the folder dialog: the folder it was asked to open on
};

class RecordingDialogs final : public app::Dialogs {
 public:
  std::vector<ShownDialog> shown;
  std::deque<app::BoxAnswer> answers;                // for typed boxes, in order
  std::deque<std::optional<std::string>> folders;    // for folder dialogs: nullopt = cancelled
  std::deque<std::optional<std::string>> passwords;  // for password prompts: nullopt = cancelled
  std::function<void()> whilePasswordPromptOpen;     // what happens while the prompt waits
  bool passwordPromptOpen = false;

  void ShowMessage(const std::string& text) override {
    shown.push_back({ShownDialog::Kind::Plain, text, app::kApplicationTitle});
  }

  app::BoxAnswer MessageDlg(const std::string& text, app::BoxType type, app::BoxButtons buttons) override {
    shown.push_back({ShownDialog::Kind::Typed, text, std::string(app::BoxCaption(type)), type, buttons});
    if (!answers.empty()) {
      const app::BoxAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return buttons == app::BoxButtons::YesNo ? app::BoxAnswer::Yes : app::BoxAnswer::Ok;
  }

  bool SelectDirectory(const std::string& caption, std::string& directory) override {
    ShownDialog d{ShownDialog::Kind::Folder, caption};
    d.directory = directory;
    shown.push_back(d);
    std::optional<std::string> answer;
    if (!folders.empty()) {
      answer = folders.front();
      folders.pop_front();
    }
    if (!answer) return false;
    directory = *answer;
    return true;
  }

  // Asked again while the prompt is open, it answers as the open prompt does and records nothing more.
  app::PasswordAnswer AskPassword() override {
    if (passwordPromptOpen) return {.alreadyOpen = true};
    shown.push_back({ShownDialog::Kind::Password});
    passwordPromptOpen = true;
    if (whilePasswordPromptOpen) whilePasswordPromptOpen();
    passwordPromptOpen = false;
    if (passwords.empty()) return {};
    std::optional<std::string> answer = passwords.front();
    passwords.pop_front();
    return {.entered = answer};
  }

  // The texts of everything shown, in order (folder dialogs and prompts by their kind).
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ShownDialog& d : shown) texts.push_back(d.text);
    return texts;
  }
};

}  // namespace testing_support
