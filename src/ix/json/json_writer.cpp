/*
 * Builds the text of one JSON object in memory with RapidJSON's streaming writer. The constructor
 * opens the object, each chained call appends a key and then its value, and Finish closes the
 * object and copies the text out. The helpers share one Writer and write straight into its buffer,
 * so the order of the calls is the order of the members, and each key must be followed by exactly
 * one value.
 */
#include "ix/json/json_writer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace ix {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along because a string_view need not end in a zero byte.
void Text(Writer& w, std::string_view value) { w.String(value.data(), static_cast<rapidjson::SizeType>(value.size())); }

void Key(Writer& w, std::string_view name) { w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }

void Strings(Writer& w, const std::vector<std::string>& values) {
  w.StartArray();
  for (const std::string& v : values) Text(w, v);
  w.EndArray();
}

void WriteObjKey(Writer& w, const ObjKey& k) {
  w.StartObject();
  Key(w, "data");
  Strings(w, k.data);
  Key(w, "id");
  w.Int(k.id);
  Key(w, "name");
  Text(w, k.name_);
  Key(w, "objId");
  w.Int(k.objId);
  w.EndObject();
}

void WriteFindByIndex(Writer& w, const FindByIndex& f) {
  w.StartObject();
  // The JSON interface spells this member with a small first letter, while the SOAP encoder sends
  // the same field as "IDateIso".
  Key(w, "iDateIso");
  Text(w, f.IDateIso);
  Key(w, "xDateIso");
  Text(w, f.XDateIso);
  Key(w, "delDateIso");
  Text(w, f.delDateIso);
  Key(w, "desc");
  Text(w, f.desc);
  Key(w, "maskId");
  Text(w, f.maskId);
  Key(w, "name");
  Text(w, f.name_);
  Key(w, "objKeys");
  w.StartArray();
  // An empty optional still takes its place in the array: a key followed by an empty one gives
  // [{...},null].
  for (const std::optional<ObjKey>& key : f.objKeys) {
    if (key)
      WriteObjKey(w, *key);
    else
      w.Null();
  }
  w.EndArray();
  Key(w, "ownerId");
  Text(w, f.ownerId);
  w.EndObject();
}

void WriteFindByType(Writer& w, const FindByType& f) {
  w.StartObject();
  Key(w, "typeDocuments");
  w.Bool(f.typeDocuments);
  Key(w, "typeExtensions");
  Strings(w, f.typeExtensions);
  Key(w, "typeIDs");
  w.StartArray();
  for (int id : f.typeIDs) w.Int(id);
  w.EndArray();
  Key(w, "typeNames");
  Strings(w, f.typeNames);
  Key(w, "typeStructures");
  w.Bool(f.typeStructures);
  w.EndObject();
}

// The text goes into the buffer unparsed, so it must be one complete JSON value. The type argument
// only serves the writer's own bookkeeping.
void Raw(Writer& w, const std::string& json) { w.RawValue(json.data(), json.size(), rapidjson::kObjectType); }

// A selector read from SOAP or made by hand: its bset (and an EditInfoZ's sordZ) written from the values.
void WriteSelector(Writer& w, std::string_view name, const Selector& s) {
  // Received JSON wins over everything else: neither the flags nor the members are looked at.
  if (!s.json.empty()) return Raw(w, s.json);
  // Members alone are enough to pass as an object; the isObject flag matters only for a selector
  // without any.
  if (s.nil || s.isArray || (!s.isObject && s.members.empty()))
    throw IxError("Der Selektor für " + std::string(name) + " ist kein Objekt");
  w.StartObject();
  for (const WireValue& m : s.members) {
    if (m.name == "bset" && !m.nil) {
      Key(w, "bset");
      // The value goes out as a JSON string, so a text of 1023 becomes "bset":"1023". Other
      // members than bset and sordZ are left out, and so are nil ones.
      Text(w, m.text);
    } else if (m.name == "sordZ" && !m.nil) {
      Key(w, "sordZ");
      // The nested selector passes the same checks, and an error about it names sordZ.
      WriteSelector(w, "sordZ", m);
    }
  }
  w.EndObject();
}

}  // namespace

// Keeps RapidJSON out of the header. The buffer is declared first because the writer is
// constructed on it.
struct JsonRequestWriter::Impl {
  rapidjson::StringBuffer buffer;
  Writer writer{buffer};
};

JsonRequestWriter::JsonRequestWriter() : impl_(std::make_unique<Impl>()) { impl_->writer.StartObject(); }

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
JsonRequestWriter::~JsonRequestWriter() = default;

JsonRequestWriter& JsonRequestWriter::String(std::string_view name, std::string_view value) {
  Key(impl_->writer, name);
  Text(impl_->writer, value);
  return *this;
}

JsonRequestWriter& JsonRequestWriter::Int(std::string_view name, int value) {
  Key(impl_->writer, name);
  impl_->writer.Int(value);
  return *this;
}

JsonRequestWriter& JsonRequestWriter::StringArray(std::string_view name, const std::vector<std::string>& values) {
  Key(impl_->writer, name);
  Strings(impl_->writer, values);
  return *this;
}

JsonRequestWriter& JsonRequestWriter::Write(std::string_view name, const ClientInfo& c) {
  Writer& w = impl_->writer;
  Key(w, name);
  // Client information with its received JSON goes back unchanged; otherwise the object is built
  // from the five text fields, without changedMembers.
  if (!c.json.empty()) {
    Raw(w, c.json);
    return *this;
  }
  w.StartObject();
  Key(w, "callId");
  Text(w, c.callId);
  Key(w, "country");
  Text(w, c.country);
  Key(w, "language");
  Text(w, c.language);
  Key(w, "ticket");
  Text(w, c.ticket);
  Key(w, "timeZone");
  Text(w, c.timeZone);
  w.EndObject();
  return *this;
}

JsonRequestWriter& JsonRequestWriter::Write(std::string_view name, const FindInfo& f) {
  Writer& w = impl_->writer;
  Key(w, name);
  w.StartObject();
  // Search kinds that FindInfo is not asked for here are sent as explicit nulls, not left out.
  for (const char* unset :
       {"findByFulltext", "findByNotes", "findBySordHist", "findByVersion", "findChildren", "findOptions"}) {
    Key(w, unset);
    w.Null();
  }
  Key(w, "findByIndex");
  if (f.findByIndex)
    WriteFindByIndex(w, *f.findByIndex);
  else
    w.Null();
  Key(w, "findByType");
  if (f.findByType)
    WriteFindByType(w, *f.findByType);
  else
    w.Null();
  w.EndObject();
  return *this;
}

JsonRequestWriter& JsonRequestWriter::Selector(std::string_view name, const ix::Selector& value) {
  Key(impl_->writer, name);
  // The key is already in the buffer when WriteSelector throws, so a request cannot be continued
  // after that IxError.
  WriteSelector(impl_->writer, name, value);
  return *this;
}

std::string JsonRequestWriter::Finish() {
  // Closes the object the constructor opened, so this is called once, after the last member.
  impl_->writer.EndObject();
  return std::string(impl_->buffer.GetString(), impl_->buffer.GetSize());
}

}  // namespace ix
