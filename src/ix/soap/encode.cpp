/*
 * Turns the program's request types into trees of WireValue, from which the SOAP client writes its
 * envelopes. Scalar, Array and Object set the type information of one node, and the Encode
 * overloads nest them into whole parameters. Members stand in the tree in the order they are
 * listed here, so that order is part of the format. The types namespace is the encoder's only
 * state and stays as constructed, so one encoder serves all parameters of a call.
 */
#include "ix/soap/encode.h"

#include "ix/soap/xml_names.h"

namespace ix {

namespace {

// The type is always one of XML Schema's own, so the service's namespace plays no part here.
WireValue Scalar(const std::string& name, const char* xsdType, std::string text) {
  WireValue v;
  v.name = name;
  v.typeNs = std::string(xml::kXsdNs);
  v.typeName = xsdType;
  v.text = std::move(text);
  return v;
}

WireValue Array(const std::string& name, const std::string& typesNs, const std::string& arrayTypeName,
                const std::string& itemNs, const std::string& itemType, std::vector<WireValue> items) {
  WireValue v;
  v.name = name;
  v.typeNs = typesNs;
  v.typeName = arrayTypeName;
  v.isArray = true;
  v.arrayTypeNs = itemNs;
  // The item type carries the count: two strings give "string[2]", an empty list gives
  // "string[0]". The size has to be read before the items are moved away below.
  v.arrayType = itemType + "[" + std::to_string(items.size()) + "]";
  v.members = std::move(items);
  return v;
}

// An item has no type of its own; the array around it names the type for all of them.
WireValue Item(std::string text) {
  WireValue v;
  v.name = "item";
  v.text = std::move(text);
  return v;
}

}  // namespace

WireValue Encoder::String(const std::string& name, const std::string& value) const {
  return Scalar(name, "string", value);
}
WireValue Encoder::Int(const std::string& name, int value) const { return Scalar(name, "int", std::to_string(value)); }
WireValue Encoder::Long(const std::string& name, std::int64_t value) const {
  return Scalar(name, "long", std::to_string(value));
}
WireValue Encoder::Bool(const std::string& name, bool value) const {
  // XML Schema writes booleans as lower-case words.
  return Scalar(name, "boolean", value ? "true" : "false");
}

// A nil value carries only its name, with neither type nor text.
WireValue Encoder::Nil(const std::string& name) const {
  WireValue v;
  v.name = name;
  v.nil = true;
  return v;
}

WireValue Encoder::StringArray(const std::string& name, const std::vector<std::string>& values) const {
  std::vector<WireValue> items;
  items.reserve(values.size());
  for (const auto& s : values) items.push_back(Item(s));
  // Two namespaces meet here: the array type belongs to the service, its item type to XML Schema.
  return Array(name, typesNs_, "ArrayOfstring", std::string(xml::kXsdNs), "string", std::move(items));
}

WireValue Encoder::IntArray(const std::string& name, const std::vector<int>& values) const {
  std::vector<WireValue> items;
  items.reserve(values.size());
  for (int i : values) items.push_back(Item(std::to_string(i)));
  return Array(name, typesNs_, "ArrayOfint", std::string(xml::kXsdNs), "int", std::move(items));
}

WireValue Encoder::Object(const std::string& name, const std::string& typeName, std::vector<WireValue> members) const {
  WireValue v;
  v.name = name;
  v.typeNs = typesNs_;
  v.typeName = typeName;
  // Set explicitly, because an object without members would otherwise look like an empty scalar.
  v.isObject = true;
  v.members = std::move(members);
  return v;
}

WireValue Encoder::Encode(const std::string& name, const ClientInfo& c) const {
  // Unlike the JSON form, the SOAP form also sends changedMembers.
  return Object(name, "ClientInfo",
                {Long("changedMembers", c.changedMembers), String("callId", c.callId), String("country", c.country),
                 String("language", c.language), String("ticket", c.ticket), String("timeZone", c.timeZone)});
}

WireValue Encoder::Encode(const std::string& name, const ObjKey& k) const {
  return Object(name, "ObjKey",
                {Long("changedMembers", k.changedMembers), StringArray("data", k.data), Int("id", k.id),
                 String("name", k.name_), Int("objId", k.objId)});
}

WireValue Encoder::Encode(const std::string& name, const FindByIndex& f) const {
  std::vector<WireValue> keys;
  keys.reserve(f.objKeys.size());
  // A missing key becomes a nil item, so the count and the positions of the others stay right.
  // Unlike plain items, the keys carry their own object type.
  for (const auto& key : f.objKeys) keys.push_back(key ? Encode("item", *key) : Nil("item"));
  return Object(
      name, "FindByIndex",
      {Long("changedMembers", f.changedMembers), String("IDateIso", f.IDateIso), String("XDateIso", f.XDateIso),
       String("delDateIso", f.delDateIso), String("desc", f.desc), String("maskId", f.maskId), String("name", f.name_),
       Array("objKeys", typesNs_, "ArrayOfObjKey", typesNs_, "ObjKey", std::move(keys)), String("ownerId", f.ownerId)});
}

WireValue Encoder::Encode(const std::string& name, const FindByType& f) const {
  return Object(name, "FindByType",
                {Long("changedMembers", f.changedMembers), Bool("typeDocuments", f.typeDocuments),
                 StringArray("typeExtensions", f.typeExtensions), IntArray("typeIDs", f.typeIDs),
                 StringArray("typeNames", f.typeNames), Bool("typeStructures", f.typeStructures)});
}

WireValue Encoder::Encode(const std::string& name, const FindInfo& f) const {
  // The search kinds this program does not use, and those that are not set, are sent as nil
  // members in their place instead of being left out.
  return Object(name, "FindInfo",
                {Long("changedMembers", f.changedMembers), Nil("findByFulltext"),
                 f.findByIndex ? Encode("findByIndex", *f.findByIndex) : Nil("findByIndex"), Nil("findByNotes"),
                 Nil("findBySordHist"), f.findByType ? Encode("findByType", *f.findByType) : Nil("findByType"),
                 Nil("findByVersion"), Nil("findChildren"), Nil("findOptions")});
}

WireValue Encoder::ReceivedLong(const ix::Selector& selector, const std::string& member,
                                const std::string& accessor) const {
  // Looked up by name, so the position in the received selector does not matter. A missing or nil
  // member is written as 0.
  const WireValue* received = selector.Member(member);
  if (!received || received->nil) return Long(member, 0);
  // Only a plain value can be written as a number; an array, an object or anything with members is
  // refused, and the message names both the selector and the member.
  if (received->isArray || received->isObject || !received->members.empty())
    throw IxError("Der Selektor für " + accessor + " enthält in \"" + member + "\" keine Zahl");
  // The received text is copied without a detour through an integer, so the digits go back just as
  // they came.
  return Scalar(member, "long", received->text);
}

WireValue Encoder::Selector(const std::string& name, const ix::Selector& value, const std::string& typeName) const {
  // The same test as the JSON writer's: members alone are enough, and the isObject flag is needed
  // only when there are none.
  if (value.nil || value.isArray || (!value.isObject && value.members.empty()))
    throw IxError("Der Selektor für " + name + " ist kein Objekt");
  // The list is built afresh in the type's order. A selector received as bset, then
  // changedMembers, then some other member goes out as changedMembers and bset.
  std::vector<WireValue> members = {ReceivedLong(value, "changedMembers", name), ReceivedLong(value, "bset", name)};
  if (typeName == "EditInfoZ") {
    const WireValue* sordZ = value.Member("sordZ");
    // The inner call passes "SordZ" as its type, so the recursion ends after one level. Without a
    // received sordZ the member still goes out, as nil.
    members.push_back(sordZ && !sordZ->nil ? Selector("sordZ", *sordZ, "SordZ") : Nil("sordZ"));
  }
  return Object(name, typeName, std::move(members));
}

}  // namespace ix
