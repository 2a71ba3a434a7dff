/*
 * Finds the raw-data resource PRODUCT_ID in the running executable and passes its bytes and size
 * to ProductIdFromResource, or null and 0 when it cannot be found or loaded.
 */
#include "platform/win32/module_resources.h"

#include <windows.h>

#include "app/product_identity.h"

int32_t ReadProductId() {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, L"PRODUCT_ID", RT_RCDATA);
  if (!found) return ProductIdFromResource(nullptr, 0);
  const DWORD size = SizeofResource(self, found);
  HGLOBAL loaded = LoadResource(self, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return ProductIdFromResource(nullptr, 0);
  return ProductIdFromResource(static_cast<const uint8_t*>(bytes), size);
}
