/*
 * Builds the dotted path and the file name of a template and detects a clash with the global
 * settings file.
 */
#include "config/template_file.h"

#include "config/settings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace config {

std::string TemplatePath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "." + name;
}

std::string TemplateFilePath(const std::string& configDir, const std::string& dottedPath) {
  return platform::WithTrailingDelimiter(configDir) + dottedPath + std::string(kTemplateFileExtension);
}

bool IsSettingsFilePath(const std::string& dottedPath) {
  // The extension is added before comparing, so "LUMIVOGLOBAL" matches the settings file name.
  return platform::EqualsIgnoreAsciiCase(dottedPath + std::string(kTemplateFileExtension), kGlobalSettingsFileName);
}

}  // namespace config
