// vistrel-demo-config DIR ADDRESS: writes a configuration directory for the demo Index server at ADDRESS
// (its base address, e.g. http://127.0.0.1:8080/): the settings with the demo account, and three search
// templates over the demo archive's masks, "Rechnungen" the default one. Files are written as the
// program itself writes them (passwords scrambled).
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "config/classification.h"
#include "config/settings.h"
#include "platform/files.h"

namespace {

struct DemoTemplate {
  const char* fileName;  // dotted path + ".xml"
  int maskId;
  std::vector<int> lines;  // the first one is shown in the search dialog
  bool isDefault;
};

const DemoTemplate kTemplates[] = {
    {"Rechnungen.xml", 11, {1, 0, 2}, true},    // Kunde
    {"Rechnungen.Nummer.xml", 11, {0}, false},  // Rechnungsnummer
    {"Lieferscheine.xml", 12, {1, 0}, false},   // Kunde
};

bool Fail(const std::string& message) {
  std::cerr << message << "\n";
  return false;
}

bool WriteDemoConfiguration(const std::string& dir, const std::string& address) {
  std::error_code ec;
  std::filesystem::create_directories(platform::PathFromUtf8(dir), ec);
  if (!platform::DirectoryExists(dir)) return Fail("Das Verzeichnis " + dir + " kann nicht angelegt werden.");
  const std::string configDir = platform::WithTrailingDelimiter(dir);

  std::string error;
  config::TGlobalSettings settings(configDir + config::kGlobalSettingsFileName);
  settings.SetIXUser("ixdemo");
  settings.SetIXPasswort("Demo-Kennwort-2008");
  settings.SetIXWSDLLocation(address);
  settings.SetMaxFindDoc(100);
  if (!settings.Save(error)) return Fail(error);

  for (const DemoTemplate& demo : kTemplates) {
    config::TClassification t(configDir + demo.fileName);
    t.GetMask()->SetMaskId(demo.maskId);
    for (const int line : demo.lines) {
      t.GetMask()->AddLine(line);
      t.GetMask()->GetLine(line)->SetShowInMask(line == demo.lines.front());
    }
    t.SetDefault(demo.isDefault);
    if (!t.Save(error)) return Fail(error);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Aufruf: vistrel-demo-config VERZEICHNIS INDEXSERVER-ADRESSE\n";
    return 2;
  }
  try {
    return WriteDemoConfiguration(argv[1], argv[2]) ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "Fehler: " << e.what() << "\n";
    return 1;
  }
}
