#include "ix/soap_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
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
    Declare(envelope);
    Declare(body);
    pugi::xml_node n = body.first_child();
    while (n) {
      const bool element = n.type() == pugi::node_element;
      if (element) {
        Declare(n);
        Read(n);
        if (n.first_child()) {
          n = n.first_child();
          continue;
        }
      }
      // n and every ancestor whose last child it is are done.
      for (;;) {
        if (n.type() == pugi::node_element) Undeclare();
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
    // Looked up by binary search: one block each instead of a node per entry.
    std::sort(markup_.begin(), markup_.end(),
              [](const auto& a, const auto& b) { return std::less<const void*>()(a.first, b.first); });
    std::stable_sort(ids_.begin(), ids_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  const Markup& Of(pugi::xml_node element) const {
    static const Markup none;
    const void* key = element.internal_object();
    const auto it = std::lower_bound(markup_.begin(), markup_.end(), key, [](const auto& entry, const void* k) {
      return std::less<const void*>()(entry.first, k);
    });
    return it == markup_.end() || it->first != key ? none : it->second;
  }

  // The first element in document order that carries this id.
  pugi::xml_node Target(std::string_view id) const {
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id,
                                     [](const auto& entry, std::string_view k) { return entry.first < k; });
    return it == ids_.end() || it->first != id ? pugi::xml_node() : it->second;
  }

 private:
  // Enters the scope of the namespace declarations on `element`; Undeclare leaves the innermost one.
  void Declare(pugi::xml_node element) {
    std::size_t count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      const char* raw = a.name();
      if (std::strncmp(raw, "xmlns", 5) != 0 || (raw[5] != '\0' && raw[5] != ':')) continue;
      const std::string_view prefix = raw[5] ? std::string_view(raw + 6) : std::string_view();
      scope_[prefix].push_back(a.value());
      declared_.push_back(prefix);
      ++count;
    }
    declaredCounts_.push_back(count);
  }
  void Undeclare() {
    for (std::size_t i = declaredCounts_.back(); i > 0; --i) {
      scope_[declared_.back()].pop_back();
      declared_.pop_back();
    }
    declaredCounts_.pop_back();
  }

  std::string_view Resolve(std::string_view prefix) const {
    if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
    const auto it = scope_.find(prefix);
    return it == scope_.end() || it->second.empty() ? std::string_view() : it->second.back();
  }

  void Read(pugi::xml_node element) {
    Markup m;
    bool any = false;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      const std::string_view name = a.name();
      if (name == "id") {
        ids_.emplace_back(a.value(), element);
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
    if (any) markup_.emplace_back(element.internal_object(), m);
  }

  std::unordered_map<std::string_view, std::vector<std::string_view>> scope_;
  std::vector<std::string_view> declared_;              // the prefixes declared by the elements entered, in order
  std::vector<std::size_t> declaredCounts_;             // how many each entered element declared
  std::vector<std::pair<const void*, Markup>> markup_;  // sorted by element once read
  std::vector<std::pair<std::string_view, pugi::xml_node>> ids_;  // sorted by id, document order kept
};

// The member of `shape` named `name`: kept, and with which shape (nullptr: whole).
bool Keeps(const WireShape* shape, std::string_view name, const WireShape*& memberShape) {
  memberShape = nullptr;
  if (!shape) return true;
  if (shape->items) {
    memberShape = shape->items;
    return true;
  }
  for (const WireShape::Member& m : shape->members)
    if (m.name == name) {
      memberShape = m.shape;
      return true;
    }
  return false;
}

class Decoder {
 public:
  Decoder(const BodyIndex& index, const SoapReadLimits& limits) : index_(index), limits_(limits) {}

  // The value of `accessor` with the members of `shape` (nullptr: all of them).
  WireValue Decode(pugi::xml_node accessor, int depth, const WireShape* shape) {
    const Entered at = Enter(accessor, depth);
    WireValue v;
    v.name = std::string(at.name);
    if (at.nil) {
      v.nil = true;
      return v;
    }
    v.typeNs = at.markup->typeNs;
    v.typeName = at.markup->typeName;
    v.isArray = at.markup->array || (v.typeNs == xml::kSoapEncNs && v.typeName == "Array");
    v.arrayType = at.markup->arrayType;
    v.arrayTypeNs = at.markup->arrayTypeNs;

    if (at.referenced) resolving_.push_back(at.element);
    // Room for the members at once: a value moved on each growth costs more than counting them.
    std::size_t elements = 0;
    for (pugi::xml_node c = at.element.first_child(); c; c = c.next_sibling())
      elements += c.type() == pugi::node_element;
    v.members.reserve(elements);
    bool hasMembers = false;
    std::string text;
    for (pugi::xml_node c : at.element.children()) {
      if (c.type() == pugi::node_element) {
        hasMembers = true;
        const WireShape* memberShape = nullptr;
        if (Keeps(shape, xml::LocalName(c.name()), memberShape))
          v.members.push_back(Decode(c, depth + 1, memberShape));
        else
          Skip(c, depth + 1);
      } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        const std::string_view part = TextPart(c);
        if (!hasMembers) text += part;
      }
    }
    if (at.referenced) resolving_.pop_back();
    if (!hasMembers) v.text = std::move(text);
    v.isObject =
        !v.isArray && (hasMembers || (at.referenced && !xml::IsXsdNamespace(v.typeNs) && v.typeNs != xml::kSoapEncNs));
    return v;
  }

  // Reads `accessor` as Decode does, with the same checks and counts, and keeps nothing.
  void Skip(pugi::xml_node accessor, int depth) {
    const Entered at = Enter(accessor, depth);
    if (at.nil) return;
    if (at.referenced) resolving_.push_back(at.element);
    for (pugi::xml_node c : at.element.children()) {
      if (c.type() == pugi::node_element)
        Skip(c, depth + 1);
      else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
        TextPart(c);
    }
    if (at.referenced) resolving_.pop_back();
  }

 private:
  struct Entered {
    std::string_view name;   // the accessor's local name
    pugi::xml_node element;  // the accessor, or the element its reference leads to
    bool referenced = false;
    bool nil = false;
    const Markup* markup = nullptr;  // of `element`; set unless nil
  };

  // The accessor counted and its reference followed; what its value is read from.
  Entered Enter(pugi::xml_node accessor, int depth) {
    if (depth > limits_.maxDepth) throw IxError("Die Antwort des Indexservers ist zu tief verschachtelt");
    Count();
    Entered at;
    at.name = xml::LocalName(accessor.name());
    Charge(at.name.size());
    at.element = accessor;
    if (pugi::xml_attribute href = accessor.attribute("href")) {
      const std::string_view ref = href.value();
      at.element = ref.size() > 1 && ref[0] == '#' ? index_.Target(ref.substr(1)) : pugi::xml_node();
      if (!at.element)
        throw IxError("Die Antwort des Indexservers verweist auf ein fehlendes Element (" + std::string(ref) + ")");
      if (std::find(resolving_.begin(), resolving_.end(), at.element) != resolving_.end())
        throw IxError("Die Antwort des Indexservers enthält einen Verweis auf sich selbst (" + std::string(ref) + ")");
      at.referenced = true;
    }
    const Markup& markup = index_.Of(at.element);
    if (markup.nil || (at.referenced && index_.Of(accessor).nil)) {
      at.nil = true;
      return at;
    }
    at.markup = &markup;
    Charge(markup.typeNs.size() + markup.typeName.size() + markup.arrayType.size() + markup.arrayTypeNs.size());
    return at;
  }

  // A text or CDATA node of a value, counted with its bytes.
  std::string_view TextPart(pugi::xml_node node) {
    Count();
    const std::string_view part = node.value();
    Charge(part.size());
    return part;
  }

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

std::optional<WireValue> Read(std::string_view body, std::string_view operation, const WireShape* kept,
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
  return decoder.Decode(result, 1, kept);
}

}  // namespace

std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation,
                                          const SoapReadLimits& limits) {
  return Read(body, operation, nullptr, limits);
}

std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation, const WireShape& kept,
                                          const SoapReadLimits& limits) {
  return Read(body, operation, &kept, limits);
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
