#pragma once
// A configuration directory, a pointer file and an application core over a fake Index server, for the
// handlers of the configuration window.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_core.h"
#include "app/settings_page.h"
#include "app/template_editor.h"
#include "config/classification.h"
#include "config/config_path.h"
#include "app_fakes.h"
#include "fake_index_server.h"
#include "gate.h"
#include "manual_clock.h"
#include "recording_dialogs.h"
#include "table_registry.h"
#include "temp_folder.h"

namespace configtest {

// Hotkeys as a system-wide table: a letter taken by "another program" cannot be registered.
class FakeHotkeys final : public app::HotkeyRegistrar {
 public:
  std::map<app::HotkeyId, char> registered;
  std::string takenByOthers;
  // A refusal leaves the hotkey's former letter in place, while success replaces it. With Plain on
  // K, Wild asking for K is refused, but Plain may ask for K again.
  bool Register(app::HotkeyId hotkey, char letter) override {
    if (takenByOthers.find(letter) != std::string::npos) return false;
    for (const auto& [id, taken] : registered)
      if (id != hotkey && taken == letter) return false;
    registered[hotkey] = letter;
    return true;
  }
  void Release(app::HotkeyId hotkey) override { registered.erase(hotkey); }
};

// Mask ids of the fake archive: "Akte" 7 (2 fields), "Rechnung" 3 (3 fields).
inline constexpr int kAkteId = 7;
inline constexpr int kRechnungId = 3;

class ConfigWindowTest : public ::testing::Test {
 protected:
  ConfigWindowTest() {
    port.maskNames = {{kRechnungId, "Rechnung"}, {kAkteId, "Akte"}};
    port.masks["Rechnung"] = {{"Nummer", "NR"}, {"Kunde", "KD"}, {"Datum", "DT"}};
    port.masks["Akte"] = {{"Aktenzeichen", "AZ"}, {"Betreff", "BT"}};
    // Start() passes the same program folder, so the core finds the configuration directory
    // through this pointer file.
    config::saveConfigPath(program.Dir(), config.Dir());
  }

  // A template file in the configuration directory.
  void WriteTemplate(const std::string& path, int maskId = 0, bool isDefault = false,
                     std::vector<int> shownLines = {}) {
    // The dotted path is also the file name: "A.B" is written to A.B.xml.
    config::TClassification t(config.Path(path + ".xml"));
    t.GetMask()->SetMaskId(maskId);
    t.SetDefault(isDefault);
    for (int k : shownLines) {
      // The line has to be added before it is fetched, because GetLine gives null for a line the
      // mask does not have.
      t.GetMask()->AddLine(k);
      t.GetMask()->GetLine(k)->SetShowInMask(true);
    }
    std::string error;
    ASSERT_TRUE(t.Save(error)) << error;
  }

  // Starts the core as the program does and opens the window's pages on it.
  void Start() {
    // The clients all work on the one port, so a test can check the requests there. The wake-up
    // only signals: the test plays the window thread and collects the end of a search itself.
    core = std::make_unique<app::AppCore>(app::AppSeams{
        .dialogs = dialogs,
        .screens = screens,
        .hotkeys = hotkeys,
        .capture = capture,
        .shell = shell,
        .registry = registry,
        .clock = clock,
        .makePortClient = [this] { return std::make_unique<searchtest::FakePortClient>(port); },
        .accountName = [] { return std::string("tester"); },
        .programDir = program.Dir(),
        .resultsFolder = [this] { return results.Dir(); },
        .wakeWindowThread = [this] { wakeUps.Wake(); },
        .searchRunningChanged = nullptr,
    });
    // A failed assertion here leaves only Start(), not the test that called it.
    ASSERT_TRUE(core->Start());
    core->Session().UserName = "ixuser";
    core->Session().Password = "geheim";
    editor = std::make_unique<app::TemplateEditor>(*core, dialogs);
    page = std::make_unique<app::SettingsPage>(*core, dialogs, *editor);
    editor->FillMaskNames();
    editor->ShowSelectedTemplate();
    page->Load();
  }

  app::TemplateNode* Node(const std::string& path) const { return core->Templates().FindByPath(path); }
  void Select(const std::string& path) { editor->TV_DocsChange(Node(path), false); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (app::TemplateNode* node : core->Templates().InTreeOrder()) captions.push_back(app::NodePath(node));
    return captions;
  }

  testing_support::TempFolder config, program, results;
  searchtest::FakePort port;
  testing_support::WakeUps wakeUps;
  testing_support::ManualClock clock;
  testing_support::RecordingDialogs dialogs;
  apptest::RecordingScreens screens;
  FakeHotkeys hotkeys;
  apptest::ScriptedCapture capture;
  apptest::RecordingShell shell;
  testing_support::TableRegistry registry;
  std::unique_ptr<app::AppCore> core;
  std::unique_ptr<app::TemplateEditor> editor;
  std::unique_ptr<app::SettingsPage> page;
};

}  // namespace configtest
