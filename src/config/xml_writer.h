#pragma once
// How a configuration document is laid out on disk.
#include <pugixml.hpp>

#include <string>

namespace config::xml {

// The document as UTF-8 text: each element on a line of its own (a text stays on its element's line),
// indented by two spaces per nesting level, lines ending in CR LF. The indentation stops growing after
// kMaxIndentLevels, so that no line's indentation outgrows a fixed width however deep a document is.
//
// Every text comes back as it was when the file is read again: in element text "&", "<" and ">" are
// escaped, a line feed is written as CR LF (read back as a line feed), a carriage return as "&#13;", and
// the first character of a text made only of blanks and line breaks as a reference;
// in attribute values "&", "<", "\"", tab, line feed and carriage return are escaped. The declaration,
// comments, processing instructions and the doctype are written as they are held.
inline constexpr int kMaxIndentLevels = 8;
std::string WriteIndented(const pugi::xml_document& doc);

}  // namespace config::xml
