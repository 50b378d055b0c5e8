#include "ix/soap_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "ix/xml_names.h"

namespace ix {

namespace {

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

void Load(pugi::xml_document& doc, std::string_view body) {
  const pugi::xml_parse_result parsed = doc.load_buffer(body.data(), body.size(), kParseFlags, pugi::encoding_auto);
  if (!parsed)
    throw IxError(std::string("Die Antwort des Index-Servers ist kein gültiges XML: ") + parsed.description() +
                  " (Position " + std::to_string(parsed.offset) + ")");
  // A SOAP message carries no document type declaration; none is ever read.
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_doctype)
      throw IxError("Die Antwort des Index-Servers enthält eine Dokumenttyp-Deklaration und wird nicht gelesen");
}

// Checks the depth of the whole document without recursion, so that deep nesting cannot exhaust the stack.
void CheckDepth(const pugi::xml_document& doc, int maxDepth) {
  int depth = 0;
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.first_child()) {
      n = n.first_child();
      if (++depth > maxDepth) throw IxError("Die Antwort des Index-Servers ist zu tief verschachtelt");
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == doc) return;
    }
    if (n) n = n.next_sibling();
  }
}

pugi::xml_node Body(const pugi::xml_document& doc) {
  const pugi::xml_node envelope = doc.document_element();
  if (!xml::Is(envelope, xml::kSoapEnvNs, "Envelope"))
    throw IxError("Die Antwort des Index-Servers ist keine SOAP-Nachricht");
  for (pugi::xml_node c : envelope.children())
    if (xml::Is(c, xml::kSoapEnvNs, "Body")) return c;
  throw IxError("Die Antwort des Index-Servers enthält keinen SOAP-Body");
}

pugi::xml_node FirstElement(pugi::xml_node parent) {
  for (pugi::xml_node c : parent.children())
    if (c.type() == pugi::node_element) return c;
  return {};
}

pugi::xml_node FindFault(pugi::xml_node body) {
  for (pugi::xml_node c : body.children())
    if (xml::Is(c, xml::kSoapEnvNs, "Fault")) return c;
  return {};
}

std::string FaultMessage(pugi::xml_node fault) {
  std::string text, code;
  for (pugi::xml_node c : fault.children()) {
    const std::string_view local = xml::LocalName(c.name());
    if (local == "faultstring") text = xml::Text(c);
    if (local == "faultcode") code = xml::Text(c);
  }
  if (!text.empty()) return text;
  return "Der Index-Server meldet einen Fehler ohne Text" + (code.empty() ? std::string() : " (" + code + ")");
}

bool IsTrue(pugi::xml_attribute a) {
  const std::string_view v = a.value();
  return v == "true" || v == "1";
}

bool IsIndependent(pugi::xml_node element) {
  const pugi::xml_attribute root = xml::Attribute(element, xml::kSoapEncNs, "root");
  return root && std::string_view(root.value()) == "0";
}

class Decoder {
 public:
  Decoder(pugi::xml_node body, const SoapReadLimits& limits) : limits_(limits) {
    // Every element with an id anywhere in the Body can be the target of a reference. The same walk finds
    // out whether the Body declares namespaces of its own; when it does not, a prefix means the same
    // everywhere in it and its resolution can be remembered.
    pugi::xml_node n = body.first_child();
    while (n && n != body) {
      if (n.type() == pugi::node_element) {
        for (pugi::xml_attribute a : n.attributes()) {
          const std::string_view name = a.name();
          if (name == "id") ids_.emplace(a.value(), n);
          if (name.substr(0, 5) == "xmlns") uniformScope_ = false;
        }
      }
      if (n.first_child()) {
        n = n.first_child();
        continue;
      }
      while (n != body && !n.next_sibling()) n = n.parent();
      if (n != body) n = n.next_sibling();
    }
  }

  WireValue Decode(pugi::xml_node accessor, int depth) {
    if (depth > limits_.maxDepth) throw IxError("Die Antwort des Index-Servers ist zu tief verschachtelt");
    if (++values_ > limits_.maxValues) throw IxError("Die Antwort des Index-Servers enthält zu viele Werte");

    WireValue v;
    v.name = std::string(xml::LocalName(accessor.name()));
    pugi::xml_node element = accessor;
    bool referenced = false;
    if (pugi::xml_attribute href = accessor.attribute("href")) {
      const std::string_view ref = href.value();
      const auto target = ref.size() > 1 && ref[0] == '#' ? ids_.find(ref.substr(1)) : ids_.end();
      if (target == ids_.end())
        throw IxError("Die Antwort des Index-Servers verweist auf ein fehlendes Element (" + std::string(ref) + ")");
      element = target->second;
      if (std::find(resolving_.begin(), resolving_.end(), element) != resolving_.end())
        throw IxError("Die Antwort des Index-Servers enthält einen Verweis auf sich selbst (" + std::string(ref) + ")");
      referenced = true;
    }
    // One pass over the attributes: xsi:nil (xsi:null in the 1999 schema), xsi:type, SOAP-ENC:arrayType.
    for (pugi::xml_attribute a : element.attributes()) {
      const std::string_view name = a.name();
      const std::string_view prefix = xml::PrefixOf(name);
      const std::string_view local = xml::LocalName(name);
      if (prefix.empty() || prefix == "xmlns" || (local != "nil" && local != "null" && local != "type" && local != "arrayType"))
        continue;
      const std::string& ns = Namespace(element, prefix);
      if (local == "arrayType") {
        if (ns != xml::kSoapEncNs) continue;
        v.isArray = true;
        v.arrayType = a.value();
        const std::string_view typePrefix = xml::PrefixOf(v.arrayType);
        if (!typePrefix.empty()) v.arrayTypeNs = Namespace(element, typePrefix);
      } else if (xml::IsXsiNamespace(ns)) {
        if (local == "type") {
          std::string_view value = a.value();
          while (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.front() == '\n')) value.remove_prefix(1);
          while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n')) value.remove_suffix(1);
          v.typeNs = Namespace(element, xml::PrefixOf(value));
          v.typeName = std::string(xml::LocalName(value));
        } else if (IsTrue(a)) {
          v.nil = true;
        }
      }
    }
    if (v.nil || (referenced && IsTrue(xml::XsiAttribute(accessor, "nil")))) {
      WireValue nil;
      nil.name = std::move(v.name);
      nil.nil = true;
      return nil;
    }
    if (v.typeNs == xml::kSoapEncNs && v.typeName == "Array") v.isArray = true;

    if (referenced) resolving_.push_back(element);
    bool hasMembers = false;
    for (pugi::xml_node c : element.children()) {
      if (c.type() != pugi::node_element) continue;
      hasMembers = true;
      v.members.push_back(Decode(c, depth + 1));
    }
    if (referenced) resolving_.pop_back();
    if (!hasMembers) v.text = xml::Text(element);
    v.isObject = !v.isArray && (hasMembers || (referenced && !xml::IsXsdNamespace(v.typeNs) && v.typeNs != xml::kSoapEncNs));
    return v;
  }

 private:
  // The namespace of `prefix` at `at`. The reference is good until the next call.
  const std::string& Namespace(pugi::xml_node at, std::string_view prefix) {
    if (!uniformScope_) return scratch_ = xml::ResolvePrefix(at, prefix);
    auto it = prefixes_.find(prefix);
    if (it == prefixes_.end()) it = prefixes_.emplace(std::string(prefix), xml::ResolvePrefix(at, prefix)).first;
    return it->second;
  }

  const SoapReadLimits& limits_;
  std::unordered_map<std::string_view, pugi::xml_node> ids_;
  bool uniformScope_ = true;
  std::map<std::string, std::string, std::less<>> prefixes_;
  std::string scratch_;
  std::vector<pugi::xml_node> resolving_;
  std::size_t values_ = 0;
};

}  // namespace

std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation,
                                          const SoapReadLimits& limits) {
  pugi::xml_document doc;
  Load(doc, body);
  CheckDepth(doc, limits.maxDepth);
  const pugi::xml_node soapBody = Body(doc);
  if (const pugi::xml_node fault = FindFault(soapBody)) throw IxError(FaultMessage(fault));

  // The response element: by its conventional name, else the first element that is not a multi-reference value.
  const std::string wanted = std::string(operation) + "Response";
  pugi::xml_node response;
  for (pugi::xml_node c : soapBody.children()) {
    if (c.type() != pugi::node_element) continue;
    if (xml::LocalName(c.name()) == wanted) {
      response = c;
      break;
    }
    if (!response && !IsIndependent(c) && !c.attribute("id")) response = c;
  }
  if (!response) throw IxError("Die Antwort des Index-Servers enthält kein Ergebnis zu " + std::string(operation));

  const pugi::xml_node result = FirstElement(response);
  if (!result) return std::nullopt;
  Decoder decoder(soapBody, limits);
  return decoder.Decode(result, 1);
}

bool ReadSoapFault(std::string_view body, std::string& message) {
  try {
    pugi::xml_document doc;
    Load(doc, body);
    CheckDepth(doc, SoapReadLimits{}.maxDepth);
    if (const pugi::xml_node fault = FindFault(Body(doc))) {
      message = FaultMessage(fault);
      return true;
    }
  } catch (const IxError&) {
  }
  return false;
}

}  // namespace ix
