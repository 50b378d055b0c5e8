/*
 * Builds the XML text of a SOAP call from a tree of WireValue parameters. The operation element is
 * written first, with scalars and arrays in place and objects as references; the objects follow it
 * as siblings in the Body, taken from a queue that grows while it is worked off. Namespace
 * prefixes are collected along the way, so the envelope's opening tag is put together last. A
 * request can also be cut in two at one empty scalar, so that later calls only escape and insert a
 * text. Names that are not plain XML names and control characters that XML cannot carry end in an
 * IxError.
 */
#include "ix/soap/soap_writer.h"

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <utility>

#include "ix/soap/xml_names.h"
#include "platform/text.h"

namespace ix {

namespace {

// The flag matters for an object without members, which would otherwise be written as an empty
// scalar.
bool IsObjectValue(const WireValue& v) { return !v.nil && !v.isArray && (v.isObject || !v.members.empty()); }

// Text inside an element or an attribute value. CR is written as a reference so that it survives
// the receiver's line-end normalisation.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  // Owns the converted bytes that `text` is pointed at below, so it has to outlive the second
  // loop.
  std::string repaired;
  for (unsigned char c : text) {
    if (c >= 0x80) {  // make sure the bytes are UTF-8; broken sequences become U+FFFD
      repaired = platform::Utf16ToUtf8(platform::Utf8ToUtf16(text));
      text = repaired;
      break;
    }
  }
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        if (attribute) {
          out += "&quot;";
          continue;
        }
        break;
      case '\r':
        out += "&#13;";
        continue;
      case '\n':
        if (attribute) {
          out += "&#10;";
          continue;
        }
        break;
      case '\t':
        if (attribute) {
          out += "&#9;";
          continue;
        }
        break;
      default:
        // Tab, LF and CR have been handled above. XML 1.0 has no form for the other characters
        // below 0x20, not even a reference, so the text is refused: byte 0x01 is reported as
        // U+0001.
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "%04X", c);
          throw IxError(std::string("Der Text enthält das Steuerzeichen U+") + code +
                        ", das in einer Anfrage an den Indexserver nicht gesendet werden kann");
        }
    }
    out += ch;
  }
}

// Names come from this program or from elements the server sent; anything that is not a plain XML name
// (letters, digits, "_", "-", ".", and any non-ASCII letter) would break the request and is refused.
const std::string& CheckedName(const std::string& name) {
  // The colon is refused as well, so a name cannot bring a prefix of its own; prefixes come from
  // Prefix alone.
  bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9') && name[0] != '-' && name[0] != '.';
  for (unsigned char c : name)
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                c == '.' || c >= 0x80);
  if (!ok) throw IxError("Ungültiger XML-Name in einer Anfrage an den Indexserver: \"" + name + "\"");
  return name;
}

class EnvelopeWriter {
 public:
  // Where the text of `slot` stands in the request that Write gives (npos until it is written).
  explicit EnvelopeWriter(const WireValue* slot = nullptr) : slot_(slot) {}
  std::size_t SlotAt() const { return slotAt_; }

  std::string Write(std::string_view serviceNs, std::string_view operation, const std::vector<WireValue>& params) {
    std::string body;
    const std::string opPrefix = Prefix(std::string(serviceNs));
    body += "<" + opPrefix + ":";
    body += CheckedName(std::string(operation));
    body += " SOAP-ENV:encodingStyle=\"";
    body += xml::kSoapEncNs;
    body += "\">";
    for (const WireValue& p : params) Accessor(body, p, p.name);
    body += "</" + opPrefix + ":";
    body += operation;
    body += ">";
    // Object may queue further objects while it writes, so the loop runs until nothing is left.
    // The entry is copied out because pop_front destroys it.
    while (!pending_.empty()) {
      auto [id, value] = pending_.front();
      pending_.pop_front();
      Object(body, id, *value);
    }

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += "<SOAP-ENV:Envelope";
    for (const auto& [ns, prefix] : declared_) {
      out += " xmlns:" + prefix + "=\"";
      AppendEscaped(out, ns, true);
      out += "\"";
    }
    out += "><SOAP-ENV:Body>";
    // Accessor recorded the offset within `body`; with 300 bytes of envelope before it, offset 40
    // becomes 340.
    if (slotAt_ != std::string::npos) slotAt_ += out.size();
    out += body;
    out += "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return out;
  }

 private:
  // Gives the prefix already declared for `ns`, else declares the next one, starting at ns1.
  // Whatever is added here reaches the envelope only because Write emits the declarations after
  // the body.
  std::string Prefix(const std::string& ns) {
    for (const auto& [known, prefix] : declared_)
      if (known == ns) return prefix;
    const std::string prefix = "ns" + std::to_string(++namespaceCount_);
    declared_.emplace_back(ns, prefix);
    return prefix;
  }

  void TypeAttribute(std::string& out, const WireValue& v) {
    if (v.typeName.empty()) return;
    out += " xsi:type=\"";
    if (!v.typeNs.empty()) out += Prefix(v.typeNs) + ":";
    out += CheckedName(v.typeName);
    out += "\"";
  }

  // Writes one value under `name`. Nil comes first and carries no type. An object leaves only a
  // reference here, the first one href="#id1", and its address is queued, so the caller's values
  // must stay in place until Write returns.
  void Accessor(std::string& out, const WireValue& v, const std::string& name) {
    out += "<" + CheckedName(name);
    if (v.nil) {
      out += " xsi:nil=\"true\"/>";
      return;
    }
    if (IsObjectValue(v)) {
      const std::string id = "id" + std::to_string(++idCount_);
      out += " href=\"#" + id + "\"/>";
      pending_.emplace_back(id, &v);
      return;
    }
    TypeAttribute(out, v);
    if (v.isArray) {
      if (!v.arrayType.empty()) {
        out += " SOAP-ENC:arrayType=\"";
        // A prefix inside arrayType belongs to the document it came from and may mean something
        // else here. It is replaced by this envelope's prefix for the same namespace: "ns7:T[2]"
        // may become "ns1:T[2]".
        std::string_view local = v.arrayType;
        if (!v.arrayTypeNs.empty()) {
          local = xml::LocalName(local);
          out += Prefix(v.arrayTypeNs) + ":";
        }
        AppendEscaped(out, local, true);
        out += "\"";
      }
      out += ">";
      for (const WireValue& item : v.members) Accessor(out, item, item.name.empty() ? std::string("item") : item.name);
    } else {
      out += ">";
      // Compared by address, not by content: the slot has to be the very element of `params` being
      // written, not an equal copy. The offset is taken after the start tag is closed.
      if (&v == slot_) slotAt_ = out.size();
      AppendEscaped(out, v.text, false);
    }
    out += "</" + name + ">";
  }

  // Writes a queued object under the id its reference names. The element is called after its type,
  // or multiRef without one, and root="0" tells the receiver that it is a referenced value and not
  // the call itself. Members that are objects are queued in turn, so nesting in the data does not
  // nest the XML.
  void Object(std::string& out, const std::string& id, const WireValue& v) {
    const std::string element = v.typeName.empty()
                                    ? std::string("multiRef")
                                    : (v.typeNs.empty() ? "" : Prefix(v.typeNs) + ":") + CheckedName(v.typeName);
    out += "<" + element + " id=\"" + id + "\" SOAP-ENC:root=\"0\"";
    TypeAttribute(out, v);
    out += ">";
    for (const WireValue& m : v.members) Accessor(out, m, m.name);
    out += "</" + element + ">";
  }

  // These prefixes appear literally in the strings written above, so they must be declared from
  // the start and keep their spelling.
  std::vector<std::pair<std::string, std::string>> declared_ = {
      {std::string(xml::kSoapEnvNs), "SOAP-ENV"},
      {std::string(xml::kSoapEncNs), "SOAP-ENC"},
      {std::string(xml::kXsdNs), "xsd"},
      {std::string(xml::kXsiNs), "xsi"},
  };
  std::deque<std::pair<std::string, const WireValue*>> pending_;
  int namespaceCount_ = 0;
  int idCount_ = 0;
  const WireValue* slot_;
  std::size_t slotAt_ = std::string::npos;
};

}  // namespace

std::string WriteSoapRequest(std::string_view serviceNs, std::string_view operation,
                             const std::vector<WireValue>& params) {
  return EnvelopeWriter().Write(serviceNs, operation, params);
}

// Escapes exactly as Accessor does for element text, so the result matches a request written with
// this text in the slot. It throws the same IxError for control characters.
std::string SoapRequestTemplate::Fill(std::string_view text) const {
  std::string out;
  out.reserve(head_.size() + text.size() + tail_.size());
  out += head_;
  AppendEscaped(out, text, false);
  out += tail_;
  return out;
}

// The slot is an index into the top-level parameters; one out of range throws std::out_of_range.
// It must be a plain scalar because no other branch of Accessor records an offset, and empty so
// that no old text stays next to the inserted one.
SoapRequestTemplate WriteSoapRequestTemplate(std::string_view serviceNs, std::string_view operation,
                                             const std::vector<WireValue>& params, std::size_t slot) {
  const WireValue& place = params.at(slot);
  if (place.nil || IsObjectValue(place) || place.isArray || !place.text.empty())
    throw std::logic_error("the place of a request template is a scalar without text");
  EnvelopeWriter writer(&place);
  std::string request = writer.Write(serviceNs, operation, params);
  const std::size_t at = writer.SlotAt();
  // The head ends with the slot's start tag and the tail begins with its end tag.
  return SoapRequestTemplate(request.substr(0, at), request.substr(at));
}

}  // namespace ix
