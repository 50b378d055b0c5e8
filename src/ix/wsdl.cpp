/*
 * Turns a WSDL into what a SOAP caller needs: the endpoint address, the SOAPAction and namespace
 * of each operation, and the namespace of the types. ReadWsdl bounds the parsed tree, then goes
 * from service to port to address, and through the port's binding attribute to the binding whose
 * operations fill the two maps. A missing service, port or address throws IxError, while a missing
 * binding just leaves the maps empty. ActionOf and NamespaceOf later answer from those maps.
 */
#include "ix/wsdl.h"

#include <pugixml.hpp>

#include "ix/types.h"
#include "ix/xml_names.h"

namespace ix {

namespace {

using xml::kWsdlNs;
using xml::kWsdlSoapNs;

pugi::xml_node Child(pugi::xml_node parent, std::string_view ns, std::string_view local) {
  for (pugi::xml_node c : parent.children())
    if (xml::Is(c, ns, local)) return c;
  return {};
}

pugi::xml_node NamedChild(pugi::xml_node parent, std::string_view ns, std::string_view local, std::string_view name) {
  for (pugi::xml_node c : parent.children())
    if (xml::Is(c, ns, local) && name == c.attribute("name").value()) return c;
  return {};
}

// Prefers the targetNamespace of the schema declaring ClientInfo and otherwise gives the first
// non-empty one in document order. The result is empty when there is no schema, which makes
// ReadWsdl derive the namespace instead.
std::string SchemaNamespace(pugi::xml_node definitions) {
  std::string first;
  for (pugi::xml_node types : definitions.children()) {
    if (!xml::Is(types, kWsdlNs, "types")) continue;
    for (pugi::xml_node schema : types.children()) {
      if (xml::LocalName(schema.name()) != "schema" || !xml::IsXsdNamespace(xml::NamespaceOf(schema))) continue;
      const std::string target = schema.attribute("targetNamespace").value();
      if (first.empty()) first = target;
      // The schema that declares ClientInfo is the one of the service's types.
      for (pugi::xml_node type : schema.children())
        if (xml::LocalName(type.name()) == "complexType" &&
            std::string_view(type.attribute("name").value()) == "ClientInfo")
          return target;
    }
  }
  return first;
}

}  // namespace

std::string WsdlEndpoint::ActionOf(std::string_view operation) const {
  const auto it = soapActions.find(operation);
  return it == soapActions.end() ? std::string() : it->second;
}

// An operation recorded with an empty namespace is treated like an unknown one: both get
// serviceNs.
std::string WsdlEndpoint::NamespaceOf(std::string_view operation) const {
  const auto it = operationNamespaces.find(operation);
  return it == operationNamespaces.end() || it->second.empty() ? serviceNs : it->second;
}

WsdlEndpoint ReadWsdl(std::string_view document, std::string_view serviceName, std::string_view portName) {
  pugi::xml_document doc;
  // Without parse_doctype a document type declaration is skipped, never read.
  const pugi::xml_parse_result parsed = doc.load_buffer(document.data(), document.size(), pugi::parse_default);
  if (!parsed) throw IxError(std::string("Die WSDL ist kein gültiges XML: ") + parsed.description());
  // Bounds far above what the service's WSDL needs keep the lookups below short.
  const std::string problem = xml::ExceedsBounds(doc, 128, 1'000'000, 100);
  // The problem text is a predicate that completes this sentence. The check comes before the first
  // namespace lookup.
  if (!problem.empty()) throw IxError("Die WSDL " + problem);
  const pugi::xml_node definitions = doc.document_element();
  if (!xml::Is(definitions, kWsdlNs, "definitions")) throw IxError("Das Dokument ist keine WSDL");
  const std::string targetNs = definitions.attribute("targetNamespace").value();

  const pugi::xml_node service = NamedChild(definitions, kWsdlNs, "service", serviceName);
  if (!service) throw IxError("Die WSDL enthält keinen Dienst \"" + std::string(serviceName) + "\"");
  const pugi::xml_node port = NamedChild(service, kWsdlNs, "port", portName);
  if (!port)
    throw IxError("Der Dienst \"" + std::string(serviceName) + "\" der WSDL hat keinen Port \"" +
                  std::string(portName) + "\"");
  // A missing address element gives a null node whose attributes read as "", so the one check
  // below covers both cases.
  const pugi::xml_node address = Child(port, kWsdlSoapNs, "address");
  WsdlEndpoint endpoint;
  endpoint.address = address.attribute("location").value();
  if (endpoint.address.empty())
    throw IxError("Der Port \"" + std::string(portName) + "\" der WSDL hat keine SOAP-Adresse");

  // The attribute is a qualified name: "tns:B" is looked up as "B", and its prefix is not
  // resolved.
  const std::string bindingName(xml::LocalName(port.attribute("binding").value()));
  const pugi::xml_node binding = NamedChild(definitions, kWsdlNs, "binding", bindingName);
  for (pugi::xml_node op : binding.children()) {
    if (!xml::Is(op, kWsdlNs, "operation")) continue;
    const std::string name = op.attribute("name").value();
    if (const pugi::xml_node soapOp = Child(op, kWsdlSoapNs, "operation"))
      endpoint.soapActions[name] = soapOp.attribute("soapAction").value();
    // Child on a null node finds nothing, so an operation without input is skipped here.
    if (const pugi::xml_node body = Child(Child(op, kWsdlNs, "input"), kWsdlSoapNs, "body")) {
      const std::string ns = body.attribute("namespace").value();
      endpoint.operationNamespaces[name] = ns;
      if (endpoint.serviceNs.empty()) endpoint.serviceNs = ns;
    }
  }
  // Must come before the types namespace, whose fallback starts from serviceNs.
  if (endpoint.serviceNs.empty()) endpoint.serviceNs = targetNs;

  endpoint.typesNs = SchemaNamespace(definitions);
  if (endpoint.typesNs.empty()) {
    // No schema: the service's convention puts the types beside the service namespace.
    endpoint.typesNs = endpoint.serviceNs;
    // Replaces the first "/wsdl/" (6 characters) only: "a/wsdl/b" becomes "a/types/b". Without a
    // match the types share serviceNs.
    if (const size_t at = endpoint.typesNs.find("/wsdl/"); at != std::string::npos)
      endpoint.typesNs.replace(at, 6, "/types/");
  }
  return endpoint;
}

}  // namespace ix
