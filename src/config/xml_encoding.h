#pragma once
// The encoding a configuration file is read in, and whether the file keeps to it. A file that does not
// would read as one value and, written back under its declaration, as another.
#include <pugixml.hpp>

#include <string_view>

namespace config::xml {

// True when every byte of `data` belongs to a valid character of `encoding`: UTF-8 without over-long
// forms, surrogates or values above U+10FFFF; UTF-16 of whole code units with every surrogate paired;
// UTF-32 of whole code units, each a character. Every byte is a Latin-1 character.
bool IsValidIn(std::string_view data, pugi::xml_encoding encoding);

// True when a file of `data` read in `encoding` agrees with the encoding its declaration names (`declared`,
// "" when the file has no declaration or it names none). A byte-order mark fixes the encoding, and the
// declaration must name the same one; without a mark an 8-bit file is read in the encoding its declaration
// names, UTF-8 unless that is Latin-1, and a 16- or 32-bit file must not be declared as another one.
bool DeclarationAgrees(std::string_view data, pugi::xml_encoding encoding, std::string_view declared);

}  // namespace config::xml
