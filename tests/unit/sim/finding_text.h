#pragma once
// The frame differential's findings in words: commands, rectangles, targets and reader objects.

#include <string>

#include "gfx/accessible.h"
#include "gfx/hit_list.h"
#include "gfx/recording_surface.h"

std::string RectText(const RectF& rect);
// The command's kind, `area` (where it draws), its text and colour.
std::string DescribeCommand(const DrawCommand& command, const RectF& area);
std::string DescribeTarget(const ClickTarget& target);
std::string DescribeObject(const AccessibleObject& object);
