#pragma once
// A Windows-style INI file held line by line, so that changing one value keeps every other line as it was.
#include <string>
#include <string_view>
#include <vector>

namespace config {

class IniFile {
 public:
  // Takes the file's bytes: UTF-8 (a byte-order mark is dropped), UTF-16 with its byte-order mark, or the
  // Windows-1252 text that older versions of the program wrote.
  void Parse(std::string_view bytes);

  // The value of `key` in `section`, names compared ignoring the case of A-Z, blanks around the value and
  // one pair of enclosing quotes removed. False when the section or the key is absent.
  bool Get(std::string_view section, std::string_view key, std::string& value) const;

  // Sets the first such key of the first such section; adds the key (and the section) when absent.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file as UTF-8, lines ending in CR LF.
  std::string Text() const;

 private:
  // Index of the section's header line, or lines_.size() when absent.
  size_t FindSection(std::string_view section) const;
  // The section's last line (its header when it has no entries).
  size_t SectionEnd(size_t header) const;
  std::vector<std::string> lines_;
};

}  // namespace config
