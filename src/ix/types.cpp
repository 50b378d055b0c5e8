#include "ix/types.h"

namespace ix {

const WireValue* WireValue::Member(std::string_view memberName) const {
  for (const auto& m : members)
    if (m.name == memberName) return &m;
  return nullptr;
}

const Selector& IXServicePortC::Select(std::string_view holder, std::string_view constant) const {
  const WireValue* h = raw.Member(holder);
  const WireValue* c = h ? h->Member(constant) : nullptr;
  if (!c || c->nil) throw IxError("Die Konstante " + std::string(holder) + "." + std::string(constant) + " fehlt");
  return *c;
}

int IXServicePortC::Int(std::string_view holder, std::string_view constant) const {
  const WireValue& c = Select(holder, constant);
  // An xsd:int may stand between blanks and line ends.
  const size_t first = c.text.find_first_not_of(" \t\r\n");
  const size_t last = c.text.find_last_not_of(" \t\r\n");
  const std::string text = first == std::string::npos ? std::string() : c.text.substr(first, last - first + 1);
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used == text.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
  } catch (const std::exception&) {
  }
  throw IxError("Die Konstante " + std::string(holder) + "." + std::string(constant) + " ist keine Zahl");
}

}  // namespace ix
