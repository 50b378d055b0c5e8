// A pointer file of any content: the configuration directory and the scrambling key are read without
// failing, and saving a new directory keeps it readable whatever else the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "config/config_path.h"
#include "config/secure.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFolder folder;
  folder.Put(config::kPointerFileName, data, size);

  config::readConfigPath(folder.Dir());
  config::ScrambleKey key;
  std::string error;
  config::readScrambleKey(folder.Dir(), key, error);

  const std::string directory = "/srv/vistrel/Konfiguration";
  FUZZ_CHECK(config::saveConfigPath(folder.Dir(), directory), "the configuration directory cannot be saved");
  FUZZ_CHECK(config::readConfigPath(folder.Dir()) == directory,
             "the saved configuration directory reads back otherwise");
  return 0;
}
