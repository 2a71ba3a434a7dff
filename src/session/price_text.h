#pragma once
// Prices and amounts as the buyer reads them: fixed-point with two decimals.

#include <string>

// "19.90" for 19.9, "-2.50" for -2.5; exact rounding of the binary value and always a "." for
// the point, whatever the process locale. Empty only if the text cannot be made.
std::string FormatPrice(double price);
