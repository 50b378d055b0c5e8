// Logo pictures built into the program (everywhere but Windows, where they are resources of the program).
#include <cstddef>
#include <stdexcept>

#include "platform/text.h"
#include "search/logos.h"

namespace search::embedded {
// Defined in the file that the build generates from resources/lumivo.jpg and resources/orvane.jpg.
extern const unsigned char kLumivo[];
extern const std::size_t kLumivoSize;
extern const unsigned char kOrvane[];
extern const std::size_t kOrvaneSize;
}  // namespace search::embedded

namespace search {

std::string LoadJpegResource(const std::string& name) {
  using namespace embedded;
  if (platform::EqualsIgnoreAsciiCase(name, "lumivo"))
    return std::string(reinterpret_cast<const char*>(kLumivo), kLumivoSize);
  if (platform::EqualsIgnoreAsciiCase(name, "orvane"))
    return std::string(reinterpret_cast<const char*>(kOrvane), kOrvaneSize);
  throw std::runtime_error("Die Bildressource " + name + " fehlt");
}

}  // namespace search
