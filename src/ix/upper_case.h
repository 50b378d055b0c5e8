#pragma once
// Upper-casing of single code points for the storage-mask order.

namespace ix {

// The simple (one-to-one) Unicode upper-case mapping of `c` (Unicode 14.0); a code point without one, like
// "ß", whose capital is two letters, stays as it is.
char32_t SimpleUpperCase(char32_t c);

}  // namespace ix
