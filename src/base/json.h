#pragma once
// Lenient JSON reading: one parse entry point (cJSON's parser writes a process-wide error
// pointer, so parses are serialised), and type-checked getters that leave the caller's
// default in place when a member is missing or of another JSON type. Member names match
// without regard to ASCII case; the first occurrence of a name counts.

#include <cJSON.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct JsonDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonDoc = std::unique_ptr<cJSON, JsonDeleter>;

// Parses raw bytes (no terminating zero needed). Null when the text is not JSON.
JsonDoc ParseJson(std::string_view bytes);

// Whether two member names are the same to JsonMember: equal but for ASCII case.
bool SameNameIgnoringCase(const char* a, const char* b);

// Member lookup by name, ASCII case-insensitive, first match; null when absent or when
// `object` is not an object.
const cJSON* JsonMember(const cJSON* object, const char* name);

// cJSON's integer view of a number: fraction dropped toward zero, clamped to 32 bits.
int32_t JsonInt(const cJSON* number);

// Each getter stores into `out` only when the member exists with the expected JSON type and
// returns whether it did.
bool ReadString(const cJSON* object, const char* name, std::string& out);
bool ReadInt(const cJSON* object, const char* name, int32_t& out);
bool ReadFloat(const cJSON* object, const char* name, float& out);
bool ReadBool(const cJSON* object, const char* name, bool& out);
