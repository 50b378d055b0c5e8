/*
 * Parses a SOAP envelope once and keeps two entry points into it, the Body and the Body's first
 * child as the operation. Lookups by name start at a node and follow an href to the
 * multi-reference element, while names and type values have their prefix resolved at the element
 * that carries them. The nodes handed out point into the document this object owns, so they must
 * not be used after it is gone.
 */
#include "wire_view.h"

#include "ix/soap/xml_names.h"

namespace ixtest {

WireView::WireView(const std::string& xml) {
  // Both nodes stay null on unparsable input, so ok() is false; pugixml answers lookups on a null
  // node with empty results.
  if (!doc_.load_string(xml.c_str())) return;
  for (pugi::xml_node c : doc_.document_element().children())
    if (ix::xml::Is(c, ix::xml::kSoapEnvNs, "Body")) body_ = c;
  op_ = body_.first_child();
}

std::string WireView::Resolve(pugi::xml_node at, const std::string& qname) const {
  // Keeps an absent attribute as "" instead of "{}".
  if (qname.empty()) return {};
  return "{" + ix::xml::ResolvePrefix(at, ix::xml::PrefixOf(qname)) + "}" + std::string(ix::xml::LocalName(qname));
}

std::string WireView::QualifiedName(pugi::xml_node element) const { return Resolve(element, element.name()); }

pugi::xml_node WireView::Deref(pugi::xml_node accessor) const {
  const std::string href = accessor.attribute("href").value();
  // Only a local reference is followed: "#id1" is looked up as "id1" among the Body's direct
  // children. Without a match the result is a null node, not the accessor.
  if (href.empty() || href[0] != '#') return accessor;
  for (pugi::xml_node c : body_.children())
    if (href.substr(1) == c.attribute("id").value()) return c;
  return {};
}

pugi::xml_node WireView::Param(const std::string& name) const { return Deref(op_.child(name.c_str())); }

pugi::xml_node WireView::Member(pugi::xml_node object, const std::string& name) const {
  return Deref(object.child(name.c_str()));
}

std::vector<std::string> WireView::ChildNames(pugi::xml_node element) const {
  std::vector<std::string> names;
  // Whitespace and comments between the tags are nodes too and are left out.
  for (pugi::xml_node c : element.children())
    if (c.type() == pugi::node_element) names.push_back(c.name());
  return names;
}

std::string WireView::Attr(pugi::xml_node element, const std::string& ns, const std::string& local) const {
  return ix::xml::Attribute(element, ns, local).value();
}

std::string WireView::Type(pugi::xml_node element) const {
  return Resolve(element, Attr(element, std::string(ix::xml::kXsiNs), "type"));
}

std::string WireView::ArrayType(pugi::xml_node element) const {
  return Resolve(element, Attr(element, std::string(ix::xml::kSoapEncNs), "arrayType"));
}

bool WireView::IsNil(pugi::xml_node element) const {
  return Attr(element, std::string(ix::xml::kXsiNs), "nil") == "true";
}

}  // namespace ixtest
