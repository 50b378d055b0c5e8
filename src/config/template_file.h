#pragma once
// Where a search template is kept: the file "<dotted path>.xml" in the configuration folder. The dotted
// path is the names from the template's top-level template down to it, joined by ".".
#include <string>
#include <string_view>

namespace config {

inline constexpr std::string_view kTemplateFileExtension = ".xml";

// `name` under the template with `parentPath`; `name` alone at the top level (`parentPath` "").
std::string TemplatePath(const std::string& parentPath, const std::string& name);

// The file of the template with `dottedPath` in `configDir` (with or without its trailing delimiter).
std::string TemplateFilePath(const std::string& configDir, const std::string& dottedPath);

// A template with `dottedPath` would share the settings file: a top-level template named like it in any
// letter case.
bool IsSettingsFilePath(const std::string& dottedPath);

}  // namespace config
