#include "app/configuration_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "app/name_order.h"
#include "config/template_file.h"
#include "platform/files.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Windows matches "*.xml" ignoring case; elsewhere file names are case-sensitive, and a template's file
// must be found again under its name + ".xml".
bool HasTemplateExtension(std::string_view fileName) {
  constexpr std::string_view kExtension = config::kTemplateFileExtension;
  if (fileName.size() < kExtension.size()) return false;
  const std::string_view ext = fileName.substr(fileName.size() - kExtension.size());
#ifdef _WIN32
  return platform::EqualsIgnoreAsciiCase(ext, kExtension);
#else
  return ext == kExtension;
#endif
}

}  // namespace

bool ListTemplateNames(const std::string& configDir, std::vector<std::string>& names, std::string& error) {
  names.clear();
  // One reading of the folder says which entries are files: no look at each file of its own.
  std::vector<platform::DirectoryEntry> entries;
  std::string reason;
  if (!platform::ListDirectory(configDir, entries, reason)) {
    error = "Das Verzeichnis " + configDir + " kann nicht gelesen werden: " + reason;
    return false;
  }
  for (const platform::DirectoryEntry& entry : entries) {
    const std::string& fileName = entry.name;
    if (entry.isDirectory || !HasTemplateExtension(fileName) ||
        platform::EqualsIgnoreAsciiCase(fileName, config::kGlobalSettingsFileName))
      continue;
    names.push_back(fileName.substr(0, fileName.size() - config::kTemplateFileExtension.size()));
  }
  std::sort(names.begin(), names.end(), TemplateNameLess());
  return true;
}

namespace {

// The dotted path that the template's file is named by.
std::string PathOf(const config::TClassification& t) { return config::TemplatePath(t.GetParentPath(), t.GetName()); }

// The nodes added so far, found by their NodePath.
class NodesByPath {
 public:
  void Add(TemplateNode* node) {
    const std::string path = NodePath(node);
    // Of two nodes with the same path, the one whose file that path names is the parent its
    // sub-templates' file names mean (the other one is an orphan that kept its file).
    auto [it, added] = exact_.emplace(path, node);
    if (!added && PathOf(it->second->Template()) != path && PathOf(node->Template()) == path) it->second = node;
    folded_.emplace(CaseFoldKey(path), node);
  }

  // The node whose path is exactly `path`; else the first whose path differs from it only in case.
  TemplateNode* Find(const std::string& path) const {
    if (const auto it = exact_.find(path); it != exact_.end()) return it->second;
    const auto it = folded_.find(CaseFoldKey(path));
    return it == folded_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, TemplateNode*> exact_;
  std::map<std::u32string, TemplateNode*> folded_;
};

// An orphan's file moves only when the move can lose and expose nothing: the file was read (else the
// empty template would be written over what it holds), the new name is not the global settings file's,
// the file is no link (the copy would make a file elsewhere readable here), and it is not write-protected
// (the copy would be writable).
bool MayMoveOrphan(const config::TClassification& t, const std::string& leaf) {
  const std::string& path = t.GetFilePath();
  return t.FileWasRead() && !config::IsSettingsFilePath(leaf) && platform::IsRegularFileNotLink(path) &&
         !platform::IsWriteProtected(path);
}

}  // namespace

void BuildTemplateTree(const std::string& configDir, const std::vector<std::string>& names, TemplateList& list) {
  NodesByPath nodes;
  for (const std::string& name : names) {
    auto data = std::make_unique<config::TClassification>(config::TemplateFilePath(configDir, name));
    TemplateNode* node = nullptr;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
      node = &list.AddTopLevel(name, std::move(data));
    } else {
      std::string leaf = name.substr(dot + 1);
      if (TemplateNode* parent = nodes.Find(name.substr(0, dot))) {
        node = &list.AddChild(*parent, std::move(leaf), std::move(data));
      } else {
        // An orphan: its parent's file is missing. It moves to the top level; if that name is taken or the
        // move is not safe, it stays top-level for this run and keeps its file.
        std::string ignored;
        if (MayMoveOrphan(*data, leaf)) data->Rename(leaf, "", ignored);
        node = &list.AddTopLevel(std::move(leaf), std::move(data));
      }
    }
    node->ImageIndex = node->Template().IsDefault() ? 0 : -1;
    if (node->Level() == 1) node->Parent()->Expanded = true;
    nodes.Add(node);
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
      error = "Das Verzeichnis " + configuration.ConfigDir +
              " kann nicht angelegt werden: " + (ec ? ec.message() : std::string("kein Verzeichnis"));
      return false;
    }
  }
  configuration.Settings =
      std::make_unique<config::TGlobalSettings>(configuration.ConfigDir + config::kGlobalSettingsFileName, key);
  return LoadTemplateList(configuration.ConfigDir, configuration.Templates, error);
}

}  // namespace app
