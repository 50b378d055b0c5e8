#include "ix/soap/soap_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ix/soap/xml_names.h"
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

bool IsTrue(std::string_view v) { return v == "true" || v == "1"; }

// What a namespace stands for to the decoder; worked out once per declaration, not at every attribute.
enum class NsKind : unsigned char { Other, Xsi, SoapEnc };

NsKind KindOf(std::string_view ns) {
  if (ns == xml::kSoapEncNs) return NsKind::SoapEnc;
  if (xml::IsXsiNamespace(ns)) return NsKind::Xsi;
  return NsKind::Other;
}

// What the decoder reads from an element's attributes, every prefix resolved: xsi:type, xsi:nil (xsi:null
// in the 1999 schema), SOAP-ENC:arrayType, SOAP-ENC:root, href and id. The views point into the document.
struct Markup {
  std::string_view typeNs, typeName;
  bool nil = false;
  bool array = false;
  std::string_view arrayType, arrayTypeNs;
  bool independent = false;  // SOAP-ENC:root="0": a multi-reference value, not the response element
  bool hasHref = false;      // the first href attribute, whatever its value
  bool hasId = false;
  std::string_view href;
};

// The Body as the decoder reads it, taken from the document in one walk: its elements and character data
// in a flat list, each element with its attributes already read and every prefix resolved against the
// declarations in scope (kept per prefix, so that each resolves in constant time however the answer nests
// or declares them), and the elements by id, the targets of references. Node 0 is the Body itself.
class BodyTree {
 public:
  static constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);

  struct Node {
    std::string_view name;  // an element's local name, or the characters of a text or CDATA node
    std::uint32_t firstChild = kEnd;
    std::uint32_t nextSibling = kEnd;
    std::uint32_t elementChildren = 0;
    std::uint32_t markup = kEnd;  // into markup_, for an element with any attribute the decoder reads
    bool text = false;
  };

  BodyTree(pugi::xml_node envelope, pugi::xml_node body, std::size_t elements) {
    nodes_.reserve(2 * elements + 1);  // each element and the text it holds; growing costs more than the walk
    Declare(envelope);
    Declare(body);
    nodes_.emplace_back();
    std::vector<Open> open{{0, kEnd}};
    pugi::xml_node n = body.first_child();
    while (n) {
      const pugi::xml_node_type type = n.type();
      if (type == pugi::node_element) {
        Declare(n);
        const std::uint32_t index = Add(open.back(), xml::LocalName(n.name()), false);
        Read(index);
        if (pugi::xml_node child = n.first_child()) {
          open.push_back({index, kEnd});
          n = child;
          continue;
        }
        Undeclare();
      } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
        Add(open.back(), n.value(), true);
      }
      // n and every ancestor whose last child it is are done.
      for (;;) {
        if (pugi::xml_node next = n.next_sibling()) {
          n = next;
          break;
        }
        n = n.parent();
        if (n == body) {
          n = {};
          break;
        }
        open.pop_back();
        Undeclare();
      }
    }
    std::stable_sort(ids_.begin(), ids_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  const Node& operator[](std::uint32_t index) const { return nodes_[index]; }

  const Markup& MarkupOf(std::uint32_t index) const {
    static const Markup none;
    const std::uint32_t at = nodes_[index].markup;
    return at == kEnd ? none : markup_[at];
  }

  // The first element in document order that carries this id, or kEnd.
  std::uint32_t Target(std::string_view id) const {
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id,
                                     [](const auto& entry, std::string_view k) { return entry.first < k; });
    return it == ids_.end() || it->first != id ? kEnd : it->second;
  }

 private:
  // An element being walked and its last child so far.
  struct Open {
    std::uint32_t node, lastChild;
  };

  std::uint32_t Add(Open& parent, std::string_view name, bool text) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    Node& node = nodes_.emplace_back();
    node.name = name;
    node.text = text;
    if (parent.lastChild == kEnd)
      nodes_[parent.node].firstChild = index;
    else
      nodes_[parent.lastChild].nextSibling = index;
    parent.lastChild = index;
    if (!text) ++nodes_[parent.node].elementChildren;
    return index;
  }

  // One namespace declaration in scope; `hidden` is the declaration of the same prefix it hides.
  struct Binding {
    std::string_view prefix, ns;
    NsKind kind;
    std::size_t hidden;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Enters the scope of the namespace declarations on `element`, and keeps its other attributes for Read;
  // Undeclare leaves the innermost scope.
  void Declare(pugi::xml_node element) {
    entered_.push_back(bindings_.size());
    attributes_.clear();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      const char* raw = a.name();
      if (raw[0] != 'x' || std::strncmp(raw, "xmlns", 5) != 0 || (raw[5] != '\0' && raw[5] != ':')) {
        attributes_.emplace_back(raw, a.value());
        continue;
      }
      const std::string_view prefix = raw[5] ? std::string_view(raw + 6) : std::string_view();
      const std::string_view ns = a.value();
      std::size_t& innermost = innermost_.try_emplace(prefix, kNone).first->second;
      bindings_.push_back({prefix, ns, KindOf(ns), innermost});
      innermost = bindings_.size() - 1;
      recent_.clear();
    }
  }
  void Undeclare() {
    const std::size_t outer = entered_.back();
    entered_.pop_back();
    if (bindings_.size() == outer) return;
    for (; bindings_.size() > outer; bindings_.pop_back())
      innermost_[bindings_.back().prefix] = bindings_.back().hidden;
    recent_.clear();
  }

  // The declaration in scope for `prefix`, or nullptr when it is unbound. The few prefixes an answer uses
  // are remembered until the scope changes.
  const Binding* Resolve(std::string_view prefix) {
    for (const auto& [known, binding] : recent_)
      if (known == prefix) return binding;
    const Binding* binding = nullptr;
    if (prefix == "xml") {
      binding = &kXmlBinding;
    } else if (const auto it = innermost_.find(prefix); it != innermost_.end() && it->second != kNone) {
      binding = &bindings_[it->second];
    }
    if (recent_.size() < kRecent) recent_.emplace_back(prefix, binding);
    return binding;
  }
  std::string_view NamespaceOf(std::string_view prefix) {
    const Binding* binding = Resolve(prefix);
    return binding ? binding->ns : std::string_view();
  }
  NsKind KindOfPrefix(std::string_view prefix) {
    const Binding* binding = Resolve(prefix);
    return binding ? binding->kind : NsKind::Other;
  }

  // The markup of the element just declared, from its attributes other than namespace declarations.
  void Read(std::uint32_t index) {
    Markup m;
    bool any = false;
    for (const auto& [raw, value] : attributes_) {
      const char* colon = std::strchr(raw, ':');
      if (!colon) {
        if (std::strcmp(raw, "id") == 0) {
          ids_.emplace_back(value, index);
          m.hasId = any = true;
        } else if (!m.hasHref && std::strcmp(raw, "href") == 0) {
          m.hasHref = any = true;
          m.href = value;
        }
        continue;
      }
      const std::string_view prefix(raw, static_cast<std::size_t>(colon - raw));
      const std::string_view local = colon + 1;
      if (prefix.empty() || prefix == "xmlns") continue;
      if (local == "arrayType" || local == "root") {
        if (KindOfPrefix(prefix) != NsKind::SoapEnc) continue;
        any = true;
        if (local == "root") {
          m.independent = std::string_view(value) == "0";
          continue;
        }
        m.array = true;
        m.arrayType = value;
        const std::string_view typePrefix = xml::PrefixOf(m.arrayType);
        if (!typePrefix.empty()) m.arrayTypeNs = NamespaceOf(typePrefix);
      } else if (local == "type" || local == "nil" || local == "null") {
        if (KindOfPrefix(prefix) != NsKind::Xsi) continue;
        any = true;
        if (local != "type") {
          m.nil = m.nil || IsTrue(value);
          continue;
        }
        const std::string_view type = platform::Trim(value);
        m.typeNs = NamespaceOf(xml::PrefixOf(type));
        m.typeName = xml::LocalName(type);
      }
    }
    if (!any) return;
    nodes_[index].markup = static_cast<std::uint32_t>(markup_.size());
    markup_.push_back(m);
  }

  static constexpr std::size_t kRecent = 8;
  static constexpr Binding kXmlBinding{"xml", "http://www.w3.org/XML/1998/namespace", NsKind::Other, kNone};

  std::vector<Node> nodes_;
  std::vector<Markup> markup_;
  std::vector<std::pair<std::string_view, std::uint32_t>> ids_;      // sorted by id, document order kept
  std::vector<Binding> bindings_;                                    // the declarations in scope, outermost first
  std::unordered_map<std::string_view, std::size_t> innermost_;      // by prefix: its binding in scope, or kNone
  std::vector<std::size_t> entered_;                                 // per element entered: bindings_ before it
  std::vector<std::pair<std::string_view, const Binding*>> recent_;  // prefixes resolved in this scope
  std::vector<std::pair<const char*, const char*>> attributes_;      // of the element declared last: name, value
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
  Decoder(const BodyTree& tree, const SoapReadLimits& limits) : tree_(tree), limits_(limits) {}

  // The value of `accessor` with the members of `shape` (nullptr: all of them).
  WireValue Decode(std::uint32_t accessor, int depth, const WireShape* shape) {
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
    const BodyTree::Node& element = tree_[at.element];
    v.members.reserve(element.elementChildren);
    bool hasMembers = false;
    std::string text;
    for (std::uint32_t c = element.firstChild; c != BodyTree::kEnd; c = tree_[c].nextSibling) {
      const BodyTree::Node& child = tree_[c];
      if (!child.text) {
        hasMembers = true;
        const WireShape* memberShape = nullptr;
        if (Keeps(shape, child.name, memberShape))
          v.members.push_back(Decode(c, depth + 1, memberShape));
        else
          Skip(c, depth + 1);
      } else {
        const std::string_view part = TextPart(child);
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
  void Skip(std::uint32_t accessor, int depth) {
    const Entered at = Enter(accessor, depth);
    if (at.nil) return;
    if (at.referenced) resolving_.push_back(at.element);
    for (std::uint32_t c = tree_[at.element].firstChild; c != BodyTree::kEnd; c = tree_[c].nextSibling) {
      const BodyTree::Node& child = tree_[c];
      if (!child.text)
        Skip(c, depth + 1);
      else
        TextPart(child);
    }
    if (at.referenced) resolving_.pop_back();
  }

 private:
  struct Entered {
    std::string_view name;  // the accessor's local name
    std::uint32_t element;  // the accessor, or the element its reference leads to
    bool referenced = false;
    bool nil = false;
    const Markup* markup = nullptr;  // of `element`; set unless nil
  };

  // The accessor counted and its reference followed; what its value is read from.
  Entered Enter(std::uint32_t accessor, int depth) {
    if (depth > limits_.maxDepth) throw IxError("Die Antwort des Indexservers ist zu tief verschachtelt");
    Count();
    Entered at;
    at.name = tree_[accessor].name;
    Charge(at.name.size());
    at.element = accessor;
    const Markup& own = tree_.MarkupOf(accessor);
    if (own.hasHref) {
      const std::string_view ref = own.href;
      at.element = ref.size() > 1 && ref[0] == '#' ? tree_.Target(ref.substr(1)) : BodyTree::kEnd;
      if (at.element == BodyTree::kEnd)
        throw IxError("Die Antwort des Indexservers verweist auf ein fehlendes Element (" + std::string(ref) + ")");
      if (std::find(resolving_.begin(), resolving_.end(), at.element) != resolving_.end())
        throw IxError("Die Antwort des Indexservers enthält einen Verweis auf sich selbst (" + std::string(ref) + ")");
      at.referenced = true;
    }
    const Markup& markup = at.referenced ? tree_.MarkupOf(at.element) : own;
    if (markup.nil || (at.referenced && own.nil)) {
      at.nil = true;
      return at;
    }
    at.markup = &markup;
    Charge(markup.typeNs.size() + markup.typeName.size() + markup.arrayType.size() + markup.arrayTypeNs.size());
    return at;
  }

  // A text or CDATA node of a value, counted with its bytes.
  std::string_view TextPart(const BodyTree::Node& node) {
    Count();
    Charge(node.name.size());
    return node.name;
  }

  // Every node read counts, also each time a reference leads to it again; so do the bytes copied.
  void Count() {
    if (++values_ > limits_.maxValues) throw IxError("Die Antwort des Indexservers enthält zu viele Werte");
  }
  void Charge(std::size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > limits_.maxBytes) throw IxError("Die Antwort des Indexservers enthält zu viel Text");
  }

  const BodyTree& tree_;
  const SoapReadLimits& limits_;
  std::vector<std::uint32_t> resolving_;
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
  const BodyTree tree(doc.document_element(), soapBody, elements);

  // The response element: by its conventional name, else the first element that is not a multi-reference value.
  const std::string wanted = std::string(operation) + "Response";
  std::uint32_t response = BodyTree::kEnd;
  for (std::uint32_t c = tree[0].firstChild; c != BodyTree::kEnd; c = tree[c].nextSibling) {
    if (tree[c].text) continue;
    if (tree[c].name == wanted) {
      response = c;
      break;
    }
    const Markup& markup = tree.MarkupOf(c);
    if (response == BodyTree::kEnd && !markup.independent && !markup.hasId) response = c;
  }
  if (response == BodyTree::kEnd)
    throw IxError("Die Antwort des Indexservers enthält kein Ergebnis zu " + std::string(operation));

  std::uint32_t result = tree[response].firstChild;
  while (result != BodyTree::kEnd && tree[result].text) result = tree[result].nextSibling;
  if (result == BodyTree::kEnd) return std::nullopt;
  Decoder decoder(tree, limits);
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
