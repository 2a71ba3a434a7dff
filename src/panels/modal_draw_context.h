#pragma once
// What the styled elements of a discount modal share while one modal is drawn: the fade, the
// content box, the vertical cursor that each element advances, the offer's prices and the
// pointer (for the buttons' hover and press looks).

#include <cstdint>
#include <string_view>

#include "gfx/draw_types.h"
#include "render/layout_numbers.h"
#include "render/templates.h"

struct HitList;

struct PointerInput {
  PointF position;  // DIPs
  bool button_held = false;
};

struct ModalDrawContext {
  float opacity = 1;  // the modal's fade; used clamped to 0..1
  int32_t box_left = 0;
  int32_t box_width = 0;
  int32_t padding_left = 0;
  int32_t padding_right = 0;
  int32_t content_width = 0;
  int32_t cursor = 0;  // top of the next element
  PriceValues prices;
  PointerInput pointer;
  HitList* hits = nullptr;  // where the texts drawn are recorded for a reader; none: not recorded
};

// A colour text of the modal (full syntax) with its alpha multiplied by the fade.
Color ModalColor(const ModalDrawContext& context, std::string_view text);

// A corner radius of the layout kept between 0 and half the smaller side of `rect`: Direct2D
// takes any radius, and a negative or oversized one would only make odd shapes.
float FittedRadius(double radius, const RectF& rect);

// The content box's left and right edges.
float ModalContentLeft(const ModalDrawContext& context);
float ModalContentRight(const ModalDrawContext& context);
