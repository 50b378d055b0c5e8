#pragma once
// What the settings file and the template files share: how their XML documents are read, looked into,
// changed and written.
#include <pugixml.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace config {

// An element's text cannot be read or written because the element holds more than one text (for example
// other elements). The settings and templates let it reach their callers where the documents' rules say so.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace xml {

// The deepest nesting of elements (the root counts as one) that a configuration file may have.
inline constexpr int kMaxDepth = 128;

// Reads a file into `doc`. No DTD is processed and no entity beyond the five predefined ones is expanded;
// whitespace-only text between elements is dropped; comments, processing instructions and the doctype are
// kept so that they are written back. False (and an empty document) when the file is no regular file, is
// larger than 64 MiB, cannot be read, is not well-formed, has no root element, nests elements deeper than
// kMaxDepth, holds a character that XML 1.0 cannot carry (a control character or "&#0;", as itself or as a
// reference), holds bytes that are no character of the encoding it is read in, or declares another
// encoding than its byte-order mark (xml_encoding.h). `encoding` tells how to write the document back.
bool LoadFile(const std::string& path, pugi::xml_document& doc, pugi::xml_encoding& encoding);

// The document a program builds from nothing: the declaration and an empty root `lv_Vistrel ver="1.0"`.
void MakeFresh(pugi::xml_document& doc);

// True for an element whose name equals `name`, ignoring the case of A-Z.
bool NameIs(pugi::xml_node node, std::string_view name);

// Appends a new element as the last child of `parent`.
pugi::xml_node AppendElement(pugi::xml_node parent, const char* name);

// An element's content, leaving comments and processing instructions aside: no text at all, exactly one
// text (or CDATA) node, or anything else (child elements, several texts).
enum class Content { kEmpty, kSingleText, kOther };
Content ContentOf(pugi::xml_node element);

// The element's text. False when it holds anything but at most one text node.
bool ReadText(pugi::xml_node element, std::string& text);
// As ReadText, but a DocumentError when the text cannot be read.
std::string TextOrThrow(pugi::xml_node element);
// Sets the element's text (an empty value leaves the element empty). A DocumentError, and no change, when
// the element holds anything but at most one text node, or when the value holds a character that XML 1.0
// cannot carry (a control character other than tab, line feed and carriage return; U+FFFE; U+FFFF).
void WriteText(pugi::xml_node element, std::string_view value);

// The attribute's text; "" when it is absent.
std::string AttributeText(pugi::xml_node element, const char* name);
// Sets the attribute, appending it as the element's last attribute when it is absent. A DocumentError, and
// no change, when the value holds a character that XML 1.0 cannot carry (as for WriteText).
void SetAttribute(pugi::xml_node element, const char* name, std::string_view value);

// The whole document as it goes to disk, laid out by WriteIndented (xml_writer.h), in `encoding` (a
// character that a Latin-1 file cannot hold is written as a character reference).
std::string Serialize(const pugi::xml_document& doc, pugi::xml_encoding encoding);

// Writes the document safely (a failure leaves the old file as it was). With `createFolders` the missing
// folders of the path are created first. A file without write permission (read-only) is not replaced. A
// new file takes the permissions of `permissionsFrom` when that names a file (POSIX). False with the
// reason (the system's own message).
bool SaveFile(const pugi::xml_document& doc, pugi::xml_encoding encoding, const std::string& path, bool createFolders,
              std::string& error, const std::string& permissionsFrom = std::string());

// Save of the settings and of a template: an empty path gives "Es wurde kein Dateiname angegeben"; the
// missing folders are created; any failure gives "Fehler beim Speichern von " + path + CR LF + the reason.
// The error text is "" on success.
bool SaveWithFolders(const pugi::xml_document& doc, pugi::xml_encoding encoding, const std::string& path,
                     std::string& errorText);

}  // namespace xml
}  // namespace config
