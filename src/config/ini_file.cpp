#include "config/ini_file.h"

#include "config/legacy_text.h"
#include "platform/text.h"

namespace config {

namespace {

// Blanks and tabs around section names, keys and values do not count (Parse has taken the line end off).
std::string_view Trim(std::string_view s) { return platform::Trim(s, " \t"); }

// The section name of a header line "[name]"; false for any other line.
bool SectionHeader(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return false;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(line.substr(1, close - 1));
  return true;
}

// Key and value of an entry line "key=value"; false for comments and other lines.
bool Entry(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return false;
  const size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(trimmed.substr(0, eq));
  value = Trim(trimmed.substr(eq + 1));
  return true;
}

// Byte-order marks at the start are dropped, also repeated ones: a mark left in the first line would hide
// the section header there until a save writes the line back and the mark becomes the file's own.
std::string DecodeBytes(std::string_view bytes) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  while (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    const bool bigEndian = bytes[0] == '\xFE';
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    size_t marks = 0;
    while (marks < units.size() && units[marks] == u'\xFEFF') ++marks;
    return platform::Utf16ToUtf8(units.substr(marks));
  }
  return Utf8OrWindows1252(bytes);
}

}  // namespace

void IniFile::Parse(std::string_view bytes) {
  lines_.clear();
  const std::string text = DecodeBytes(bytes);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

size_t IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionHeader(lines_[i], name) && platform::EqualsIgnoreAsciiCase(name, section)) return i;
  }
  return lines_.size();
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t last = header;
  for (size_t i = header + 1; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionHeader(lines_[i], name)) break;
    if (!Trim(lines_[i]).empty()) last = i;
  }
  return last;
}

bool IniFile::Get(std::string_view section, std::string_view key, std::string& value) const {
  const size_t header = FindSection(section);
  if (header == lines_.size()) return false;
  for (size_t i = header + 1; i < lines_.size(); ++i) {
    std::string_view name, entryKey, entryValue;
    if (SectionHeader(lines_[i], name)) break;
    if (Entry(lines_[i], entryKey, entryValue) && platform::EqualsIgnoreAsciiCase(entryKey, key)) {
      if (entryValue.size() >= 2 && (entryValue.front() == '"' || entryValue.front() == '\'') &&
          entryValue.back() == entryValue.front())
        entryValue = entryValue.substr(1, entryValue.size() - 2);
      value = std::string(entryValue);
      return true;
    }
  }
  return false;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string line = std::string(key) + "=" + std::string(value);
  const size_t header = FindSection(section);
  if (header == lines_.size()) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(line);
    return;
  }
  for (size_t i = header + 1; i < lines_.size(); ++i) {
    std::string_view name, entryKey, entryValue;
    if (SectionHeader(lines_[i], name)) break;
    if (Entry(lines_[i], entryKey, entryValue) && platform::EqualsIgnoreAsciiCase(entryKey, key)) {
      lines_[i] = line;
      return;
    }
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header) + 1), line);
}

std::string IniFile::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  return text;
}

}  // namespace config
