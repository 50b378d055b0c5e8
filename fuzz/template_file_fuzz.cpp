// A search template file of any content: reading it answers the mask, its lines and the default flag,
// and a save that reports success reads back as the same template.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "config/classification.h"
#include "scratch_folder.h"

namespace {

// Everything the template answers, as one text to compare.
std::string ValuesOf(const config::TClassification& t) {
  std::string v = t.GetName() + '\n' + t.GetParentPath() + '\n' + std::to_string(t.IsDefault()) + '\n' +
                  std::to_string(t.GetMask()->GetMaskId()) + '\n' + t.GetPrograms() + '\n';
  for (int number = 0; number < config::TMask::kLineCount; ++number) {
    if (const config::TMaskLine* line = t.GetMask()->GetLine(number))
      v += std::to_string(number) + ' ' + std::to_string(line->GetIndex()) + ' ' +
           std::to_string(line->GetShowInMask()) + ' ' + line->GetValue() + '\n';
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFolder folder;
  // A sub-template, so that its name and parent path are taken from the file name too.
  const std::string path = folder.Put("Rechnungen.Eingang.xml", data, size);

  std::string before;
  {
    config::TClassification t(path);
    before = ValuesOf(t);
    std::string error;
    if (!t.Save(error)) return 0;
  }
  const config::TClassification reread(path);
  FUZZ_CHECK(reread.FileWasRead(), "the saved template cannot be read again");
  FUZZ_CHECK(ValuesOf(reread) == before, "the saved template reads back with other values");
  return 0;
}
