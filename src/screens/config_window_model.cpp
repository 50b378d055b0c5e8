/*
 * Reads the spin edit's text in one pass, giving up with kMaxDocMinimum at the first thing that
 * does not fit; kMaxDocMaximum is not applied here.
 */
#include "screens/config_window_model.h"

#include <cctype>
#include <climits>

namespace screens {

int SpinEditValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return kMaxDocMinimum;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return kMaxDocMinimum;
    value = value * 10 + (text[i] - '0');
    // One above INT_MAX may pass, as "-2147483648" needs it; stopping here keeps long inputs from
    // overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1) return kMaxDocMinimum;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return kMaxDocMinimum;
  return static_cast<int>(value);
}

}  // namespace screens
