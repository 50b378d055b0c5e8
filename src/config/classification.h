#pragma once
// A search template ("Suchvorlage"): TClassification over its XML file, TMask with up to 50 TMaskLine slots.
#include <pugixml.hpp>

#include <array>
#include <memory>
#include <string>

#include "config/xml_document.h"

namespace config {

class TMaskLine {
 public:
  explicit TMaskLine(pugi::xml_node indexElement) : element_(indexElement) {}

  int GetIndex() const;  // attribute "name"; -1 when absent or not a whole integer
  void SetIndex(int value);
  bool GetShowInMask() const;
  void SetShowInMask(bool value);
  std::string GetValue() const;
  void SetValue(const std::string& value);

  pugi::xml_node Element() const { return element_; }

  // Key of the archive's index field for this line; in memory only (filled by the search dialog).
  std::string Key;

 private:
  pugi::xml_node element_;
};

class TMask {
 public:
  static constexpr int kLineCount = 50;
  explicit TMask(pugi::xml_node maskElement);

  int GetMaskId() const;
  void SetMaskId(int value);
  TMaskLine* GetLine(int number) const;  // nullptr for an empty slot or a number outside 0..49
  void AddLine(int number);
  void RemoveLine(int number);

 private:
  pugi::xml_node element_;
  std::array<std::unique_ptr<TMaskLine>, kLineCount> lines_;
  pugi::xml_node kb_, docDate_, docDateTo_, arcDate_, arcDateTo_;
};

class TClassification {
 public:
  // Reads the file, or starts from the fresh document when it is missing or unreadable. Writes nothing.
  explicit TClassification(std::string filePath);
  TClassification(const TClassification&) = delete;
  TClassification& operator=(const TClassification&) = delete;

  const std::string& GetName() const { return name_; }
  const std::string& GetParentPath() const { return parentPath_; }
  const std::string& GetFilePath() const { return filePath_; }
  // True when the document was read from the template's file; false when it started from the fresh
  // document (no file, or one that cannot be loaded).
  bool FileWasRead() const { return fileWasRead_; }
  TMask* GetMask() const { return mask_.get(); }
  bool IsDefault() const;
  void SetDefault(bool value);
  // The programs whose windows make the hotkeys search with this template (element "Programs", e.g.
  // "buchhaltung.exe;sap*.exe"); "" when the file has none or it cannot be read. Setting "" on a template
  // without the element changes nothing, so that older files stay as they were; otherwise the element is
  // added as the root's last child. A DocumentError as for WriteText.
  std::string GetPrograms() const;
  void SetPrograms(const std::string& value);
  // Writes the document under the new file name (with the old file's permissions) and removes the old file.
  bool Rename(const std::string& newName, const std::string& parentPath, std::string& errorText);
  bool Delete(std::string& errorText);
  bool Save(std::string& errorText);

 private:
  std::string filePath_, name_, parentPath_;
  pugi::xml_document doc_;
  pugi::xml_encoding encoding_ = pugi::encoding_utf8;  // the file is written back in the encoding it was read in
  bool fileWasRead_ = false;
  pugi::xml_node defaultProfile_;
  pugi::xml_node programs_;  // absent in files of older versions
  std::unique_ptr<TMask> mask_;
};

}  // namespace config
