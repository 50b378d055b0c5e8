#include "app/configuration_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/name_order.h"
#include "platform/files.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr std::string_view kExtension = ".xml";

// Windows matches "*.xml" ignoring case; elsewhere file names are case-sensitive, and a template's file
// must be found again under its name + ".xml".
bool HasTemplateExtension(std::string_view fileName) {
  if (fileName.size() < kExtension.size()) return false;
  const std::string_view ext = fileName.substr(fileName.size() - kExtension.size());
#ifdef _WIN32
  return platform::EqualsIgnoreAsciiCase(ext, kExtension);
#else
  return ext == kExtension;
#endif
}

std::string ReadError(const std::string& configDir, const std::error_code& ec) {
  return "Das Verzeichnis " + configDir + " kann nicht gelesen werden: " + ec.message();
}

}  // namespace

bool ListTemplateNames(const std::string& configDir, std::vector<std::string>& names, std::string& error) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(platform::PathFromUtf8(configDir), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const std::string fileName = platform::PathToUtf8(it->path().filename());
    if (!HasTemplateExtension(fileName) || platform::EqualsIgnoreAsciiCase(fileName, config::kGlobalSettingsFileName))
      continue;
    if (!platform::FileExists(platform::PathToUtf8(it->path()))) continue;
    names.push_back(fileName.substr(0, fileName.size() - kExtension.size()));
  }
  if (ec) {
    names.clear();
    error = ReadError(configDir, ec);
    return false;
  }
  std::sort(names.begin(), names.end(), TemplateNameLess());
  return true;
}

void BuildTemplateTree(const std::string& configDir, const std::vector<std::string>& names, TemplateList& list) {
  TemplateNode* last = nullptr;
  for (const std::string& name : names) {
    auto data = std::make_unique<config::TClassification>(configDir + name + std::string(kExtension));
    TemplateNode* node = nullptr;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
      node = &list.AddTopLevel(name, std::move(data));
    } else {
      const std::string prefix = name.substr(0, dot);
      std::string leaf = name.substr(dot + 1);
      TemplateNode* parent = last;
      while (parent && !platform::EqualsIgnoreAsciiCase(NodePath(parent), prefix)) parent = parent->Parent();
      if (parent) {
        node = &list.AddChild(*parent, std::move(leaf), std::move(data));
      } else {
        // An orphan: its parent's file is missing. It moves to the top level; if that name is taken, it
        // stays top-level for this run and keeps its file. A file that could not be read keeps its name
        // too: moving it would write the empty template over what it holds.
        std::string ignored;
        if (data->FileWasRead()) data->Rename(leaf, "", ignored);
        node = &list.AddTopLevel(std::move(leaf), std::move(data));
      }
    }
    node->ImageIndex = node->Template().IsDefault() ? 0 : -1;
    if (node->Level() == 1) node->Parent()->Expanded = true;
    last = node;
  }
}

bool LoadTemplateList(const std::string& configDir, TemplateList& list, std::string& error) {
  list.Clear();
  std::vector<std::string> names;
  if (!ListTemplateNames(configDir, names, error)) return false;
  BuildTemplateTree(configDir, names, list);
  return true;
}

bool LoadConfiguration(const std::string& configDir, const config::ScrambleKey& key, Configuration& configuration,
                       std::string& error) {
  configuration.ConfigDir = platform::WithTrailingDelimiter(configDir);
  configuration.Settings.reset();
  configuration.Templates.Clear();
  if (!platform::DirectoryExists(configuration.ConfigDir)) {
    std::error_code ec;
    fs::create_directories(platform::PathFromUtf8(configuration.ConfigDir), ec);
    if (ec || !platform::DirectoryExists(configuration.ConfigDir)) {
      error = "Das Verzeichnis " + configuration.ConfigDir + " kann nicht angelegt werden: " +
              (ec ? ec.message() : std::string("kein Verzeichnis"));
      return false;
    }
  }
  configuration.Settings = std::make_unique<config::TGlobalSettings>(
      configuration.ConfigDir + config::kGlobalSettingsFileName, key);
  return LoadTemplateList(configuration.ConfigDir, configuration.Templates, error);
}

}  // namespace app
