#include "search/logos.h"

#include <exception>

#include "platform/files.h"

namespace search {

void WriteLogoFiles(const std::string& folder) {
  for (const auto& [resource, fileName] :
       {std::pair{"ORVANE", kMakerLogoFileName}, std::pair{"LUMIVO", kBrandLogoFileName}}) {
    try {
      std::string error;
      platform::WriteFileAtomically(folder + fileName, LoadJpegResource(resource), error);
    } catch (const std::exception&) {
      // A missing logo costs a picture on the page, not the page.
    }
  }
}

}  // namespace search
