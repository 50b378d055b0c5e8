#pragma once
// Stand-ins for what the application core works against: the windows (screens), the hotkey
// registration, the capture of marked text and the shell. Each records what it was asked.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/capture.h"
#include "app/hotkeys.h"
#include "app/screens.h"
#include "platform/shell.h"

namespace apptest {

class RecordingScreens final : public app::Screens {
 public:
  struct Opening {
    std::string kind;  // "show" or "marked"
    std::string templateFile;
    std::string text;
  };
  bool showing = false;
  std::vector<Opening> openings;
  std::vector<std::string> calls;  // "front", "configuration", "menu"
  std::vector<app::TemplateMenuEntry> lastMenu;
  std::optional<std::size_t> menuChoice;
  std::string throwOnOpen;  // a failure of the dialog, "" for none
  std::shared_ptr<config::TClassification> heldTemplate;

  bool dialogExists = true;  // false: there is no search dialog (yet) to take an opening

  bool SearchDialogShowing() const override { return showing; }
  void BringSearchDialogToFront() override { calls.push_back("front"); }
  bool ShowSearchDialog(std::shared_ptr<config::TClassification> t) override {
    if (!dialogExists) return false;
    if (!throwOnOpen.empty()) throw std::runtime_error(throwOnOpen);
    heldTemplate = t;
    openings.push_back({"show", t->GetFilePath(), ""});
    return true;
  }
  bool SearchMarkedText(std::shared_ptr<config::TClassification> t, const std::string& text) override {
    if (!dialogExists) return false;
    heldTemplate = t;
    openings.push_back({"marked", t->GetFilePath(), text});
    return true;
  }
  void ShowConfigurationWindow() override { calls.push_back("configuration"); }
  std::optional<std::size_t> ShowTemplateMenu(const std::vector<app::TemplateMenuEntry>& entries) override {
    calls.push_back("menu");
    lastMenu = entries;
    return menuChoice;
  }
};

class RecordingHotkeys final : public app::HotkeyRegistrar {
 public:
  std::vector<std::string> calls;  // "register plain D", "release wild", ...
  bool refuse = false;
  bool Register(app::HotkeyId hotkey, char letter) override {
    calls.push_back(std::string("register ") + Name(hotkey) + " " + letter);
    return !refuse;
  }
  void Release(app::HotkeyId hotkey) override { calls.push_back(std::string("release ") + Name(hotkey)); }
  static const char* Name(app::HotkeyId hotkey) { return hotkey == app::HotkeyId::Plain ? "plain" : "wild"; }
};

// The clipboard after Ctrl+C: what the application in front copies (nullopt: it copies nothing).
class ScriptedCapture final : public app::MarkedTextSource {
 public:
  std::optional<app::ClipboardRead> copied = app::ClipboardRead{app::ClipboardState::Text, "markiert"};
  app::ClipboardRead before{app::ClipboardState::Text, "alter Text"};
  int copies = 0;
  int sleptMs = 0;

  std::uint32_t ClipboardSequence() override { return sequence_; }
  void SendCopy() override {
    ++copies;
    if (copied) ++sequence_;
  }
  app::ClipboardRead ReadClipboard() override { return copied && copies > 0 ? *copied : before; }
  void Sleep(std::chrono::milliseconds d) override {
    sleptMs += static_cast<int>(d.count());
    if (onSleep)
      onSleep(d);
    else
      std::this_thread::sleep_for(d);
  }
  // Moves the test's clock instead of sleeping.
  std::function<void(std::chrono::milliseconds)> onSleep;

  std::string program = "C:\\Windows\\notepad.exe";  // the program in front
  std::string ForegroundProgram() override { return program; }
  // The clipboard given back: "snapshot" and "put" in the order asked.
  std::vector<std::string> clipboardCalls;
  std::optional<app::ClipboardSnapshot> TakeClipboardSnapshot() override {
    clipboardCalls.push_back("snapshot");
    return app::ClipboardSnapshot{{13, before.text}};
  }
  bool PutClipboardSnapshot(const app::ClipboardSnapshot& snapshot) override {
    clipboardCalls.push_back("put " + snapshot.at(0).data);
    return true;
  }

 private:
  std::uint32_t sequence_ = 100;
};

class RecordingShell final : public platform::ShellOpener {
 public:
  std::vector<std::string> opened;
  std::function<void()> onOpen;  // sees each opening as it happens
  bool Open(const std::string& target, const std::string&, platform::WindowHandle) override {
    if (onOpen) onOpen();
    opened.push_back(target);
    return true;
  }
};

}  // namespace apptest
