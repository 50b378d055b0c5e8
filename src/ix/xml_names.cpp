#include "ix/xml_names.h"

#include <cstring>

namespace ix::xml {

namespace {

constexpr std::string_view kXsdNamespaces[] = {"http://www.w3.org/2001/XMLSchema", "http://www.w3.org/2000/10/XMLSchema",
                                               "http://www.w3.org/1999/XMLSchema"};
constexpr std::string_view kXsiNamespaces[] = {"http://www.w3.org/2001/XMLSchema-instance",
                                               "http://www.w3.org/2000/10/XMLSchema-instance",
                                               "http://www.w3.org/1999/XMLSchema-instance"};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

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

std::string ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    for (pugi::xml_attribute a : n.attributes()) {
      const char* name = a.name();
      if (std::strncmp(name, "xmlns", 5) != 0) continue;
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
    if (prefix == "xmlns") continue;
    // Unprefixed attributes are in no namespace.
    if (prefix.empty() ? ns.empty() : ResolvePrefix(element, prefix) == ns) return a;
  }
  return {};
}

pugi::xml_attribute XsiAttribute(pugi::xml_node element, std::string_view local) {
  for (pugi::xml_attribute a : element.attributes()) {
    const std::string_view name = a.name();
    const std::string_view prefix = PrefixOf(name);
    if (prefix.empty() || prefix == "xmlns" || LocalName(name) != local) continue;
    if (IsXsiNamespace(ResolvePrefix(element, prefix))) return a;
  }
  return {};
}

QName ResolveQName(pugi::xml_node node, std::string_view text) {
  text = Trim(text);
  return QName{ResolvePrefix(node, PrefixOf(text)), std::string(LocalName(text))};
}

std::string Text(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node c : element.children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  return text;
}

}  // namespace ix::xml
