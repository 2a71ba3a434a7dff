#pragma once
// The stamp that makes a template executable one product's program: the product id from
// the PRODUCT_ID resource, and the single-instance mutex name derived from it. The Win32
// layer reads the resource bytes and hands them here.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shop/shop_identity.h"  // ShopServerOrigin, ProductCodeFromId

struct ProductIdentity {
  int32_t product_id = 0;
  std::string origin;  // UTF-8, from ShopServerOrigin()
};

// True when the resource holds at least 8 bytes starting with the magic "ZEPI": a record
// whose id the program takes.
bool IsProductIdRecord(const uint8_t* data, size_t size);

// The product id stored in the resource: bytes 0-3 hold "ZEPI" and bytes 4-7 the signed
// little-endian id; further bytes are ignored. `data` null means the resource is missing.
// A missing, short or foreign resource gives 0.
int32_t ProductIdFromResource(const uint8_t* data, size_t size);

// The identity for resource bytes as above, with a fresh copy of the origin.
ProductIdentity MakeProductIdentity(const uint8_t* data, size_t size);

// The id that names the single-instance mutex: ids below 1 all share 0.
int32_t MutexProductId(int32_t product_id);

// "Local\D2DApp_<id>" with MutexProductId(product_id); ASCII, so the Win32 layer widens it
// byte by byte.
std::string SingleInstanceMutexName(int32_t product_id);
