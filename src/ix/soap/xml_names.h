#pragma once
// Namespace handling on top of pugixml, which keeps prefixes as written: resolving a prefix against the
// xmlns declarations in scope, and the namespaces that SOAP 1.1, Section 5 encoding and WSDL 1.1 use.
#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ix::xml {

inline constexpr std::string_view kSoapEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoapEncNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kXsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr std::string_view kWsdlSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";

// The schema namespaces of the 1999, 2000 and 2001 XML Schema drafts and recommendation.
bool IsXsdNamespace(std::string_view ns);
bool IsXsiNamespace(std::string_view ns);

std::string_view LocalName(std::string_view qualifiedName);
std::string_view PrefixOf(std::string_view qualifiedName);

// The namespace bound to `prefix` at `node` ("" for the default namespace when prefix is empty);
// an unbound prefix gives "".
std::string ResolvePrefix(pugi::xml_node node, std::string_view prefix);

// The namespace of an element's own name.
std::string NamespaceOf(pugi::xml_node element);

// True when `element` has the local name `local` in the namespace `ns`.
bool Is(pugi::xml_node element, std::string_view ns, std::string_view local);

// The namespace declarations in scope at one element, gathered once, for reading many elements below it:
// resolving a prefix looks at the declarations gathered, not at every ancestor again. The document must
// outlive the scope, and an inner scope its outer one.
class Scope {
 public:
  explicit Scope(pugi::xml_node element);           // the element's own declarations and its ancestors'
  Scope(const Scope& outer, pugi::xml_node child);  // a child of outer's element

  // The namespace bound to `prefix` ("" for the default namespace); an unbound prefix gives "".
  std::string_view Resolve(std::string_view prefix) const;

  // True when `child`, an element directly inside this scope's element, has the local name `local` in the
  // namespace `ns` (as xml::Is, with the child's own declarations first).
  bool Is(pugi::xml_node child, std::string_view ns, std::string_view local) const;

 private:
  struct Declaration {
    std::string_view prefix, ns;
  };
  Scope(const Scope* outer, pugi::xml_node element);
  void Declare(pugi::xml_node element);

  const Scope* outer_;
  std::vector<Declaration> declarations_;  // in the order of the attributes, the nearest element's first
};

// The attribute with this local name whose prefix stands for `ns` (for unprefixed attributes pass ns "").
pugi::xml_attribute Attribute(pugi::xml_node element, std::string_view ns, std::string_view local);

// Bounds for a document from outside, checked in one walk before anything else looks at it: nesting depth,
// number of elements and attributes per element. They keep every later walk and every prefix lookup
// (which scans the attributes of an element and its ancestors) short. Empty when the document keeps
// within them; otherwise what exceeds them, as the end of a German sentence ("ist zu tief verschachtelt").
// `elements`, when given, receives the number of elements of a document within the bounds.
std::string ExceedsBounds(const pugi::xml_document& doc, int maxDepth, std::size_t maxElements,
                          std::size_t maxAttributes, std::size_t* elements = nullptr);

// The concatenated character data (text and CDATA) directly inside `element`.
std::string Text(pugi::xml_node element);

}  // namespace ix::xml
