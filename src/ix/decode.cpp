/*
 * Turns the wire values of an answer into the program's own structures. The decoders start from
 * Root and fetch members by name; these helpers map a nil value and an absent one alike to a null
 * pointer and accept a null owner, so nested lookups need no checks in between. Missing scalars
 * read as 0, false or "", while text that does not parse throws IxError. The two shape functions
 * list the members their decoders read and must be extended together with them.
 */
#include "ix/decode.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/text.h"

namespace ix {

namespace {

const WireValue* Present(const WireValue* v) { return v && !v->nil ? v : nullptr; }

const WireValue* Member(const WireValue* owner, std::string_view name) {
  return owner ? Present(owner->Member(name)) : nullptr;
}

// The bounds are part of the check, so the casts to int at the callers lose nothing: an Int member
// holding "2147483648" throws instead of wrapping.
std::int64_t ParseInteger(const WireValue& v, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  if (!platform::ParseXsdInteger(v.text, min, max, value))
    throw IxError("Die Antwort des Indexservers enthält in \"" + v.name + "\" keine gültige Zahl: \"" + v.text + "\"");
  return value;
}

int Int(const WireValue* owner, std::string_view name) {
  const WireValue* v = Member(owner, name);
  return v ? static_cast<int>(ParseInteger(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) : 0;
}

std::int64_t Long(const WireValue* owner, std::string_view name) {
  const WireValue* v = Member(owner, name);
  return v ? ParseInteger(*v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()) : 0;
}

bool Bool(const WireValue* owner, std::string_view name) {
  const WireValue* v = Member(owner, name);
  if (!v) return false;
  // Surrounding blanks are trimmed but case counts: " 1 " is true, "TRUE" throws.
  const std::string_view s = platform::Trim(v->text);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  throw IxError("Die Antwort des Indexservers enthält in \"" + v->name + "\" keinen Wahrheitswert: \"" + v->text +
                "\"");
}

std::string String(const WireValue* owner, std::string_view name) {
  const WireValue* v = Member(owner, name);
  return v ? v->text : std::string();
}

// The items of an array member; a nil item is a null pointer.
std::vector<const WireValue*> Items(const WireValue* array) {
  // The pointers lead into the array's own members, so they hold only as long as the answer does.
  // Nil items keep their position; the caller decides whether to skip them or keep an empty entry.
  std::vector<const WireValue*> items;
  if (!array) return items;
  items.reserve(array->members.size());
  for (const WireValue& item : array->members) items.push_back(Present(&item));
  return items;
}

ClientInfo DecodeClientInfo(const WireValue* v) {
  ClientInfo c;
  if (v) c.json = v->json;
  c.changedMembers = Long(v, "changedMembers");
  c.callId = String(v, "callId");
  c.country = String(v, "country");
  c.language = String(v, "language");
  c.ticket = String(v, "ticket");
  c.timeZone = String(v, "timeZone");
  return c;
}

const WireValue* Root(const std::optional<WireValue>& result) { return result ? Present(&*result) : nullptr; }

DocMask MaskOf(const WireValue& v) {
  DocMask mask;
  // A nil line keeps its place: entry i is index line i of the mask.
  for (const WireValue* item : Items(Member(&v, "lines"))) {
    if (item)
      mask.lines.push_back(DocMaskLine{String(item, "name"), String(item, "key")});
    else
      mask.lines.emplace_back();
  }
  return mask;
}

}  // namespace

LoginResult DecodeLoginResult(const std::optional<WireValue>& result) {
  const WireValue* v = Root(result);
  LoginResult r;
  if (const WireValue* c = Member(v, "clientInfo")) r.clientInfo = DecodeClientInfo(c);
  r.ticketLifetime = Int(v, "ticketLifetime");
  return r;
}

EditInfo DecodeEditInfo(const std::optional<WireValue>& result) {
  const WireValue* v = Root(result);
  EditInfo e;
  for (const WireValue* item : Items(Member(v, "maskNames"))) {
    if (!item) continue;
    e.maskNames.push_back(MaskName{Int(item, "id"), String(item, "name")});
  }
  // `document` stays unset without a value here; within it, a nil version is kept as an entry with
  // an empty url.
  if (const WireValue* d = Member(v, "document")) {
    Document doc;
    for (const WireValue* item : Items(Member(d, "docs"))) doc.docs.push_back(DocVersion{String(item, "url")});
    e.document = std::move(doc);
  }
  if (const WireValue* m = Member(v, "mask")) e.mask = MaskOf(*m);
  return e;
}

const WireShape& EditInfoShape() {
  // The shapes are static because they hold pointers to one another and the caller gets a
  // reference. An array's shape names no members, only the shape of its items, and each shape must
  // stand before the one that points to it.
  static const WireShape maskName{{{"id"}, {"name"}}};
  static const WireShape maskNames{{}, &maskName};
  static const WireShape version{{{"url"}}};
  static const WireShape versions{{}, &version};
  static const WireShape document{{{"docs", &versions}}};
  static const WireShape line{{{"name"}, {"key"}}};
  static const WireShape lines{{}, &line};
  static const WireShape mask{{{"lines", &lines}}};
  static const WireShape editInfo{{{"maskNames", &maskNames}, {"document", &document}, {"mask", &mask}}};
  return editInfo;
}

DocMask DecodeDocMask(const std::optional<WireValue>& result) {
  const WireValue* root = Root(result);
  return root ? MaskOf(*root) : DocMask{};
}

FindResult DecodeFindResult(const std::optional<WireValue>& result) {
  const WireValue* v = Root(result);
  FindResult r;
  r.searchId = String(v, "searchId");
  r.moreResults = Bool(v, "moreResults");
  for (const WireValue* item : Items(Member(v, "sords"))) {
    if (!item) {
      // A nil hit still takes a place in the list, so `sords` has as many entries as the answer.
      r.sords.emplace_back();
      continue;
    }
    Sord s;
    s.id = Int(item, "id");
    s.name_ = String(item, "name");
    s.IDateIso = String(item, "IDateIso");
    s.XDateIso = String(item, "XDateIso");
    for (const WireValue* key : Items(Member(item, "objKeys"))) {
      ObjKey k;
      // Positions are kept: data of "a", nil, "b" gives "a", "", "b", and a nil key becomes an
      // ObjKey without data.
      for (const WireValue* d : Items(Member(key, "data"))) k.data.push_back(d ? d->text : std::string());
      s.objKeys.push_back(std::move(k));
    }
    for (const WireValue* acl : Items(Member(item, "aclItems"))) {
      // Unlike keys and hits, a nil entry is dropped; kept, it would read as access, id and type
      // 0.
      if (!acl) continue;
      s.aclItems.push_back(AclItem{Int(acl, "access"), Int(acl, "id"), Int(acl, "type")});
    }
    r.sords.push_back(std::move(s));
  }
  return r;
}

const WireShape& FindResultShape() {
  static const WireShape aclItem{{{"access"}, {"id"}, {"type"}}};
  static const WireShape aclItems{{}, &aclItem};
  static const WireShape objKey{{{"data"}}};
  static const WireShape objKeys{{}, &objKey};
  static const WireShape sord{
      {{"id"}, {"name"}, {"IDateIso"}, {"XDateIso"}, {"objKeys", &objKeys}, {"aclItems", &aclItems}}};
  static const WireShape sords{{}, &sord};
  static const WireShape findResult{{{"searchId"}, {"moreResults"}, {"sords", &sords}}};
  return findResult;
}

std::vector<UserInfo> DecodeUserInfos(const std::optional<WireValue>& result) {
  std::vector<UserInfo> users;
  // The answer itself is the array, so a missing or nil one gives no users. Nil users and nil keys
  // are skipped.
  for (const WireValue* item : Items(Root(result))) {
    if (!item) continue;
    UserInfo u;
    u.id = Int(item, "id");
    for (const WireValue* key : Items(Member(item, "keylist")))
      if (key)
        u.keylist.push_back(
            static_cast<int>(ParseInteger(*key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    users.push_back(std::move(u));
  }
  return users;
}

IXServicePortC DecodeConstants(const std::optional<WireValue>& result) {
  // No empty value stands in for missing constants. What arrives is passed on undecoded, for TElo
  // to pick from by name with Select.
  if (!Root(result)) throw IxError("Der Indexserver hat keine Konstanten geliefert");
  return IXServicePortC{*result};
}

}  // namespace ix
