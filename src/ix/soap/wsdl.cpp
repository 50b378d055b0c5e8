/*
 * Reads the address, SOAP actions and namespaces of one port out of a WSDL document. The
 * constructor parses the text and checks its bounds once; Endpoint then goes by name from service
 * to port to binding, opening an xml::Scope per level inside the one before. It keeps nothing
 * between calls and returns owned strings. A missing service, port or address throws, while a
 * missing binding or schema leaves the maps empty or a namespace to be derived.
 */
#include "ix/soap/wsdl.h"

#include <pugixml.hpp>

#include "ix/types.h"
#include "ix/soap/xml_names.h"

namespace ix {

namespace {

using xml::kWsdlNs;
using xml::kWsdlSoapNs;

// Namespaces are resolved through the scope of the parent, so that reading the many operations of a binding
// never walks up to the root for each element.
pugi::xml_node Child(const xml::Scope& parent, pugi::xml_node node, std::string_view ns, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (parent.Is(c, ns, local)) return c;
  // Callers go on with this null node: pugixml gives it no children and empty attribute values, so
  // a failed lookup ends as an empty string.
  return {};
}

pugi::xml_node NamedChild(const xml::Scope& parent, pugi::xml_node node, std::string_view ns, std::string_view local,
                          std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (parent.Is(c, ns, local) && name == c.attribute("name").value()) return c;
  return {};
}

// With several schemas, the one declaring ClientInfo wins wherever it stands; otherwise the first
// non-empty targetNamespace is taken, and an empty result makes Endpoint derive the namespace.
std::string SchemaNamespace(const xml::Scope& top, pugi::xml_node definitions) {
  std::string_view first;
  for (pugi::xml_node types = definitions.first_child(); types; types = types.next_sibling()) {
    if (!top.Is(types, kWsdlNs, "types")) continue;
    const xml::Scope typesScope(top, types);
    for (pugi::xml_node schema = types.first_child(); schema; schema = schema.next_sibling()) {
      const std::string_view schemaName = schema.name();
      if (xml::LocalName(schemaName) != "schema") continue;
      // The prefix of the schema element may be declared on that element itself, so its own scope
      // is needed to resolve it.
      const xml::Scope schemaScope(typesScope, schema);
      if (!xml::IsXsdNamespace(schemaScope.Resolve(xml::PrefixOf(schemaName)))) continue;
      const std::string_view target = schema.attribute("targetNamespace").value();
      if (first.empty()) first = target;
      // The schema that declares ClientInfo is the one of the service's types.
      for (pugi::xml_node type = schema.first_child(); type; type = type.next_sibling())
        if (xml::LocalName(type.name()) == "complexType" &&
            std::string_view(type.attribute("name").value()) == "ClientInfo")
          return std::string(target);
    }
  }
  return std::string(first);
}

// map[key] = value, without copying the key for a lookup.
void Put(std::map<std::string, std::string, std::less<>>& map, std::string_view key, std::string_view value) {
  const auto at = map.lower_bound(key);
  // lower_bound stops at the key or at the place where it belongs, so the same iterator serves as
  // insertion hint. A repeated operation name overwrites the earlier value.
  if (at != map.end() && at->first == key)
    at->second = value;
  else
    map.emplace_hint(at, key, value);
}

}  // namespace

std::string WsdlEndpoint::ActionOf(std::string_view operation) const {
  const auto it = soapActions.find(operation);
  return it == soapActions.end() ? std::string() : it->second;
}

std::string WsdlEndpoint::NamespaceOf(std::string_view operation) const {
  const auto it = operationNamespaces.find(operation);
  // A soap:body without a namespace is stored as an empty string and falls back like an unknown
  // operation.
  return it == operationNamespaces.end() || it->second.empty() ? serviceNs : it->second;
}

// The text and the document whose names and values point into it: they live and go together.
struct WsdlDocument::Parsed {
  // Declared before doc so that it is destroyed after it.
  std::string text;
  pugi::xml_document doc;
};

WsdlDocument::WsdlDocument(std::string text) : parsed_(std::make_unique<Parsed>()) {
  // The text must reach its final place before parsing: doc keeps pointers into this buffer, and
  // moving a short string would move its characters.
  parsed_->text = std::move(text);
  std::string& buffer = parsed_->text;
  // Without parse_doctype a document type declaration is skipped, never read.
  const pugi::xml_parse_result parsed =
      parsed_->doc.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_default);
  if (!parsed) throw IxError(std::string("Die WSDL ist kein gültiges XML: ") + parsed.description());
  // Bounds far above what the service's WSDL needs keep the lookups below short.
  const std::string problem = xml::ExceedsBounds(parsed_->doc, 128, 1'000'000, 100);
  if (!problem.empty()) throw IxError("Die WSDL " + problem);
}

// Defined here, where Parsed is complete, as unique_ptr needs that to delete it.
WsdlDocument::~WsdlDocument() = default;

WsdlEndpoint ReadWsdl(std::string_view document, std::string_view serviceName, std::string_view portName) {
  return WsdlDocument(std::string(document)).Endpoint(serviceName, portName);
}

WsdlEndpoint WsdlDocument::Endpoint(std::string_view serviceName, std::string_view portName) const {
  const pugi::xml_node definitions = parsed_->doc.document_element();
  if (!xml::Is(definitions, kWsdlNs, "definitions")) throw IxError("Das Dokument ist keine WSDL");
  const xml::Scope top(definitions);
  const std::string targetNs = definitions.attribute("targetNamespace").value();

  const pugi::xml_node service = NamedChild(top, definitions, kWsdlNs, "service", serviceName);
  if (!service) throw IxError("Die WSDL enthält keinen Dienst \"" + std::string(serviceName) + "\"");
  const xml::Scope serviceScope(top, service);
  const pugi::xml_node port = NamedChild(serviceScope, service, kWsdlNs, "port", portName);
  if (!port)
    throw IxError("Der Dienst \"" + std::string(serviceName) + "\" der WSDL hat keinen Port \"" +
                  std::string(portName) + "\"");
  const pugi::xml_node address = Child(xml::Scope(serviceScope, port), port, kWsdlSoapNs, "address");
  WsdlEndpoint endpoint;
  endpoint.address = address.attribute("location").value();
  if (endpoint.address.empty())
    throw IxError("Der Port \"" + std::string(portName) + "\" der WSDL hat keine SOAP-Adresse");

  // The attribute is a qualified name: tns:Foo is looked up as Foo.
  const std::string_view bindingName = xml::LocalName(port.attribute("binding").value());
  const pugi::xml_node binding = NamedChild(top, definitions, kWsdlNs, "binding", bindingName);
  const xml::Scope bindingScope(top, binding);
  for (pugi::xml_node op = binding.first_child(); op; op = op.next_sibling()) {
    if (!bindingScope.Is(op, kWsdlNs, "operation")) continue;
    const xml::Scope opScope(bindingScope, op);
    const std::string_view name = op.attribute("name").value();
    // The SOAP element shares the local name operation with the WSDL element around it; only the
    // namespace tells them apart.
    if (const pugi::xml_node soapOp = Child(opScope, op, kWsdlSoapNs, "operation"))
      Put(endpoint.soapActions, name, soapOp.attribute("soapAction").value());
    const pugi::xml_node input = Child(opScope, op, kWsdlNs, "input");
    if (const pugi::xml_node body = Child(xml::Scope(opScope, input), input, kWsdlSoapNs, "body")) {
      const std::string_view ns = body.attribute("namespace").value();
      Put(endpoint.operationNamespaces, name, ns);
      // The first non-empty body namespace becomes the default. If operation A has none and B has
      // urn:b, serviceNs is urn:b and NamespaceOf gives that for both.
      if (endpoint.serviceNs.empty()) endpoint.serviceNs = ns;
    }
  }
  if (endpoint.serviceNs.empty()) endpoint.serviceNs = targetNs;

  endpoint.typesNs = SchemaNamespace(top, definitions);
  if (endpoint.typesNs.empty()) {
    // No schema: the service's convention puts the types beside the service namespace.
    endpoint.typesNs = endpoint.serviceNs;
    // For example urn:x/wsdl/y becomes urn:x/types/y; only the first occurrence is replaced, and
    // without one both namespaces stay equal.
    if (const size_t at = endpoint.typesNs.find("/wsdl/"); at != std::string::npos)
      endpoint.typesNs.replace(at, 6, "/types/");
  }
  return endpoint;
}

}  // namespace ix
