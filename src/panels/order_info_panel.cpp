#include "panels/order_info_panel.h"

#include <algorithm>

#include "gfx/colors.h"
#include "render/layout_numbers.h"

namespace {

Color Rgb(const char* text) { return ParseHexColor(text, 100); }

const Color kPanelHeaderFill = Rgb("#f5f5f5");
const Color kPanelGrid = Rgb("#cccccc");
const Color kDarkText = Rgb("#333333");

struct ButtonDefaults {
  ClickAction action;  // also the action of the button's own type in the kind table
  const char* label;
  Color fill;
  bool wide_first_column_rule;  // 70 / 80 by the first column, else 130
};

// Indexed by the numeric value of OrderPanelButton, so the entries must stay in the order of that
// enum.
const ButtonDefaults kButtons[kOrderPanelButtonCount] = {
    {ClickAction::kDownload, "开始下载", Rgb("#1890ff"), true},
    {ClickAction::kServiceOpen, "联系客服", Rgb("#1269D1"), true},
    {ClickAction::kCopyService, "复制客服链接", Rgb("#ff9800"), false},
    {ClickAction::kCopyDownload, "复制下载链接", Rgb("#4caf50"), false},
};

const ButtonDefaults& DefaultsOf(OrderPanelButton button) { return kButtons[static_cast<int>(button)]; }

// The first block whose type is the button's own: the type with that action in the kind table.
const ResolvedBlock* StyleSourceOf(const std::vector<ResolvedBlock>& blocks, ClickAction action) {
  // The result points into `blocks` and holds only while that vector is unchanged. Later blocks
  // with the same action have no effect.
  for (const ResolvedBlock& resolved : blocks) {
    if (resolved.meaning.type_action == action) return &resolved;
  }
  return nullptr;
}

// Zero and negative values count as unset: with a fallback of 40, 0 gives 40 and 1 stays 1.
int32_t Positive(int32_t value, int32_t fallback) { return value < 1 ? fallback : value; }

// Returns a reference to one of its arguments, so neither may be a temporary that ends before the
// result is used.
const std::string& NonEmpty(const std::string& value, const std::string& fallback) {
  return value.empty() ? fallback : value;
}

// Takes 64-bit edges so that callers can add positions and sizes near the int32 limits without
// overflow; the narrowing to float comes last.
RectF Edges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return RectF{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
               static_cast<float>(bottom)};
}

// The panel's text cells: one text centred both ways, normal weight.
void DrawCentredText(DrawingSurface& surface, std::string_view text, const RectF& box, int32_t size,
                     const Color& color) {
  if (text.empty()) return;
  TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(size), 400, false);
  format.align = TextAlign::kCenter;
  format.paragraph_align = ParagraphAlign::kCenter;
  surface.DrawTextInBox(text, format, box, color, {});
}

// A text cell that a reader reads as drawn.
void DrawReadableText(DrawingSurface& surface, const std::string& text, const RectF& box, int32_t size,
                      const Color& color, HitList& hits) {
  DrawCentredText(surface, text, box, size, color);
  AddReadableText(hits, box, text);
}

// The download button is the order's download link to a reader, with the link as its value.
void DrawButton(DrawingSurface& surface, OrderPanelButton button, const OrderPanelButtonStyle& style,
                int64_t left, int64_t top, const OrderPanelInputs& inputs, HitList& hits) {
  const int64_t right = left + style.width;
  const int64_t bottom = top + style.height;
  const RectF box = Edges(left, top, right, bottom);
  surface.FillRoundedRect(box, 4, style.fill);
  DrawCentredText(surface, style.label, box, style.size, style.text_color);
  const ClickAction action = OrderPanelButtonAction(button);
  const int32_t object = AddReadableTarget(hits, box, action, {}, style.label);
  if (VerbOf(action) == ActionVerb::kOpen) {
    hits.accessible_tree.objects[static_cast<size_t>(object)].value = inputs.download_link;
  }
}

// Starts of the UTF-8 characters are the bytes that are not continuation bytes (10xxxxxx).
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

OrderPanelButtonStyle OrderPanelButtonStyleOf(const std::vector<ResolvedBlock>& blocks, OrderPanelButton button,
                                              int32_t first_column_width) {
  const ButtonDefaults& defaults = DefaultsOf(button);
  OrderPanelButtonStyle style;
  style.label = defaults.label;
  style.fill = defaults.fill;
  style.text_color = kWhite;
  style.size = 13;
  // A first column of 199 gives 70 and one of 200 gives 80.
  style.width = defaults.wide_first_column_rule ? (first_column_width < 200 ? 70 : 80) : 130;
  style.height = 28;
  // Each field falls back on its own: a block that sets only its width keeps the default label,
  // colours, text size and height.
  if (const ResolvedBlock* source = StyleSourceOf(blocks, defaults.action)) {
    const LayoutBlock& block = source->block;
    // With empty content this assigns the label to itself, which std::string permits.
    style.label = NonEmpty(block.content, style.label);
    style.fill = ColorOr(source->colors.bg, style.fill);
    style.text_color = ColorOr(source->colors.color, style.text_color);
    style.size = Positive(block.size, style.size);
    style.width = Positive(block.w, style.width);
    style.height = Positive(block.h, style.height);
  }
  return style;
}

// Style lookup and click target share this table entry, so changing an action here also changes
// which block styles the button.
ClickAction OrderPanelButtonAction(OrderPanelButton button) { return DefaultsOf(button).action; }

std::string CardContentShown(std::string_view card_content) {
  if (card_content.size() <= kCardContentShownBytes) return std::string(card_content);
  // The text is longer than 200 bytes here, so reading the byte at `cut` is in range. With
  // characters of three bytes each, byte 200 is the last byte of the one starting at 198; two
  // steps back keep 66 whole characters.
  size_t cut = kCardContentShownBytes;
  // A character is at most 4 bytes long: stepping back over at most 3 continuation bytes
  // reaches its first byte. Text that is not UTF-8 is cut at 200 all the same.
  for (int step = 0; step < 3 && cut > 0 && IsContinuationByte(card_content[cut]); ++step) --cut;
  if (IsContinuationByte(card_content[cut])) cut = kCardContentShownBytes;
  std::string shown(card_content.substr(0, cut));
  // The dots come on top of the limit, so the result can be 203 bytes long.
  shown += "...";
  return shown;
}

OrderPanelInputs OrderPanelInputsOf(const SessionState& session, const OrderDetails& details,
                                    const std::vector<ResolvedBlock>& order_blocks) {
  OrderPanelInputs inputs;
  inputs.details_loaded = details.loaded;
  inputs.is_card_order = details.is_card_order;
  inputs.card_content = details.card_content;
  inputs.download_link = details.download_link;
  inputs.order_version_name = details.version_name;
  inputs.selected_version_name = session.selected_version_name;
  inputs.service_url = session.config.service_url;
  // The texts above are held as strings of the inputs' own, but this is only a pointer: the vector
  // must outlive the inputs.
  inputs.order_blocks = &order_blocks;
  return inputs;
}

void DrawOrderInfoPanel(DrawingSurface& surface, const ResolvedBlock& resolved, const OrderPanelInputs& inputs,
                        HitList& hits) {
  const LayoutBlock& block = resolved.block;
  const BlockColors& colors = resolved.colors;
  if (block.w < 1 || block.h < 1) return;
  const int64_t row_h = Positive(block.row_height, 40);
  // With y 100, h 300 and rows of 40, the spare 100 is halved and the box starts at 150. With h
  // 100 the half is -50, so the box starts at 100 and runs past the block's bottom, down to 300.
  const int64_t top = std::max<int64_t>(int64_t{block.y} + (int64_t{block.h} - 5 * row_h) / 2, block.y);
  const int64_t left = block.x;
  const int64_t right = int64_t{block.x} + block.w;
  int64_t first_column = block.col_width < 1 ? block.w / 2 : block.col_width;
  if (left + first_column >= right) first_column = block.w / 2;
  const int64_t divider = left + first_column;
  // Also gives the lower edges: row_top(row + 1) ends a row and row_top(5) is the bottom of the
  // box. From a top of 150 with rows of 40, row_top(2) is 230 and row_top(5) is 350.
  auto row_top = [&](int row) { return top + row * row_h; };

  // Box, header row and grid. Rows 2 to 4 are single cells across the full width.
  surface.FillRect(Edges(left, top, right, row_top(5)), Color{1, 1, 1, 1});
  surface.FillRect(Edges(left, top, right, row_top(1)),
                   ColorOr(colors.header_bg, kPanelHeaderFill));
  const Color grid = ColorOr(colors.border_color, kPanelGrid);
  const float grid_w = static_cast<float>(Positive(block.border_width, 1));
  surface.StrokeRect(Edges(left, top, right, row_top(5)), grid, grid_w);
  for (int row = 1; row < 5; ++row) {
    const float line_y = static_cast<float>(row_top(row));
    surface.DrawLine(PointF{static_cast<float>(left), line_y}, PointF{static_cast<float>(right), line_y},
                     grid, grid_w);
  }
  surface.DrawLine(PointF{static_cast<float>(divider), static_cast<float>(top)},
                   PointF{static_cast<float>(divider), static_cast<float>(row_top(2))}, grid, grid_w);

  // Row 0: the captions, shown as written.
  const Color header_color = ColorOr(colors.header_color, kDarkText);
  const int32_t header_size = Positive(block.header_size, 14);
  DrawReadableText(surface, block.header_text1, Edges(left, top, divider, row_top(1)), header_size,
                   header_color, hits);
  DrawReadableText(surface, block.header_text2, Edges(divider, top, right, row_top(1)), header_size,
                   header_color, hits);

  // Row 1: the version bought, then the download and customer-service buttons.
  const int32_t cell_size = Positive(block.cell_size, 14);
  // The selected version stands in until the details are loaded, and also when they carry no name.
  // Both branches name strings inside `inputs`, so the reference binds without a copy.
  const std::string& version_name = inputs.details_loaded && !inputs.order_version_name.empty()
                                        ? inputs.order_version_name
                                        : inputs.selected_version_name;
  DrawReadableText(surface, version_name, Edges(left + 8, row_top(1), divider - 8, row_top(2)), cell_size,
                   ColorOr(colors.cell_color, kDarkText), hits);

  // Gives the reference below something to bind to when there are no order blocks; every button
  // then takes its defaults. It has to live as long as that reference.
  const std::vector<ResolvedBlock> no_blocks;
  const std::vector<ResolvedBlock>& style_blocks = inputs.order_blocks ? *inputs.order_blocks : no_blocks;
  const int32_t column_for_style = SaturatedInt(first_column);
  OrderPanelButtonStyle styles[kOrderPanelButtonCount];
  for (int i = 0; i < kOrderPanelButtonCount; ++i) {
    styles[i] = OrderPanelButtonStyleOf(style_blocks, static_cast<OrderPanelButton>(i), column_for_style);
  }
  // The fixed indices here and in row 3 are the enum's values, as filled in by the loop.
  const OrderPanelButtonStyle& download = styles[0];
  const OrderPanelButtonStyle& service = styles[1];
  const int64_t row1_total = int64_t{download.width} + 8 + service.width;
  // Centres the pair in the second column, at least 4 from the divider. For a divider at 200, a
  // right edge at 400 and two buttons of 80, the total is 168 and the offset 16: the buttons start
  // at 216 and 304.
  const int64_t row1_offset = std::max<int64_t>((right - divider - row1_total) / 2, 4);
  const int64_t download_left = divider + row1_offset;
  // Centres the button in its row: a height of 28 in a row of 40 leaves 6 above it.
  DrawButton(surface, OrderPanelButton::kDownload, download, download_left,
             row_top(1) + (row_h - download.height) / 2, inputs, hits);
  DrawButton(surface, OrderPanelButton::kServiceOpen, service, download_left + download.width + 8,
             row_top(1) + (row_h - service.height) / 2, inputs, hits);

  // Row 2: where to turn when the buttons do nothing.
  std::string tip = "若点击按钮无反应，请浏览器访问 ";
  tip += inputs.service_url;
  tip += " 联系客服处理";
  // The size and the red are fixed here; the block's cell size and cell colour do not apply to the
  // tip.
  DrawReadableText(surface, tip, Edges(left + 8, row_top(2), right - 8, row_top(3)), 12, Color{1, 0, 0, 1}, hits);

  // Row 3: the copy buttons, centred across the full width.
  const OrderPanelButtonStyle& copy_service = styles[2];
  const OrderPanelButtonStyle& copy_download = styles[3];
  const int64_t row3_total = int64_t{copy_service.width} + 12 + copy_download.width;
  // Two default buttons take 130 + 12 + 130 = 272; in a block 400 wide at x 0 they start at 64 and
  // 206.
  const int64_t copy_left = left + (int64_t{block.w} - row3_total) / 2;
  DrawButton(surface, OrderPanelButton::kCopyService, copy_service, copy_left,
             row_top(3) + (row_h - copy_service.height) / 2, inputs, hits);
  DrawButton(surface, OrderPanelButton::kCopyDownload, copy_download, copy_left + copy_service.width + 12,
             row_top(3) + (row_h - copy_download.height) / 2, inputs, hits);

  // Row 4: the card content of a card order.
  if (inputs.is_card_order && !inputs.card_content.empty()) {
    const RectF box = Edges(left + 8, row_top(4), right - 8, row_top(5));
    // Not drawn through DrawReadableText, which would record the shortened text; the object added
    // below carries the full content instead.
    DrawCentredText(surface, CardContentShown(inputs.card_content), box, cell_size, Color{0, 0, 0, 1});
    // A reader reads the whole card, however much of it fits, and can copy it from there.
    AccessibleObject card;
    card.role = AccessRole::kStaticText;
    card.name = "卡密";
    card.value = inputs.card_content;
    card.states = kAccessReadOnly;
    card.rect = box;
    AddReadable(hits, std::move(card));
  }
}
