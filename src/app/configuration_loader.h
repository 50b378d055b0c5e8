#pragma once
// Loading a configuration directory as start-up does: the global settings and every template file into
// the template list, with orphaned sub-template files moved to the top level.
#include <memory>
#include <string>
#include <vector>

#include "app/template_list.h"
#include "config/secure.h"
#include "config/settings.h"

namespace app {

// The template names of a directory: each file "*.xml" directly in it except the global settings file
// (in any case of A-Z), without its extension, sorted with CompareTemplateNames. False with a message
// when the directory cannot be read.
bool ListTemplateNames(const std::string& configDir, std::vector<std::string>& names, std::string& error);

// Builds the tree from names in sorted order, so that every parent comes before its sub-templates. A
// dotted name goes under the node whose NodePath equals its prefix exactly, else under the first whose
// NodePath differs from it only in case (CaseFoldKey). Without such a node it becomes a top-level template
// and its file is renamed to the leaf name; the file keeps its name when the rename fails, when it could not
// be read, when the leaf name is the global settings file's, when it is a symbolic link and when it is
// write-protected. `configDir` ends in a path delimiter.
void BuildTemplateTree(const std::string& configDir, const std::vector<std::string>& names, TemplateList& list);

// ListTemplateNames and BuildTemplateTree into an emptied list.
bool LoadTemplateList(const std::string& configDir, TemplateList& list, std::string& error);

struct Configuration {
  std::string ConfigDir;  // ends in a path delimiter
  std::unique_ptr<config::TGlobalSettings> Settings;
  TemplateList Templates;
};

// Creates the directory when it is missing, reads the global settings (nothing is written) and loads
// the template list. False with a German message when the directory cannot be created or read.
bool LoadConfiguration(const std::string& configDir, const config::ScrambleKey& key, Configuration& configuration,
                       std::string& error);

}  // namespace app
