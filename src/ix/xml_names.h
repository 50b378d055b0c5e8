#pragma once
// Namespace handling on top of pugixml, which keeps prefixes as written: resolving a prefix against the
// xmlns declarations in scope, and the namespaces that SOAP 1.1, Section 5 encoding and WSDL 1.1 use.
#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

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
