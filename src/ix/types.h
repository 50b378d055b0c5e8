#pragma once
// The Index server's data types that this program sends or reads, under the service's own names.
// Members named "name" and "type" on the wire are held as name_ and type_.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ix {

// Any failure of an Index server call: transport, HTTP status, WSDL, SOAP Fault (its fault string), JSON
// exception (its text), decoding.
class IxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call that the port client's deadline cut off or did not start (PortClient::SetDeadline).
class DeadlineExceeded : public IxError {
 public:
  DeadlineExceeded() : IxError("Die Zeit für die Anfragen an den Indexserver ist abgelaufen") {}
};

// A value exactly as the server sent it: used for the constants object, whose selector objects go back to
// the server with the values they came with (see Encoder::Selector; over JSON as their received text).
struct WireValue {
  std::string name;      // accessor element name (member name, or "item" inside arrays)
  std::string typeNs;    // namespace of xsi:type ("" when there was none)
  std::string typeName;  // local name of xsi:type
  bool nil = false;
  bool isArray = false;
  std::string arrayType;    // SOAP-ENC:arrayType as received (arrays only)
  std::string arrayTypeNs;  // namespace that the prefix of arrayType stood for ("" when it had none)
  bool isObject = false;    // received as an object (multi-reference or with member elements); written back as one
  std::string text;         // scalar content
  std::vector<WireValue> members;  // struct members or array items, in received order
  std::string json;                // an object of a JSON answer as received, where the reader keeps it

  bool IsStruct() const { return !isArray && !members.empty(); }
  bool operator==(const WireValue&) const = default;
  const WireValue* Member(std::string_view memberName) const;
};

using Selector = WireValue;

struct ClientInfo {
  std::string json;  // as a JSON answer gave it, sent back so unchanged ("" for one made here or read from SOAP)
  std::int64_t changedMembers = 0;
  std::string callId;
  std::string country;
  std::string language;
  std::string ticket;
  std::string timeZone;

  bool operator==(const ClientInfo&) const = default;
};

struct LoginResult {
  std::optional<ClientInfo> clientInfo;
  int ticketLifetime = 0;
};

struct ObjKey {
  std::int64_t changedMembers = 0;
  std::vector<std::string> data;
  int id = 0;
  std::string name_;
  int objId = 0;

  bool operator==(const ObjKey&) const = default;
};

struct FindByIndex {
  std::int64_t changedMembers = 0;
  std::string IDateIso;
  std::string XDateIso;
  std::string delDateIso;
  std::string desc;
  std::string maskId;
  std::string name_;
  std::vector<std::optional<ObjKey>> objKeys;  // indexed by line number; absent entries go out as nil items
  std::string ownerId;
};

struct FindByType {
  std::int64_t changedMembers = 0;
  bool typeDocuments = false;
  std::vector<std::string> typeExtensions;
  std::vector<int> typeIDs;
  std::vector<std::string> typeNames;
  bool typeStructures = false;
};

// findByFulltext, findByNotes, findBySordHist, findByVersion, findChildren and findOptions are never
// set by this program; they always go out as nil.
struct FindInfo {
  std::int64_t changedMembers = 0;
  std::optional<FindByIndex> findByIndex;
  std::optional<FindByType> findByType;
};

struct AclItem {
  int access = 0;
  int id = 0;
  int type_ = 0;

  bool operator==(const AclItem&) const = default;
};

struct Sord {
  int id = 0;
  std::string name_;
  std::string IDateIso;
  std::string XDateIso;
  std::vector<ObjKey> objKeys;  // a nil item reads as an ObjKey without data
  std::vector<AclItem> aclItems;

  bool operator==(const Sord&) const = default;
};

struct FindResult {
  std::string searchId;
  std::vector<std::optional<Sord>> sords;  // a nil item keeps its place: the server delivered it all the same
  bool moreResults = false;

  bool operator==(const FindResult&) const = default;
};

struct MaskName {
  int id = 0;
  std::string name_;

  bool operator==(const MaskName&) const = default;
};

struct DocMaskLine {
  std::string name_;
  std::string key;

  bool operator==(const DocMaskLine&) const = default;
};

struct DocMask {
  std::vector<std::optional<DocMaskLine>> lines;  // entry i is line i of the mask; a nil line stays empty

  bool operator==(const DocMask&) const = default;
};

struct DocVersion {
  std::string url;

  bool operator==(const DocVersion&) const = default;
};

struct Document {
  std::vector<DocVersion> docs;

  bool operator==(const Document&) const = default;
};

struct EditInfo {
  std::vector<MaskName> maskNames;
  std::optional<Document> document;
  std::optional<DocMask> mask;

  bool operator==(const EditInfo&) const = default;
};

struct UserInfo {
  int id = 0;
  std::vector<int> keylist;
};

// The constants object of getConstants, kept whole as received.
struct IXServicePortC {
  WireValue raw;

  // The int constant `constant` of the holder `holder` (e.g. "ACCESS", "LUR_READ"). Throws IxError when missing.
  int Int(std::string_view holder, std::string_view constant) const;
  // The selector object `constant` of the holder `holder` (e.g. "LOCK", "NO"). Throws IxError when missing.
  const Selector& Select(std::string_view holder, std::string_view constant) const;
};

}  // namespace ix
