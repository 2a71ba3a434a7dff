#pragma once
// The fields of a shop request's form body ("action=check_pay&order_no=..."), as the scripted
// and the simulated shops read them.

#include <string>

// The value of the "action" field that leads the body; empty when the body does not start so.
inline std::string FormAction(const std::string& body) {
  const std::string prefix = "action=";
  if (body.compare(0, prefix.size(), prefix) != 0) return std::string();
  const size_t end = body.find('&');
  return body.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
}

// The raw (still encoded) value of the field `name`; empty when there is none.
inline std::string FormField(const std::string& body, const std::string& name) {
  const std::string key = name + "=";
  size_t at = 0;
  while (at < body.size()) {
    const size_t end = body.find('&', at);
    const std::string part = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (part.compare(0, key.size(), key) == 0) return part.substr(key.size());
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return std::string();
}
