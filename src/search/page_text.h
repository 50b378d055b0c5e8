#pragma once
// Small text functions of the results page and the browser hand-off.
#include <string>
#include <string_view>

namespace search {

// The text with "&", "<", ">" and the double quote written as HTML entities, so it shows as text, and CR
// and LF as character references, so it never splits a line of the page.
std::string EscapeHtml(std::string_view text);

// "20081106120000" -> "06.11.2008": characters 7-8, ".", 5-6, ".", 1-4 (counted from 1); characters
// beyond the end of a short text are left out ("" -> "..", "2008" -> "..2008").
std::string MakeDatefromISODate(std::string_view isoDate);

// 1-based position of `wanted` in `text` at or after position `start`; 0 when there is none, when
// `wanted` is empty or when `start` is below 1.
int PosEx(std::string_view wanted, std::string_view text, int start);

// True for an address that starts with "http://" or "https://" (letters in any case): the only addresses
// from the Index server that are opened or linked.
bool IsWebAddress(std::string_view address);

// A web address as it is opened or linked: blanks, control characters (below U+0021 and U+007F) and the
// double quote percent-encoded ("%20", "%0D", "%22"), so that no program that gets it on its command line
// can take part of it for an argument of its own. Everything else stays as it is, "%" included.
std::string EncodeAddress(std::string_view address);

}  // namespace search
