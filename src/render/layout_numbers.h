#pragma once
// Layout numbers are 32-bit but can be anything the shop sends; sums are made wide and
// saturated so that a silly value gives a silly place, not an overflow.

#include <cstdint>

int32_t SaturatedInt(int64_t value);
// `value` rounded to the nearest integer (halves away from zero), saturated; 0 for NaN.
int32_t RoundedInt(double value);
