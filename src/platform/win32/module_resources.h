#pragma once
// Resources stamped into the running executable.

#include <cstdint>

// The product id from the PRODUCT_ID resource; 0 when it is missing or unusable.
int32_t ReadProductId();
