/*
 * Looks up entries of the received constants tree, holder first and then constant, and reports a
 * missing one as an IxError naming both.
 */
#include "ix/types.h"

#include <cstdint>

#include "platform/text.h"

namespace ix {

const WireValue* WireValue::Member(std::string_view memberName) const {
  for (const auto& m : members)
    if (m.name == memberName) return &m;
  return nullptr;
}

const Selector& IXServicePortC::Select(std::string_view holder, std::string_view constant) const {
  const WireValue* h = raw.Member(holder);
  const WireValue* c = h ? h->Member(constant) : nullptr;
  // An unknown holder, an unknown constant and a nil constant all end here.
  if (!c || c->nil) throw IxError("Die Konstante " + std::string(holder) + "." + std::string(constant) + " fehlt");
  return *c;
}

int IXServicePortC::Int(std::string_view holder, std::string_view constant) const {
  const WireValue& c = Select(holder, constant);
  std::int64_t value = 0;
  // The int32 bounds keep the narrowing cast lossless.
  if (platform::ParseXsdInteger(c.text, INT32_MIN, INT32_MAX, value)) return static_cast<int>(value);
  throw IxError("Die Konstante " + std::string(holder) + "." + std::string(constant) + " ist keine Zahl");
}

}  // namespace ix
