/*
 * Keeps a search template as a live XML document: the objects hold node handles into doc_, so a
 * setter changes the document at once, while the disk changes only in Save, Rename and Delete. The
 * constructor finds the known elements and adds a missing mask or default mark, so the other
 * methods can rely on both. Elements it does not know stay in the document and are written back.
 * TMask and TMaskLine are usable only as long as the TClassification that owns the document.
 */
#include "config/classification.h"

#include <filesystem>
#include <system_error>

#include "config/template_file.h"
#include "platform/files.h"
#include "platform/text.h"

namespace config {

namespace {

constexpr const char* kMask = "mask";
constexpr const char* kIndex = "index";
constexpr const char* kDefaultProfile = "DefaultProfile";
constexpr const char* kPrograms = "Programs";
constexpr const char* kMaskChildren[] = {"KB", "DocDate", "DocDateTo", "ArcDate", "ArcDateTo"};

bool WholeInteger(const std::string& text, int& value) { return platform::ParseInt32(text, value); }

// The file name without its folder and without its last extension.
std::string BaseNameOf(const std::string& path) {
  // Only the last extension goes, because the dots before it separate the levels of the template
  // tree: "A.B.xml" gives "A.B".
  std::string name = path.substr(platform::FolderOf(path).size());
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

// --- TMaskLine ---

int TMaskLine::GetIndex() const {
  int value = 0;
  return WholeInteger(xml::AttributeText(element_, "name"), value) ? value : -1;
}
// Changes the attribute only. TMask assigned the slot when it was built, so GetLine still finds
// this line under its former number.
void TMaskLine::SetIndex(int value) { xml::SetAttribute(element_, "name", std::to_string(value)); }

bool TMaskLine::GetShowInMask() const {
  return platform::EqualsIgnoreAsciiCase(xml::AttributeText(element_, "ShowInMask"), "yes");
}
void TMaskLine::SetShowInMask(bool value) { xml::SetAttribute(element_, "ShowInMask", value ? "yes" : "no"); }

std::string TMaskLine::GetValue() const { return xml::AttributeText(element_, "value"); }
void TMaskLine::SetValue(const std::string& value) { xml::SetAttribute(element_, "value", value); }

// --- TMask ---

TMask::TMask(pugi::xml_node maskElement) : element_(maskElement) {
  // Must stay in the order of kMaskChildren, since the same index i picks the name from one array
  // and the handle from the other.
  pugi::xml_node* const childReferences[] = {&kb_, &docDate_, &docDateTo_, &arcDate_, &arcDateTo_};
  for (pugi::xml_node node : element_.children()) {
    for (size_t i = 0; i < std::size(kMaskChildren); ++i)
      if (xml::NameIs(node, kMaskChildren[i])) *childReferences[i] = node;
    if (xml::NameIs(node, kIndex)) {
      int number = 0;
      // A later element with the same number takes the slot; the earlier one stays in the file unused.
      if (WholeInteger(xml::AttributeText(node, "name"), number) && number >= 0 && number < kLineCount)
        lines_[static_cast<size_t>(number)] = std::make_unique<TMaskLine>(node);
    }
  }
  // Missing children are appended to the document in memory; they reach the file with the next
  // save.
  for (size_t i = 0; i < std::size(kMaskChildren); ++i)
    if (!*childReferences[i]) *childReferences[i] = xml::AppendElement(element_, kMaskChildren[i]);
}

int TMask::GetMaskId() const {
  int value = 0;
  return WholeInteger(xml::AttributeText(element_, "value"), value) ? value : 0;
}
void TMask::SetMaskId(int value) { xml::SetAttribute(element_, "value", std::to_string(value)); }

TMaskLine* TMask::GetLine(int number) const {
  if (number < 0 || number >= kLineCount) return nullptr;
  return lines_[static_cast<size_t>(number)].get();
}

// A number out of range or already in use is ignored, so an existing line keeps its value.
void TMask::AddLine(int number) {
  if (number < 0 || number >= kLineCount || lines_[static_cast<size_t>(number)]) return;
  pugi::xml_node element = xml::AppendElement(element_, kIndex);
  xml::SetAttribute(element, "name", std::to_string(number));
  lines_[static_cast<size_t>(number)] = std::make_unique<TMaskLine>(element);
}

void TMask::RemoveLine(int number) {
  if (number < 0 || number >= kLineCount || !lines_[static_cast<size_t>(number)]) return;
  // The element is removed first, because its handle is stored in the line that the reset
  // destroys. Pointers obtained from GetLine for this number are invalid afterwards.
  element_.remove_child(lines_[static_cast<size_t>(number)]->Element());
  lines_[static_cast<size_t>(number)].reset();
}

// --- TClassification ---

TClassification::TClassification(std::string filePath) : filePath_(std::move(filePath)) {
  // The file name alone carries the place in the tree: "A.B.C.xml" gives the name "C" under the
  // parent path "A.B"; without a dot in the base name the parent path is empty.
  if (!filePath_.empty()) {
    const std::string base = BaseNameOf(filePath_);
    const size_t dot = base.rfind('.');
    name_ = dot == std::string::npos ? base : base.substr(dot + 1);
    parentPath_ = dot == std::string::npos ? std::string() : base.substr(0, dot);
  }
  fileWasRead_ = !filePath_.empty() && xml::LoadFile(filePath_, doc_, encoding_);
  if (fileWasRead_) {
    for (pugi::xml_node node : doc_.document_element().children()) {
      // The first mask element counts, whereas for the other two a later element replaces an
      // earlier one.
      if (xml::NameIs(node, kMask) && !mask_) mask_ = std::make_unique<TMask>(node);
      if (xml::NameIs(node, kDefaultProfile)) defaultProfile_ = node;
      if (xml::NameIs(node, kPrograms)) programs_ = node;
    }
  } else {
    // Starts over with an empty template, and sets the encoding again so that a failed load has no
    // influence on how the file is written.
    xml::MakeFresh(doc_);
    encoding_ = pugi::encoding_utf8;
  }
  const pugi::xml_node root = doc_.document_element();
  // Also applies to a file that was read but lacks the element. Programs is not completed like
  // this; only SetPrograms adds it.
  if (!mask_) {
    pugi::xml_node mask = xml::AppendElement(root, kMask);
    xml::SetAttribute(mask, "value", "0");
    mask_ = std::make_unique<TMask>(mask);
  }
  if (!defaultProfile_) {
    defaultProfile_ = xml::AppendElement(root, kDefaultProfile);
    xml::WriteText(defaultProfile_, "no");
  }
}

// Unlike ShowInMask, this compares exactly: "Yes" does not count as the default.
bool TClassification::IsDefault() const {
  std::string text;
  return xml::ReadText(defaultProfile_, text) && text == "yes";
}

void TClassification::SetDefault(bool value) {
  try {
    xml::WriteText(defaultProfile_, value ? "yes" : "no");
  } catch (const DocumentError&) {
    // An element that holds more than a text keeps its content; the template keeps its state.
  }
}

std::string TClassification::GetPrograms() const {
  std::string text;
  return xml::ReadText(programs_, text) ? text : std::string();
}

void TClassification::SetPrograms(const std::string& value) {
  if (!programs_ && value.empty()) return;
  if (!programs_) {
    // The new element is checked before it is added, so that a refused value leaves the document as it was.
    pugi::xml_document scratch;
    xml::WriteText(scratch.append_child(kPrograms), value);
    programs_ = xml::AppendElement(doc_.document_element(), kPrograms);
  }
  // For an element just added, the scratch document has already accepted this value, so no empty
  // element is left behind by a refusal.
  xml::WriteText(programs_, value);
}

// Saves the document as it is in memory, so changes not yet saved go into the new file too. The
// path, name and parent path change only after that save succeeded; on every false return the
// object still describes the old file.
bool TClassification::Rename(const std::string& newName, const std::string& parentPath, std::string& errorText) {
  errorText.clear();
  if (filePath_.empty()) {
    errorText = "Es wurde kein Dateipfad angegeben";
    return false;
  }
  if (newName.empty()) {
    errorText = "Der Dokumententyp darf nicht leer sein";
    return false;
  }
  const std::string newPath = TemplateFilePath(platform::FolderOf(filePath_), TemplatePath(parentPath, newName));
  if (platform::FileExists(newPath)) {
    errorText = "Die Datei " + newPath + " existiert bereits";
    return false;
  }
  // The new file is written before the old one goes, so a failure loses nothing; it keeps the old file's
  // permissions, so that a template readable only by its owner stays so.
  std::string reason;
  if (!xml::SaveFile(doc_, encoding_, newPath, false, reason, filePath_)) {
    errorText = reason;
    return false;
  }
  if (platform::FileExists(filePath_)) {
    std::error_code ignored;
    // A failed removal is ignored because the new file is already complete: Rename still succeeds
    // and the old file remains beside it.
    std::filesystem::remove(platform::PathFromUtf8(filePath_), ignored);
  }
  filePath_ = newPath;
  name_ = newName;
  parentPath_ = parentPath;
  return true;
}

// A file that is already gone counts as success. The object keeps its document and path, so a
// later Save writes to that path again.
bool TClassification::Delete(std::string& errorText) {
  errorText.clear();
  if (filePath_.empty() || !platform::FileExists(filePath_)) return true;
  std::string reason;
  if (!platform::RemoveFile(filePath_, reason)) {
    errorText = "Die Datei " + filePath_ + " konnte nicht gelöscht werden\r\n" + reason;
    return false;
  }
  return true;
}

bool TClassification::Save(std::string& errorText) {
  return xml::SaveWithFolders(doc_, encoding_, filePath_, errorText);
}

}  // namespace config
