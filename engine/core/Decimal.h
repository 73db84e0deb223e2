#pragma once
// Decimal text of floating-point numbers, the same on every standard library: reading is correctly
// rounded, and a float prints as the shortest text that reads back as it.
#include <string>
#include <string_view>

namespace lineup {

/// Reads all of `text` as a decimal number: an optional '-', digits with an optional '.', an optional
/// exponent (e or E, optional sign, digits), or "inf", "infinity", "nan" in any case. The result is the
/// nearest value (ties to even). False, with `out` unchanged, for anything else or for a number whose
/// magnitude rounds to infinity or, not being zero, to zero.
bool ParseDecimal(std::string_view text, double& out);
bool ParseDecimal(std::string_view text, float& out);

/// The shortest text that ParseDecimal reads back as `value` ("1", "0.95", "1e-05", "123456792"):
/// the fewest characters in plain or exponent form (plain on a tie), of the shortest digits the
/// closest to the value; a whole number written in plain form shows its exact digits.
std::string ShortestText(float value);

/// The double nearest to ShortestText(value), for JSON that should show 0.5 and not
/// 0.5000000000000001.
double ShortestDouble(float value);

} // namespace lineup
