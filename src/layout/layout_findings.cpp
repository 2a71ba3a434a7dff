/*
 * Records findings about a layout and works out their contents: JSON pointers, type names and
 * spelling suggestions. ReportUnknownMembers compares the member names of an object with the known
 * ones after folding both to lower case, and its warnings can carry a suggestion that DidYouMean
 * gets from NearestName. Findings are appended as they arise, so they follow the order of reading.
 */
#include "layout/layout_findings.h"

#include <algorithm>
#include <set>

namespace {
// Changes ASCII letters only and does not depend on the locale; the bytes of a UTF-8 name outside
// ASCII pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Lower(c);
  return folded;
}

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbouring characters each count one.
size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i bytes of `a` and the first j bytes of `b`; row 0
  // and column 0 stand for the empty prefix.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours would cost two substitutions without this case: "tilte" against
      // "title" gives 1 instead of 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}
}  // namespace

void LayoutFindings::Error(std::string pointer, std::string message) {
  items.push_back(LayoutFinding{FindingSeverity::kError, std::move(pointer), std::move(message)});
}

void LayoutFindings::Warning(std::string pointer, std::string message) {
  items.push_back(LayoutFinding{FindingSeverity::kWarning, std::move(pointer), std::move(message)});
}

// Each character is escaped once in a single pass, so the "~" that an escape brings in is not
// escaped again: "a/b~" becomes "a~1b~0".
std::string PointerTo(const std::string& base, std::string_view token) {
  std::string pointer = base + "/";
  for (char c : token) {
    if (c == '~') {
      pointer += "~0";
    } else if (c == '/') {
      pointer += "~1";
    } else {
      pointer += c;
    }
  }
  return pointer;
}

std::string PointerTo(const std::string& base, size_t index) { return base + "/" + std::to_string(index); }

std::string_view JsonTypeName(const cJSON* item) {
  if (!item) return "nothing";
  // cJSON keeps flags such as cJSON_IsReference above the low byte, so they are masked off before
  // the comparison.
  switch (item->type & 0xFF) {
    case cJSON_False:
    case cJSON_True:
      return "a boolean";
    case cJSON_NULL:
      return "null";
    case cJSON_Number:
      return "a number";
    case cJSON_String:
      return "a string";
    case cJSON_Array:
      return "an array";
    case cJSON_Object:
      return "an object";
    default:
      return "an invalid value";
  }
}

std::string NearestName(std::string_view name, const std::vector<std::string_view>& names) {
  // The distance table grows with the product of both lengths, so very long names are given no
  // suggestion.
  if (name.size() > 64) return std::string();
  const std::string folded = Folded(name);
  size_t best = SIZE_MAX;
  std::string_view best_name;
  for (std::string_view candidate : names) {
    const size_t distance = EditDistance(folded, Folded(candidate));
    if (distance < best) {
      best = distance;
      best_name = candidate;
    }
  }
  // Near enough: a third of the longer name, at least one edit, at most three.
  const size_t longer = std::max(name.size(), best_name.size());
  // For "colr" and "color" the longer name has 5 characters, so 5 / 3 allows 1 edit; from 9
  // characters on the limit is 3.
  const size_t allowed = std::clamp<size_t>(longer / 3, 1, 3);
  // Distance 0 means the name is already in the list apart from case, so there is nothing to
  // suggest. An empty list leaves `best` at SIZE_MAX and ends with the empty result below.
  if (best == 0) return std::string();
  if (best <= allowed) return std::string(best_name);
  // A name cut short ("accept" for "accept_discount") is a likely slip too.
  if (name.size() >= 4) {
    // "accept" is 9 edits away from "accept_discount", far over the limit, yet it is its
    // beginning. The first match in list order wins.
    for (std::string_view candidate : names) {
      if (Folded(candidate).compare(0, folded.size(), folded) == 0) return std::string(candidate);
    }
  }
  return std::string();
}

std::string DidYouMean(std::string_view name, const std::vector<std::string_view>& names) {
  const std::string nearest = NearestName(name, names);
  return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

void ReportUnknownMembers(const cJSON* object, const std::vector<std::string_view>& known,
                          const std::string& pointer, LayoutFindings& findings) {
  if (!cJSON_IsObject(object)) return;
  // Only known names enter this set, so an unknown name that occurs twice gives two unknown-field
  // warnings and no warning about repetition.
  std::set<std::string> seen;
  for (const cJSON* member = object->child; member; member = member->next) {
    if (!member->string) continue;
    const std::string name = member->string;
    const std::string folded = Folded(name);
    const bool is_known = std::any_of(known.begin(), known.end(),
                                      [&](std::string_view k) { return Folded(k) == folded; });
    if (!is_known) {
      findings.Warning(PointerTo(pointer, name),
                       "unknown field \"" + name + "\", ignored" +
                           (findings.items.size() < kNamedFindings ? DidYouMean(name, known) : std::string()));
    } else if (!seen.insert(folded).second) {
      findings.Warning(PointerTo(pointer, name), "field \"" + name + "\" repeats an earlier one; only the first counts");
    }
  }
}
