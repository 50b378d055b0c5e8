/*
 * Decides which namespace a prefix stands for and, with that, whether an element or attribute
 * carries a given name. The free functions climb from the node towards the root on each call;
 * Scope gathers the declarations once and links to its outer scope instead. Both look from the
 * innermost element outwards and stop at the first hit, so a nearer declaration hides a farther
 * one. Namespace views point into the document or a constant, so the document must outlive them. A
 * separate walker measures a document against bounds.
 */
#include "ix/soap/xml_names.h"

namespace ix::xml {

namespace {

constexpr std::string_view kXsdNamespaces[] = {
    "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/2000/10/XMLSchema", "http://www.w3.org/1999/XMLSchema"};
constexpr std::string_view kXsiNamespaces[] = {"http://www.w3.org/2001/XMLSchema-instance",
                                               "http://www.w3.org/2000/10/XMLSchema-instance",
                                               "http://www.w3.org/1999/XMLSchema-instance"};

// The XML namespaces standard binds the prefix xml to this name without any declaration, so
// lookups answer it before scanning.
constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";

// The prefix an xmlns attribute declares ("" for the default namespace), or false when it declares none.
bool DeclaredPrefix(std::string_view attributeName, std::string_view& prefix) {
  if (attributeName.substr(0, 5) != "xmlns") return false;
  if (attributeName.size() == 5) {
    prefix = {};
    return true;
  }
  // "xmlns:" without a prefix declares nothing.
  if (attributeName[5] != ':' || attributeName.size() == 6) return false;
  prefix = attributeName.substr(6);
  return true;
}

// The namespace `element` itself declares for `prefix`, if it declares one.
bool OwnDeclaration(pugi::xml_node element, std::string_view prefix, std::string_view& ns) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    std::string_view declared;
    if (DeclaredPrefix(a.name(), declared) && declared == prefix) {
      // An empty value counts too: an inner xmlns set to nothing hides the outer default namespace
      // instead of letting the search go on.
      ns = a.value();
      return true;
    }
  }
  return false;
}

// ResolvePrefix without a copy: the namespace is text of the document.
std::string_view PrefixNamespace(pugi::xml_node node, std::string_view prefix) {
  if (prefix == "xml") return kXmlNs;
  std::string_view ns;
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
    if (OwnDeclaration(n, prefix, ns)) return ns;
  return {};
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
  // Splits at the first colon: xsd:string gives string, a:b:c gives b:c, and a name without a
  // colon comes back whole.
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::string_view PrefixOf(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon);
}

std::string ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
  return std::string(PrefixNamespace(node, prefix));
}

std::string NamespaceOf(pugi::xml_node element) { return ResolvePrefix(element, PrefixOf(element.name())); }

bool Is(pugi::xml_node element, std::string_view ns, std::string_view local) {
  if (element.type() != pugi::node_element) return false;
  const std::string_view name = element.name();
  // The local name is compared first, which spares the climb through the ancestors for elements
  // that cannot match.
  return LocalName(name) == local && PrefixNamespace(element, PrefixOf(name)) == ns;
}

Scope::Scope(pugi::xml_node element) : Scope(nullptr, element) {
  // Ancestors are added after the element itself, nearest first, because Resolve takes the first
  // declaration with the prefix.
  for (pugi::xml_node n = element.parent(); n && n.type() == pugi::node_element; n = n.parent()) Declare(n);
}

Scope::Scope(const Scope& outer, pugi::xml_node element) : Scope(&outer, element) {}

Scope::Scope(const Scope* outer, pugi::xml_node element) : outer_(outer) { Declare(element); }

void Scope::Declare(pugi::xml_node element) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    std::string_view prefix;
    if (DeclaredPrefix(a.name(), prefix)) declarations_.push_back({prefix, a.value()});
  }
}

std::string_view Scope::Resolve(std::string_view prefix) const {
  if (prefix == "xml") return kXmlNs;
  for (const Scope* s = this; s; s = s->outer_)
    for (const Declaration& d : s->declarations_)
      if (d.prefix == prefix) return d.ns;
  return {};
}

bool Scope::Is(pugi::xml_node child, std::string_view ns, std::string_view local) const {
  if (child.type() != pugi::node_element) return false;
  const std::string_view name = child.name();
  if (LocalName(name) != local) return false;
  const std::string_view prefix = PrefixOf(name);
  std::string_view own;
  // This scope covers the parent, so the child's own declaration is asked first and settles the
  // answer even when it is not ns.
  if (prefix != "xml" && OwnDeclaration(child, prefix, own)) return own == ns;
  return Resolve(prefix) == ns;
}

pugi::xml_attribute Attribute(pugi::xml_node element, std::string_view ns, std::string_view local) {
  for (pugi::xml_attribute a : element.attributes()) {
    const std::string_view name = a.name();
    if (LocalName(name) != local) continue;
    const std::string_view prefix = PrefixOf(name);
    // An attribute such as xmlns:type declares the prefix type; its local name must not match
    // here.
    if (prefix == "xmlns") continue;
    // Unprefixed attributes are in no namespace.
    if (prefix.empty() ? ns.empty() : PrefixNamespace(element, prefix) == ns) return a;
  }
  return {};
}

namespace {

// pugixml's own traversal follows the tree inside the library; the walker looks at each node once and stops
// at the first one beyond a bound. Its depth is 0 for the document element and its siblings.
class BoundsWalker final : public pugi::xml_tree_walker {
 public:
  BoundsWalker(int maxDepth, std::size_t maxElements, std::size_t maxAttributes)
      : maxDepth_(maxDepth), maxElements_(maxElements), maxAttributes_(maxAttributes) {}

  bool for_each(pugi::xml_node& node) override {
    // Text nodes count for depth as well: with a bound of 128, an element at depth 128 passes but
    // text inside it, at 129, does not.
    if (depth() > maxDepth_) return Stop("ist zu tief verschachtelt");
    if (node.type() != pugi::node_element) return true;
    if (++elements_ > maxElements_) return Stop("enthält zu viele Elemente");
    std::size_t attributes = 0;
    // The bound itself is still allowed: with 100, the 101st attribute stops the walk.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
      if (++attributes > maxAttributes_) return Stop("enthält ein Element mit zu vielen Attributen");
    return true;
  }

  const char* problem() const { return problem_; }
  std::size_t elements() const { return elements_; }

 private:
  bool Stop(const char* problem) {
    problem_ = problem;
    return false;
  }

  const int maxDepth_;
  const std::size_t maxElements_;
  const std::size_t maxAttributes_;
  std::size_t elements_ = 0;
  const char* problem_ = nullptr;
};

}  // namespace

std::string ExceedsBounds(const pugi::xml_document& doc, int maxDepth, std::size_t maxElements,
                          std::size_t maxAttributes, std::size_t* elements) {
  // A document beyond the bounds leaves the count at 0, not at the number reached so far.
  if (elements) *elements = 0;
  BoundsWalker walker(maxDepth, maxElements, maxAttributes);
  // traverse is not const, so it is called on a copy of the node handle, which still refers to the
  // same tree.
  pugi::xml_node root = doc;
  // Only Stop makes the traversal fail, so problem() is not null here.
  if (!root.traverse(walker)) return walker.problem();
  if (elements) *elements = walker.elements();
  return {};
}

std::string Text(pugi::xml_node element) {
  std::string text;
  // Child elements are passed over: text a, an element holding x, then text c gives ac.
  for (pugi::xml_node c : element.children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  return text;
}

}  // namespace ix::xml
