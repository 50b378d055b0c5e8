// A settings file of any content: reading it answers every value (a password getter may refuse with
// DocumentError), and a save that reports success reads back as the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "config/settings.h"
#include "scratch_folder.h"

namespace {

// Every value the settings answer, as one text to compare.
std::string ValuesOf(const config::TGlobalSettings& s) {
  auto guarded = [](auto getter) {
    try {
      return getter();
    } catch (const config::DocumentError&) {
      return std::string("<refused>");
    }
  };
  std::string v;
  v += s.GetIXUser() + '\n';
  v += guarded([&] { return s.GetIXPasswort(); }) + '\n';
  v += s.GetIXWSDLLocation() + '\n';
  v += guarded([&] { return s.GetAdminPasswort(); }) + '\n';
  v += std::to_string(s.GetMaxFindDoc()) + '\n';
  v += s.GetHotKeyValue() + '\n';
  v += std::to_string(static_cast<int>(s.GetHotKeyValueWild())) + '\n';
  v += std::to_string(s.GetHotKeyActive()) + std::to_string(s.GetHotKeySMMT()) +
       std::to_string(s.GetHotKeyActiveWild()) + std::to_string(s.GetHotKeySetWild()) + '\n';
  v += s.GetHotKeyWildcard() + '\n';
  v += std::to_string(s.GetRestoreClipboard());
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFolder folder;
  const std::string path = folder.Put(config::kGlobalSettingsFileName, data, size);

  std::string before;
  {
    config::TGlobalSettings settings(path);
    before = ValuesOf(settings);
    std::string error;
    if (!settings.Save(error)) return 0;
  }
  const config::TGlobalSettings reread(path);
  FUZZ_CHECK(ValuesOf(reread) == before, "the saved settings read back with other values");
  return 0;
}
