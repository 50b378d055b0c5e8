#pragma once
// Writes one SOAP 1.1 request in RPC style with Section 5 encoding: the operation element first in the Body,
// then every object as a multi-reference element directly under the Body; arrays inline.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ix/types.h"

namespace ix {

// `params` are the operation's accessors in order. A value is written as
//  - nil:     <name xsi:nil="true"/>
//  - object:  <name href="#idN"/> and the object as <p:Type id="idN" SOAP-ENC:root="0" xsi:type="p:Type"> below
//             (values with isObject set or with members that are not an array)
//  - array:   <name xsi:type=".." SOAP-ENC:arrayType="p:Item[n]"> with one <item> per entry
//  - scalar:  <name xsi:type="xsd:..">text</name> (no xsi:type when the value has no type name)
// Throws IxError for text that XML cannot carry (control characters).
std::string WriteSoapRequest(std::string_view serviceNs, std::string_view operation,
                             const std::vector<WireValue>& params);

// A request for calls that differ only in the text of one scalar parameter, written once: the envelope
// before and after that text.
class SoapRequestTemplate {
 public:
  SoapRequestTemplate(std::string head, std::string tail) : head_(std::move(head)), tail_(std::move(tail)) {}
  // The request with `text` in its place, byte for byte what WriteSoapRequest writes with that text.
  // Throws IxError as WriteSoapRequest does.
  std::string Fill(std::string_view text) const;

 private:
  std::string head_, tail_;
};

// `params[slot]` is a scalar without text (not nil, no array, no object): its place is what Fill fills.
SoapRequestTemplate WriteSoapRequestTemplate(std::string_view serviceNs, std::string_view operation,
                                             const std::vector<WireValue>& params, std::size_t slot);

}  // namespace ix
