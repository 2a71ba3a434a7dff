#pragma once
// The two built-in values every shop request carries: the server origin, kept scrambled in
// the program, and the product code formed from the stamped product id.

#include <cstdint>
#include <string>

// A fresh plain copy of the shop server origin (scheme and host, no trailing slash), made
// anew on every call so that no request shares a buffer with another.
std::string ShopServerOrigin();

// The "code" parameter of shop requests: 0 (no usable stamp) gives "6", other ids their
// signed decimal text.
std::string ProductCodeFromId(int32_t product_id);
