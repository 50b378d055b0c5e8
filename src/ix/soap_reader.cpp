#include "ix/soap_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "ix/xml_names.h"
#include "platform/text.h"

namespace ix {

namespace {

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

void Load(pugi::xml_document& doc, std::string_view body) {
  const pugi::xml_parse_result parsed = doc.load_buffer(body.data(), body.size(), kParseFlags, pugi::encoding_auto);
  if (!parsed)
    throw IxError(std::string("Die Antwort des Indexservers ist kein gültiges XML: ") + parsed.description() +
                  " (Position " + std::to_string(parsed.offset) + ")");
  // A SOAP message carries no document type declaration; none is ever read.
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_doctype)
      throw IxError("Die Antwort des Indexservers enthält eine Dokumenttyp-Deklaration und wird nicht gelesen");
}

// Checks the answer's shape before anything walks it (see xml::ExceedsBounds); gives its number of elements.
std::size_t CheckShape(const pugi::xml_document& doc, const SoapReadLimits& limits) {
  std::size_t elements = 0;
  const std::string problem =
      xml::ExceedsBounds(doc, limits.maxDepth, limits.maxElements, limits.maxAttributes, &elements);
  if (!problem.empty()) throw IxError("Die Antwort des Indexservers " + problem);
  return elements;
}

pugi::xml_node Body(const pugi::xml_document& doc) {
  const pugi::xml_node envelope = doc.document_element();
  if (!xml::Is(envelope, xml::kSoapEnvNs, "Envelope"))
    throw IxError("Die Antwort des Indexservers ist keine SOAP-Nachricht");
  for (pugi::xml_node c : envelope.children())
    if (xml::Is(c, xml::kSoapEnvNs, "Body")) return c;
  throw IxError("Die Antwort des Indexservers enthält keinen SOAP-Body");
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
  return "Der Indexserver meldet einen Fehler ohne Text" + (code.empty() ? std::string() : " (" + code + ")");
}

bool IsTrue(pugi::xml_attribute a) {
  const std::string_view v = a.value();
  return v == "true" || v == "1";
}

// What the decoder reads from an element's attributes, every prefix resolved: xsi:type, xsi:nil (xsi:null
// in the 1999 schema), SOAP-ENC:arrayType and SOAP-ENC:root. The views point into the document.
struct Markup {
  std::string_view typeNs, typeName;
  bool nil = false;
  bool array = false;
  std::string_view arrayType, arrayTypeNs;
  bool independent = false;  // SOAP-ENC:root="0": a multi-reference value, not the response element
};

// The Body read once in document order with the namespace declarations in scope kept per prefix, so that
// each prefix resolves in constant time however the answer nests or declares them; and every element
// with an id, the targets of references.
class BodyIndex {
 public:
  BodyIndex(pugi::xml_node envelope, pugi::xml_node body, std::size_t elements) {
    markup_.reserve(elements);  // growing step by step would cost more than the whole walk
    ids_.reserve(elements / 4);
    Declare(envelope, true);
    Declare(body, true);
    pugi::xml_node n = body.first_child();
    while (n) {
      const bool element = n.type() == pugi::node_element;
      if (element) {
        Declare(n, true);
        Read(n);
        if (n.first_child()) {
          n = n.first_child();
          continue;
        }
      }
      // n and every ancestor whose last child it is are done.
      for (;;) {
        if (n.type() == pugi::node_element) Declare(n, false);
        if (pugi::xml_node next = n.next_sibling()) {
          n = next;
          break;
        }
        n = n.parent();
        if (n == body) {
          n = {};
          break;
        }
      }
    }
  }

  const Markup& Of(pugi::xml_node element) const {
    static const Markup none;
    const auto it = markup_.find(element.internal_object());
    return it == markup_.end() ? none : it->second;
  }

  pugi::xml_node Target(std::string_view id) const {
    const auto it = ids_.find(id);
    return it == ids_.end() ? pugi::xml_node() : it->second;
  }

 private:
  // Enters or leaves the scope of the namespace declarations on `element`.
  void Declare(pugi::xml_node element, bool enter) {
    for (pugi::xml_attribute a : element.attributes()) {
      const std::string_view name = a.name();
      if (name != "xmlns" && name.substr(0, 6) != "xmlns:") continue;
      std::vector<std::string_view>& bound = scope_[name.size() > 5 ? name.substr(6) : std::string_view()];
      if (enter)
        bound.push_back(a.value());
      else
        bound.pop_back();
    }
  }

  std::string_view Resolve(std::string_view prefix) const {
    if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
    const auto it = scope_.find(prefix);
    return it == scope_.end() || it->second.empty() ? std::string_view() : it->second.back();
  }

  void Read(pugi::xml_node element) {
    Markup m;
    bool any = false;
    for (pugi::xml_attribute a : element.attributes()) {
      const std::string_view name = a.name();
      if (name == "id") {
        ids_.emplace(a.value(), element);
        continue;
      }
      const std::string_view prefix = xml::PrefixOf(name);
      const std::string_view local = xml::LocalName(name);
      if (prefix.empty() || prefix == "xmlns") continue;
      if (local == "arrayType" || local == "root") {
        if (Resolve(prefix) != xml::kSoapEncNs) continue;
        any = true;
        if (local == "root") {
          m.independent = std::string_view(a.value()) == "0";
          continue;
        }
        m.array = true;
        m.arrayType = a.value();
        const std::string_view typePrefix = xml::PrefixOf(m.arrayType);
        if (!typePrefix.empty()) m.arrayTypeNs = Resolve(typePrefix);
      } else if (local == "type" || local == "nil" || local == "null") {
        if (!xml::IsXsiNamespace(Resolve(prefix))) continue;
        any = true;
        if (local != "type") {
          m.nil = m.nil || IsTrue(a);
          continue;
        }
        const std::string_view value = platform::Trim(a.value());
        m.typeNs = Resolve(xml::PrefixOf(value));
        m.typeName = xml::LocalName(value);
      }
    }
    if (any) markup_.emplace(element.internal_object(), m);
  }

  std::unordered_map<std::string_view, std::vector<std::string_view>> scope_;
  std::unordered_map<const void*, Markup> markup_;
  std::unordered_map<std::string_view, pugi::xml_node> ids_;
};

class Decoder {
 public:
  Decoder(const BodyIndex& index, const SoapReadLimits& limits) : index_(index), limits_(limits) {}

  WireValue Decode(pugi::xml_node accessor, int depth) {
    if (depth > limits_.maxDepth) throw IxError("Die Antwort des Indexservers ist zu tief verschachtelt");
    Count();

    WireValue v;
    v.name = std::string(xml::LocalName(accessor.name()));
    Charge(v.name.size());
    pugi::xml_node element = accessor;
    bool referenced = false;
    if (pugi::xml_attribute href = accessor.attribute("href")) {
      const std::string_view ref = href.value();
      element = ref.size() > 1 && ref[0] == '#' ? index_.Target(ref.substr(1)) : pugi::xml_node();
      if (!element)
        throw IxError("Die Antwort des Indexservers verweist auf ein fehlendes Element (" + std::string(ref) + ")");
      if (std::find(resolving_.begin(), resolving_.end(), element) != resolving_.end())
        throw IxError("Die Antwort des Indexservers enthält einen Verweis auf sich selbst (" + std::string(ref) + ")");
      referenced = true;
    }
    const Markup& markup = index_.Of(element);
    if (markup.nil || (referenced && index_.Of(accessor).nil)) {
      v.nil = true;
      return v;
    }
    v.typeNs = markup.typeNs;
    v.typeName = markup.typeName;
    v.isArray = markup.array || (v.typeNs == xml::kSoapEncNs && v.typeName == "Array");
    v.arrayType = markup.arrayType;
    v.arrayTypeNs = markup.arrayTypeNs;
    Charge(v.typeNs.size() + v.typeName.size() + v.arrayType.size() + v.arrayTypeNs.size());

    if (referenced) resolving_.push_back(element);
    bool hasMembers = false;
    std::string text;
    for (pugi::xml_node c : element.children()) {
      if (c.type() == pugi::node_element) {
        hasMembers = true;
        v.members.push_back(Decode(c, depth + 1));
      } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        Count();
        const std::string_view part = c.value();
        Charge(part.size());
        text += part;
      }
    }
    if (referenced) resolving_.pop_back();
    if (!hasMembers) v.text = std::move(text);
    v.isObject =
        !v.isArray && (hasMembers || (referenced && !xml::IsXsdNamespace(v.typeNs) && v.typeNs != xml::kSoapEncNs));
    return v;
  }

 private:
  // Every node read counts, also each time a reference leads to it again; so do the bytes copied.
  void Count() {
    if (++values_ > limits_.maxValues) throw IxError("Die Antwort des Indexservers enthält zu viele Werte");
  }
  void Charge(std::size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > limits_.maxBytes) throw IxError("Die Antwort des Indexservers enthält zu viel Text");
  }

  const BodyIndex& index_;
  const SoapReadLimits& limits_;
  std::vector<pugi::xml_node> resolving_;
  std::size_t values_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace

std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation,
                                          const SoapReadLimits& limits) {
  pugi::xml_document doc;
  Load(doc, body);
  const std::size_t elements = CheckShape(doc, limits);
  const pugi::xml_node soapBody = Body(doc);
  if (const pugi::xml_node fault = FindFault(soapBody)) throw IxError(FaultMessage(fault));
  const BodyIndex index(doc.document_element(), soapBody, elements);

  // The response element: by its conventional name, else the first element that is not a multi-reference value.
  const std::string wanted = std::string(operation) + "Response";
  pugi::xml_node response;
  for (pugi::xml_node c : soapBody.children()) {
    if (c.type() != pugi::node_element) continue;
    if (xml::LocalName(c.name()) == wanted) {
      response = c;
      break;
    }
    if (!response && !index.Of(c).independent && !c.attribute("id")) response = c;
  }
  if (!response) throw IxError("Die Antwort des Indexservers enthält kein Ergebnis zu " + std::string(operation));

  const pugi::xml_node result = FirstElement(response);
  if (!result) return std::nullopt;
  Decoder decoder(index, limits);
  return decoder.Decode(result, 1);
}

bool ReadSoapFault(std::string_view body, std::string& message) {
  try {
    pugi::xml_document doc;
    Load(doc, body);
    CheckShape(doc, SoapReadLimits{});
    if (const pugi::xml_node fault = FindFault(Body(doc))) {
      message = FaultMessage(fault);
      return true;
    }
  } catch (const IxError&) {
  }
  return false;
}

}  // namespace ix
