#pragma once
// What the lenient readers pass over in silence, for the layout lint tool. The readers take an
// optional sink (null in the program: nothing is recorded and nothing changes); each fallback
// to a default, each ignored member and each dropped entry reports a finding there, with the
// JSON pointer of the value it concerns.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <cJSON.h>

enum class FindingSeverity { kError, kWarning };

struct LayoutFinding {
  FindingSeverity severity = FindingSeverity::kError;
  std::string pointer;  // RFC 6901, into the document that was read
  std::string message;
};

struct LayoutFindings {
  std::vector<LayoutFinding> items;
  // The pointer of each block the layout reader kept, in page order, by the page's pointer
  // ("/home", "/scan", "/order").
  std::map<std::string, std::vector<std::string>> block_pointers;
  // Beside each of those, the fields its entry gave a value of their type: bit i stands for
  // BlockFields()[i] (layout/layout_fields.h).
  std::map<std::string, std::vector<uint64_t>> block_fields;
  // The pointer of each discount modal the reader kept, by page pointer and then modal id.
  std::map<std::string, std::map<std::string, std::string>> modal_pointers;

  void Error(std::string pointer, std::string message);
  void Warning(std::string pointer, std::string message);
};

// `base` with one more reference token, escaped as RFC 6901 asks ("~" -> "~0", "/" -> "~1").
std::string PointerTo(const std::string& base, std::string_view token);
std::string PointerTo(const std::string& base, size_t index);

// "a number", "a string", ... for messages.
std::string_view JsonTypeName(const cJSON* item);

// Past this many findings, "did you mean" is left out: it costs an edit distance per name.
inline constexpr size_t kNamedFindings = 10000;

// The name of `names` nearest to `name` by edit distance (ASCII case ignored), when it is near
// enough to be a likely misspelling; empty otherwise.
std::string NearestName(std::string_view name, const std::vector<std::string_view>& names);

// " (did you mean \"x\"?)" for the nearest name, or empty.
std::string DidYouMean(std::string_view name, const std::vector<std::string_view>& names);

// Reports a member of `object` whose name is not in `known`, and a member that repeats an
// earlier one (the first counts), as warnings under `pointer`. Names match without regard to
// ASCII case, as the readers look members up.
void ReportUnknownMembers(const cJSON* object, const std::vector<std::string_view>& known,
                          const std::string& pointer, LayoutFindings& findings);
