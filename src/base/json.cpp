#include "base/json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace {
std::mutex& ParseMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

JsonDoc ParseJson(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  std::lock_guard<std::mutex> hold(ParseMutex());
  return JsonDoc(cJSON_ParseWithLength(bytes.data(), bytes.size()));
}

const cJSON* JsonMember(const cJSON* object, const char* name) {
  if (!cJSON_IsObject(object)) return nullptr;
  for (const cJSON* child = object->child; child; child = child->next) {
    if (child->string && SameNameIgnoringCase(child->string, name)) return child;
  }
  return nullptr;
}

int32_t JsonInt(const cJSON* number) {
  // cJSON's valueint: clamped to the int range, otherwise truncated toward zero.
  double d = number->valuedouble;
  // NaN would fail both range tests below and reach the cast, which is undefined for it. For other
  // values, -2.9 gives -2 and 3e9 gives INT32_MAX.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

bool ReadString(const cJSON* object, const char* name, std::string& out) {
  const cJSON* item = JsonMember(object, name);
  if (!cJSON_IsString(item) || !item->valuestring) return false;
  out = item->valuestring;
  return true;
}

bool ReadInt(const cJSON* object, const char* name, int32_t& out) {
  const cJSON* item = JsonMember(object, name);
  if (!cJSON_IsNumber(item)) return false;
  out = JsonInt(item);
  return true;
}

bool ReadFloat(const cJSON* object, const char* name, float& out) {
  const cJSON* item = JsonMember(object, name);
  if (!cJSON_IsNumber(item)) return false;
  // A double beyond float's range would make the conversion undefined.
  const double d = item->valuedouble;
  out = std::isnan(d) ? 0.0f : static_cast<float>(std::clamp(d, -double(FLT_MAX), double(FLT_MAX)));
  return true;
}

bool ReadBool(const cJSON* object, const char* name, bool& out) {
  const cJSON* item = JsonMember(object, name);
  if (!cJSON_IsBool(item)) return false;
  out = cJSON_IsTrue(item);
  return true;
}
