#include "config/xml_document.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "config/config_file.h"
#include "config/xml_encoding.h"
#include "config/xml_text.h"
#include "config/xml_writer.h"
#include "platform/files.h"
#include "platform/text.h"

namespace config::xml {

namespace {

// parse_default without parse_doctype would silently drop a doctype; it is kept as an opaque node instead.
// pugixml never reads a DTD and expands only the predefined entities and character references.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

constexpr const char* kFreshDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<lv_Vistrel ver=\"1.0\">\r\n"
    "</lv_Vistrel>\r\n";

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }
bool IsAside(pugi::xml_node node) { return node.type() == pugi::node_comment || node.type() == pugi::node_pi; }

pugi::xml_node SingleTextNode(pugi::xml_node element) {
  pugi::xml_node text;
  for (pugi::xml_node child : element.children()) {
    if (IsAside(child)) continue;
    if (!IsText(child) || text) return pugi::xml_node();
    text = child;
  }
  return text;
}

std::string ContentError(pugi::xml_node element) {
  return std::string("Das Element ") + element.name() + " enthält mehr als einen einfachen Text";
}

// A value that a file could not hold is refused before it reaches the document.
void CheckWritable(std::string_view value) {
  char32_t c = 0;
  if (!FindNonXmlChar(value, c)) return;
  throw DocumentError(std::string("Der Text enthält ") + (c < 0x20 ? "das Steuerzeichen " : "das Zeichen ") +
                      CodePointName(c) + ", das in einer XML-Datei nicht gespeichert werden kann");
}

// Checks a file parsed with its character references left as they stand: at most kMaxDepth nested
// elements, and no character that XML cannot carry, neither as itself nor as a reference. The walk needs
// no recursion, so no depth of a file can exhaust the stack.
bool IsWithinBounds(const pugi::xml_document& unexpanded) {
  char32_t found = 0;
  auto holdsOnlyXml = [&found](pugi::xml_node node) {
    if (FindNonXmlChar(node.name(), found) || FindNonXmlChar(node.value(), found)) return false;
    if (node.type() == pugi::node_pcdata && FindNonXmlReference(node.value(), found)) return false;
    for (pugi::xml_attribute a : node.attributes())
      if (FindNonXmlChar(a.name(), found) || FindNonXmlChar(a.value(), found) || FindNonXmlReference(a.value(), found))
        return false;
    return true;
  };
  int depth = 0;  // the elements around the node
  pugi::xml_node node = unexpanded.first_child();
  while (node) {
    if (!holdsOnlyXml(node)) return false;
    if (node.type() == pugi::node_element && depth + 1 > kMaxDepth) return false;
    if (node.first_child()) {  // only elements have children below the document
      ++depth;
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node.type() != pugi::node_element) return true;
      --depth;
    }
    node = node.next_sibling();
  }
  return true;
}

void AppendUnit16(std::string& out, char16_t unit, bool bigEndian) {
  const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
  out.push_back(bigEndian ? hi : lo);
  out.push_back(bigEndian ? lo : hi);
}

void AppendUnit32(std::string& out, char32_t unit, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = bigEndian ? 24 - 8 * i : 8 * i;
    out.push_back(static_cast<char>((unit >> shift) & 0xFF));
  }
}

// UTF-8 text in the encoding the document was read in (with a byte-order mark for UTF-16 and UTF-32).
std::string Encode(std::string utf8, pugi::xml_encoding encoding) {
  const bool be = encoding == pugi::encoding_utf16_be || encoding == pugi::encoding_utf32_be;
  std::string out;
  switch (encoding) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be:
    case pugi::encoding_utf16:
      AppendUnit16(out, 0xFEFF, be);
      for (const char16_t unit : platform::Utf8ToUtf16(utf8)) AppendUnit16(out, unit, be);
      return out;
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be:
    case pugi::encoding_utf32:
      AppendUnit32(out, 0xFEFF, be);
      for (const char32_t cp : platform::CodePoints(utf8)) AppendUnit32(out, cp, be);
      return out;
    case pugi::encoding_latin1:
      // A character the file's encoding lacks can only come from a value set in the program, which stands
      // in a text or an attribute: a character reference keeps it.
      for (const char32_t cp : platform::CodePoints(utf8)) {
        if (cp <= 0xFF)
          out.push_back(static_cast<char>(cp));
        else
          out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
      }
      return out;
    default:
      return utf8;
  }
}

// An XML declaration is only allowed as the very first thing in a file (after a byte-order mark). One
// further in is not well-formed, and its encoding would be overlooked when reading yet obeyed after a save.
bool DeclarationOpensTheFile(const pugi::xml_document& doc, std::string_view data) {
  bool hasDeclaration = false;
  for (pugi::xml_node child : doc.children())
    if (child.type() == pugi::node_declaration) hasDeclaration = true;
  if (!hasDeclaration) return true;
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (data.substr(0, kUtf8Mark.size()) == kUtf8Mark) data.remove_prefix(kUtf8Mark.size());
  // UTF-16 and UTF-32 files announce themselves by their first bytes; only 8-bit files are checked here.
  const bool wide = data.size() >= 2 && (data[0] == '\0' || data[1] == '\0' || data.substr(0, 2) == "\xFF\xFE" ||
                                         data.substr(0, 2) == "\xFE\xFF");
  if (wide) return true;
  return data.substr(0, 5) == "<?xml";
}

// The encoding the file's declaration names; "" when there is none.
std::string_view DeclaredEncoding(const pugi::xml_document& doc) {
  for (pugi::xml_node child : doc.children())
    if (child.type() == pugi::node_declaration) return child.attribute("encoding").value();
  return {};
}

}  // namespace

bool LoadFile(const std::string& path, pugi::xml_document& doc, pugi::xml_encoding& encoding) {
  doc.reset();
  // Only a regular file of a sensible size is read: a pipe or a device would block or never end, and a
  // huge file would exhaust the memory. Anything else counts as a file that cannot be loaded.
  std::string data, error;
  if (!ReadConfigFile(path, data, error)) return false;
  const pugi::xml_parse_result result = doc.load_buffer(data.data(), data.size(), kParseOptions, pugi::encoding_auto);
  pugi::xml_document unexpanded;
  if (!result || !doc.document_element() ||
      !unexpanded.load_buffer(data.data(), data.size(), kParseOptions & ~pugi::parse_escapes, pugi::encoding_auto) ||
      !IsWithinBounds(unexpanded)) {
    doc.reset();
    return false;
  }
  if (!DeclarationOpensTheFile(doc, data) || !IsValidIn(data, result.encoding) ||
      !DeclarationAgrees(data, result.encoding, DeclaredEncoding(doc))) {
    doc.reset();
    return false;
  }
  encoding = result.encoding;
  return true;
}

void MakeFresh(pugi::xml_document& doc) { doc.load_string(kFreshDocument, kParseOptions); }

bool NameIs(pugi::xml_node node, std::string_view name) {
  return node.type() == pugi::node_element && platform::EqualsIgnoreAsciiCase(node.name(), name);
}

pugi::xml_node AppendElement(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

Content ContentOf(pugi::xml_node element) {
  bool any = false;
  for (pugi::xml_node child : element.children())
    if (!IsAside(child)) any = true;
  if (!any) return Content::kEmpty;
  return SingleTextNode(element) ? Content::kSingleText : Content::kOther;
}

bool ReadText(pugi::xml_node element, std::string& text) {
  switch (ContentOf(element)) {
    case Content::kEmpty:
      text.clear();
      return true;
    case Content::kSingleText:
      text = SingleTextNode(element).value();
      return true;
    default:
      return false;
  }
}

std::string TextOrThrow(pugi::xml_node element) {
  std::string text;
  if (!ReadText(element, text)) throw DocumentError(ContentError(element));
  return text;
}

void WriteText(pugi::xml_node element, std::string_view value) {
  const Content content = ContentOf(element);
  if (content == Content::kOther) throw DocumentError(ContentError(element));
  CheckWritable(value);
  const std::string text(value);
  pugi::xml_node old = content == Content::kSingleText ? SingleTextNode(element) : pugi::xml_node();
  if (!text.empty()) {
    pugi::xml_node fresh =
        old ? element.insert_child_before(pugi::node_pcdata, old) : element.append_child(pugi::node_pcdata);
    fresh.set_value(text.c_str());
  }
  if (old) element.remove_child(old);
}

std::string AttributeText(pugi::xml_node element, const char* name) { return element.attribute(name).value(); }

void SetAttribute(pugi::xml_node element, const char* name, std::string_view value) {
  CheckWritable(value);
  pugi::xml_attribute attribute = element.attribute(name);
  if (!attribute) attribute = element.append_attribute(name);
  attribute.set_value(std::string(value).c_str());
}

std::string Serialize(const pugi::xml_document& doc, pugi::xml_encoding encoding) {
  return Encode(WriteIndented(doc), encoding);
}

bool SaveFile(const pugi::xml_document& doc, pugi::xml_encoding encoding, const std::string& path, bool createFolders,
              std::string& error, const std::string& permissionsFrom) {
  if (createFolders) {
    std::string folder = platform::FolderOf(path);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == platform::kPathDelimiter)) folder.pop_back();
    if (!folder.empty() && !platform::DirectoryExists(folder)) {
      std::error_code ec;
      std::filesystem::create_directories(platform::PathFromUtf8(folder), ec);
      if (ec) {
        error = ec.message();
        return false;
      }
    }
  }
  return platform::WriteFileAtomically(path, Serialize(doc, encoding), error, permissionsFrom);
}

bool SaveWithFolders(const pugi::xml_document& doc, pugi::xml_encoding encoding, const std::string& path,
                     std::string& errorText) {
  errorText.clear();
  if (path.empty()) {
    errorText = "Es wurde kein Dateiname angegeben";
    return false;
  }
  std::string reason;
  if (!SaveFile(doc, encoding, path, true, reason)) {
    errorText = "Fehler beim Speichern von " + path + "\r\n" + reason;
    return false;
  }
  return true;
}

}  // namespace config::xml
