#pragma once
// The service's types that this program sends, turned into wire values for the envelope writer: every
// member in the order of the service's type, unset members with their empty value, objects typed in the
// types namespace, arrays with their item type and count.
#include <cstdint>
#include <string>
#include <vector>

#include "ix/types.h"

namespace ix {

class Encoder {
 public:
  explicit Encoder(std::string typesNs) : typesNs_(std::move(typesNs)) {}

  WireValue String(const std::string& name, const std::string& value) const;
  WireValue Int(const std::string& name, int value) const;
  WireValue Long(const std::string& name, std::int64_t value) const;
  WireValue Bool(const std::string& name, bool value) const;
  WireValue StringArray(const std::string& name, const std::vector<std::string>& values) const;
  WireValue IntArray(const std::string& name, const std::vector<int>& values) const;
  WireValue Nil(const std::string& name) const;

  WireValue Encode(const std::string& name, const ClientInfo& value) const;
  WireValue Encode(const std::string& name, const FindInfo& value) const;
  WireValue Encode(const std::string& name, const FindByIndex& value) const;
  WireValue Encode(const std::string& name, const FindByType& value) const;
  WireValue Encode(const std::string& name, const ObjKey& value) const;

  // A selector object of the constants, as the selector type `typeName` lists its members: changedMembers and
  // bset, for an EditInfoZ also its sordZ, each with the value it was received with (missing or nil: the empty
  // value). Members the type does not list stay behind, and the order they came in does not matter.
  // Throws IxError for a selector that is no object or whose member cannot be written as its type.
  WireValue Selector(const std::string& name, const ix::Selector& value, const std::string& typeName) const;

 private:
  WireValue Object(const std::string& name, const std::string& typeName, std::vector<WireValue> members) const;
  WireValue ReceivedLong(const ix::Selector& selector, const std::string& member, const std::string& accessor) const;
  std::string typesNs_;
};

}  // namespace ix
