#include "state/countdown_text.h"

#include <cstdlib>

namespace {

// At least two digits; a negative number keeps its sign ahead of them ("-05").
std::string TwoDigits(int n) {
  std::string digits = std::to_string(std::abs(static_cast<long long>(n)));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

}  // namespace

std::string CountdownText(const std::string& text16, int seconds_left) {
  static const std::string kPlaceholder = "00:00";
  const std::string::size_type at = text16.find(kPlaceholder);
  if (at == std::string::npos) return text16;
  // Minutes cut off towards zero, seconds the rest: a clock that ran past the end of the
  // wait shows "00:-01" rather than wrapping to an hour.
  const int minutes = seconds_left / 60;
  const int seconds = seconds_left - 60 * minutes;
  std::string text = text16;
  text.replace(at, kPlaceholder.size(), TwoDigits(minutes) + ":" + TwoDigits(seconds));
  return text;
}
