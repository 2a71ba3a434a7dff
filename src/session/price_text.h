#pragma once
// Prices and amounts as the buyer reads them: fixed-point with two decimals.

#include <cstdint>
#include <string>

#include "session/product_config.h"

// No discount brings a price below this.
inline constexpr double kLowestPrice = 0.01;

// The configured amount of discount level 1 or 2 (`discount_amount_1`, `discount_amount_2`);
// 0 for any other level.
double DiscountAmount(const ProductConfig& config, int32_t level);

// A version priced `price` at discount level 1 or 2 with the level's `amount`: level 1 takes the
// amount off, never below kLowestPrice; at level 2 the amount is the final price. Unchanged for
// another level or an amount not above 0.
double DiscountedPrice(double price, int32_t level, double amount);

// "19.90" for 19.9, "-2.50" for -2.5; exact rounding of the binary value and always a "." for
// the point, whatever the process locale. Empty only if the text cannot be made.
std::string FormatPrice(double price);
