/*
 * Adds namespace handling to pugixml, which keeps qualified names as plain strings. Is and
 * Attribute split a name at its colon and have ResolvePrefix search the element and its ancestors
 * for the declaration. Nothing is cached, so each lookup costs more with depth and attribute
 * count, the sizes ExceedsBounds limits.
 */
#include "ix/xml_names.h"

#include <cstring>

namespace ix::xml {

namespace {

constexpr std::string_view kXsdNamespaces[] = {
    "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/2000/10/XMLSchema", "http://www.w3.org/1999/XMLSchema"};
constexpr std::string_view kXsiNamespaces[] = {"http://www.w3.org/2001/XMLSchema-instance",
                                               "http://www.w3.org/2000/10/XMLSchema-instance",
                                               "http://www.w3.org/1999/XMLSchema-instance"};

}  // namespace

bool IsXsdNamespace(std::string_view ns) {
  for (auto known : kXsdNamespaces)
    if (ns == known) return true;
  return false;
}

bool IsXsiNamespace(std::string_view ns) {
  for (auto known : kXsiNamespaces)
    if (ns == known) return true;
  return false;
}

std::string_view LocalName(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::string_view PrefixOf(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon);
}

// The nearest declaration wins, since the search goes from the node outwards. An undeclared prefix
// gives "", the same as no namespace.
std::string ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    for (pugi::xml_attribute a : n.attributes()) {
      const char* name = a.name();
      if (std::strncmp(name, "xmlns", 5) != 0) continue;
      // Five matching characters make name[5] readable, at worst as the terminator. For "xmlns:s",
      // name + 6 is "s".
      if (prefix.empty() ? name[5] == '\0' : (name[5] == ':' && prefix == name + 6)) return a.value();
    }
  }
  return {};
}

std::string NamespaceOf(pugi::xml_node element) { return ResolvePrefix(element, PrefixOf(element.name())); }

bool Is(pugi::xml_node element, std::string_view ns, std::string_view local) {
  return element.type() == pugi::node_element && LocalName(element.name()) == local && NamespaceOf(element) == ns;
}

pugi::xml_attribute Attribute(pugi::xml_node element, std::string_view ns, std::string_view local) {
  for (pugi::xml_attribute a : element.attributes()) {
    const std::string_view name = a.name();
    if (LocalName(name) != local) continue;
    const std::string_view prefix = PrefixOf(name);
    // A declaration such as xmlns:type has the local name "type" and would otherwise match a
    // lookup with an empty namespace.
    if (prefix == "xmlns") continue;
    // Unprefixed attributes are in no namespace.
    if (prefix.empty() ? ns.empty() : ResolvePrefix(element, prefix) == ns) return a;
  }
  return {};
}

// Walks the tree in document order without recursion, so deep nesting cannot exhaust the call
// stack. The count reaches the caller only on success; otherwise it stays 0.
std::string ExceedsBounds(const pugi::xml_document& doc, int maxDepth, std::size_t maxElements,
                          std::size_t maxAttributes, std::size_t* elements) {
  int depth = 0;
  std::size_t count = 0;
  if (elements) *elements = 0;
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.type() == pugi::node_element) {
      if (++count > maxElements) return "enthält zu viele Elemente";
      std::size_t attributes = 0;
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (++attributes > maxAttributes) return "enthält ein Element mit zu vielen Attributen";
    }
    if (n.first_child()) {
      n = n.first_child();
      // The root element is at depth 0, and text nodes count as a level too.
      if (++depth > maxDepth) return "ist zu tief verschachtelt";
      continue;
    }
    // From a leaf, climbs to the nearest ancestor with a next sibling, undoing one depth step per
    // level; reaching the document ends the walk.
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == doc) n = {};
    }
    if (n) n = n.next_sibling();
  }
  if (elements) *elements = count;
  return {};
}

// Joins direct text and CDATA pieces in order, so "12" followed by a CDATA "3" gives "123"; text
// inside child elements is left out.
std::string Text(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node c : element.children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  return text;
}

}  // namespace ix::xml
