/*
 * Turns colour texts into Color values and tells whether a text would be read in full. Both
 * parsers go through ReadHexComponents, which leaves the components it does not reach at the
 * caller's defaults, so a bad digit still yields a colour. The two checks mirror the forms the
 * parsers read whole, so a change of syntax has to be made in both places.
 */
#include "gfx/colors.h"

#include <algorithm>
#include <string>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads up to `count` components of up to two hex digits each from the start of `text` into
// `out`, stopping at the first character that is not a hex digit. Components not reached keep
// their value.
void ReadHexComponents(std::string_view text, int count, int* out) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos < text.size() && HexDigit(text[pos]) >= 0) {
      value = value * 16 + HexDigit(text[pos]);
      ++pos;
      ++digits;
    }
    // A single digit still counts as a component: "1g" gives 1, then the next round finds no digit
    // at g and ends the reading.
    if (digits == 0) return;
    out[i] = value;
  }
}

}  // namespace

Color ParseColor(std::string_view text) {
  if (text.empty() || text == "transparent") return Color{0, 0, 0, 0};
  std::string hex(text);
  if (hex[0] == '#') hex.erase(0, 1);
  // Doubles each digit, so "f80" becomes "ff8800"; the "#" is already gone, so both spellings
  // arrive here alike.
  if (hex.size() == 3) hex = std::string{hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  int rgba[4] = {0, 0, 0, 255};
  if (hex.size() == 6) {
    ReadHexComponents(hex, 3, rgba);
  } else if (hex.size() == 8) {
    ReadHexComponents(hex, 4, rgba);
  } else {
    return Color{0, 0, 0, 0};
  }
  return Color{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

bool IsFullColorText(std::string_view text) {
  if (text.empty() || text == "transparent") return true;
  if (text[0] == '#') text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 6 && text.size() != 8) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; });
}

bool IsHexColorText(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return HexDigit(c) >= 0; });
}

Color ParseHexColor(std::string_view text, int32_t opacity_percent) {
  if (text.empty() || text[0] != '#') return Color{0, 0, 0, 1};
  int rgb[3] = {0, 0, 0};
  ReadHexComponents(text.substr(1), 3, rgb);
  return Color{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f,
               static_cast<float>(opacity_percent) / 100.0f};
}

Color ParseColorWithOpacity(std::string_view text, int32_t opacity_percent) {
  Color color = ParseColor(text);
  // The length is that of the raw text, "#" included: "#11223380" keeps its alpha of 128/255,
  // while the same eight digits without "#" take the percentage.
  if (text.size() != 9) color.a = static_cast<float>(std::clamp(opacity_percent, 0, 100)) / 100.0f;
  return color;
}

float UnitFactor(float factor) {
  if (!(factor > 0)) return 0;  // also NaN
  return factor < 1 ? factor : 1;
}

Color ScaleAlpha(Color color, float factor) {
  color.a *= UnitFactor(factor);
  return color;
}
