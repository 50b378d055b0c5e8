#pragma once
// The characters an XML 1.0 file can carry: tab, line feed, carriage return and every code point from
// U+0020 on except the surrogates, U+FFFE and U+FFFF. Nothing else can stand in a well-formed file, neither
// as itself nor as a character reference.
#include <string>
#include <string_view>

namespace config::xml {

bool IsXmlChar(char32_t c);

// The first character of UTF-8 text that XML cannot carry; false when there is none. Bytes that are no
// UTF-8 are passed over (a file that holds them does not load at all).
bool FindNonXmlChar(std::string_view utf8, char32_t& found);

// The first character reference ("&#N;" or "&#xN;") in text as it stands in a file that names a character
// XML cannot carry ("&#0;" among them); false when there is none.
bool FindNonXmlReference(std::string_view raw, char32_t& found);

// "U+0007", as a message names a character.
std::string CodePointName(char32_t c);

}  // namespace config::xml
