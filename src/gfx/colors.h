#pragma once
// Colour texts of the layout and of the discount modal definitions. No text is ever rejected:
// what cannot be read becomes transparent black (ParseColor) or opaque black (ParseHexColor).
// A block's colour texts are read once, when the frame's page is prepared (ReadBlockColors); the
// platform makes one solid brush per colour drawn.

#include <cstdint>
#include <string_view>

#include "gfx/draw_types.h"

// Full syntax: "", "transparent", [#]rgb, [#]rrggbb, [#]rrggbbaa.
// Opaque black and white, which many painters use.
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

Color ParseColor(std::string_view text);

// Whether ParseColor reads all of `text` as a colour (the full syntax above, hex digits only)
// rather than falling back to transparent black or reading part of it.
bool IsFullColorText(std::string_view text);

// Short syntax "#rrggbb" with an opacity percentage (not clamped: 150 gives alpha 1.5).
// Anything not starting with "#" is opaque black.
Color ParseHexColor(std::string_view text, int32_t opacity_percent);

// Whether ParseHexColor reads all of `text` as "#rrggbb" rather than falling back to black or
// reading part of it.
bool IsHexColorText(std::string_view text);

// Full syntax; the opacity (clamped to 0..100) replaces the alpha unless the text is exactly
// nine characters ("#rrggbbaa" carries its own alpha).
Color ParseColorWithOpacity(std::string_view text, int32_t opacity_percent);

// The colour with its alpha multiplied by `factor` (fades and modal opacity), the factor taken
// as 0..1 and NaN as 0: the platform's brush cache is keyed by the colour, and a NaN key would
// break the ordering of its map.
Color ScaleAlpha(Color color, float factor);

// `factor` clamped to 0..1; NaN gives 0.
float UnitFactor(float factor);
