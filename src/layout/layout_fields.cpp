#include "layout/layout_fields.h"

#include <iterator>

namespace {

constexpr uint32_t kTextKind = KindBit(BlockKind::kText);
constexpr uint32_t kImageKind = KindBit(BlockKind::kImage);
constexpr uint32_t kBorderKind = KindBit(BlockKind::kBorder);
constexpr uint32_t kBackgroundKind = KindBit(BlockKind::kBackground);
constexpr uint32_t kTableKind = KindBit(BlockKind::kTable);
constexpr uint32_t kButtonKind = KindBit(BlockKind::kButton);
constexpr uint32_t kInputKind = KindBit(BlockKind::kInput);
constexpr uint32_t kDropdownKind = KindBit(BlockKind::kDropdown);
constexpr uint32_t kToastKind = KindBit(BlockKind::kToast);
constexpr uint32_t kProgressKind = KindBit(BlockKind::kProgress);
constexpr uint32_t kEveryKind = kTextKind | kImageKind | kBorderKind | kBackgroundKind | kTableKind |
                                kButtonKind | kInputKind | kDropdownKind | kToastKind | kProgressKind |
                                KindBit(BlockKind::kNone);
// The kinds that write a text in a font and colour of the block's (a table's cells have their own).
constexpr uint32_t kLetteredKinds =
    kTextKind | kButtonKind | kInputKind | kDropdownKind | kToastKind | kProgressKind;
// The kinds that fill their box with `bg`, and those of them that take its opacity too (a
// button's fill follows the pointer instead).
constexpr uint32_t kFilledKinds =
    kBackgroundKind | kTableKind | kButtonKind | kInputKind | kDropdownKind | kToastKind | kProgressKind;
constexpr uint32_t kFadedKinds = kFilledKinds & ~kButtonKind;
// The kinds that draw an outline in `border`; all but the button also take `border_width` when
// `border_w` is 1 or less.
constexpr uint32_t kOutlinedKinds = kBorderKind | kButtonKind | kInputKind | kDropdownKind | kToastKind;
// The kinds whose text is their `content`.
constexpr uint32_t kWordedKinds = kTextKind | kTableKind | kButtonKind | kToastKind | kProgressKind;

template <typename R>
constexpr FieldOf<R> TextField(std::string_view name, std::string R::*member, FieldDoc doc,
                               uint32_t kinds = kEveryKind, FieldText rule = FieldText::kAny,
                               FieldChoices choices = FieldChoices::kNone) {
  return FieldOf<R>{name,    FieldJson::kString, member,     nullptr, nullptr, rule,
                    choices, kNoMinimum,         kNoMaximum, kinds,   doc};
}

template <typename R>
constexpr FieldOf<R> ColourField(std::string_view name, std::string R::*member, FieldDoc doc,
                                 uint32_t kinds = kEveryKind) {
  return TextField(name, member, doc, kinds, FieldText::kFullColor);
}

template <typename R>
constexpr FieldOf<R> ChoiceField(std::string_view name, std::string R::*member, FieldChoices choices,
                                 FieldDoc doc, uint32_t kinds = kEveryKind) {
  return TextField(name, member, doc, kinds, FieldText::kChoice, choices);
}

template <typename R>
constexpr FieldOf<R> IntField(std::string_view name, int32_t R::*member, FieldDoc doc,
                              uint32_t kinds = kEveryKind, int32_t minimum = kNoMinimum,
                              int32_t maximum = kNoMaximum) {
  return FieldOf<R>{name,    FieldJson::kInt, nullptr, member, nullptr, FieldText::kAny, FieldChoices::kNone,
                    minimum, maximum,         kinds,   doc};
}

// Block colours are read as "#rrggbb" only.
constexpr BlockField HexColourField(std::string_view name, std::string LayoutBlock::*member, FieldDoc doc,
                                    uint32_t kinds) {
  return TextField(name, member, doc, kinds, FieldText::kHexColor);
}

using BlockRecord = LayoutBlock;

const BlockField kBlockFields[] = {
    TextField("type", &BlockRecord::type,
              {"Block type: decides how it is drawn and the part it plays", "块类型：决定绘制方式与作用"}),
    ChoiceField("render_as", &BlockRecord::render_as, FieldChoices::kKindName,
                {"Draw the block as this kind instead of its type's", "按此类别绘制，取代类型自身的类别"}),
    TextField("id", &BlockRecord::id,
              {"Identifier; a few roles are found by it too", "标识；部分作用也按它识别"}),
    TextField("title", &BlockRecord::title,
              {"The block's name; poster texts are recognised by it", "块名称；海报文字按它识别"}),
    IntField("x", &BlockRecord::x, {"Left edge, in DIPs", "左边缘（DIP）"}),
    IntField("y", &BlockRecord::y, {"Top edge, in DIPs", "上边缘（DIP）"}),
    IntField(
        "w", &BlockRecord::w,
        {"Width; below 1 the block is not drawn (except a background)", "宽度；小于 1 时不绘制（背景除外）"}),
    IntField("h", &BlockRecord::h,
             {"Height; below 1 the block is not drawn (except a background)",
              "高度；小于 1 时不绘制（背景除外）"}),
    TextField(
        "src", &BlockRecord::src,
        {"Picture: an embedded name, an http(s) address or a file", "图片：内嵌名称、http(s) 地址或文件"},
        kImageKind | kBackgroundKind),
    HexColourField("bg", &BlockRecord::bg, {"Fill colour", "填充颜色"}, kFilledKinds),
    HexColourField("color", &BlockRecord::color, {"Text colour", "文字颜色"}, kLetteredKinds),
    IntField("size", &BlockRecord::size, {"Font size", "字号"}, kLetteredKinds | kTableKind),
    HexColourField("border", &BlockRecord::border, {"Border colour", "边框颜色"}, kOutlinedKinds),
    IntField("border_w", &BlockRecord::border_w, {"Border line width", "边框线宽"}, kOutlinedKinds),
    IntField("border_alpha", &BlockRecord::border_alpha,
             {"Border opacity in percent", "边框不透明度（百分比）"}, kOutlinedKinds),
    IntField("radius", &BlockRecord::radius, {"Corner radius", "圆角半径"}, kFilledKinds | kBorderKind),
    TextField("content", &BlockRecord::content,
              {"Text to show; may hold {{name}} templates", "显示的文字；可含 {{name}} 模板"}, kWordedKinds),
    TextField("placeholder", &BlockRecord::placeholder, {"Hint shown in an empty field", "空输入框中的提示"},
              kInputKind),
    IntField("bold", &BlockRecord::bold,
             {"Non-zero: bold (a number, not true/false)", "非零：粗体（数字，不是 true/false）"},
             kLetteredKinds),
    IntField("italic", &BlockRecord::italic, {"Non-zero: italic", "非零：斜体"}, kLetteredKinds),
    IntField("underline", &BlockRecord::underline, {"Non-zero: underlined", "非零：下划线"}, kTextKind),
    ChoiceField("align", &BlockRecord::align, FieldChoices::kBlockAlign,
                {"Horizontal text alignment", "文字水平对齐"}, kTextKind | kInputKind),
    IntField("bg_alpha", &BlockRecord::bg_alpha, {"Fill opacity in percent", "填充不透明度（百分比）"},
             kFadedKinds),
    IntField("col_width", &BlockRecord::col_width, {"Table column width", "表格列宽"}, kTableKind),
    IntField("row_height", &BlockRecord::row_height, {"Table row height", "表格行高"}, kTableKind),
    IntField("border_width", &BlockRecord::border_width,
             {"Table grid line width; the outline's when border_w is 1 or less",
              "表格网格线宽；border_w 不大于 1 时也是边框线宽"},
             kTableKind | (kOutlinedKinds & ~kButtonKind)),
    HexColourField(
        "border_color", &BlockRecord::border_color,
        {"Table grid colour; the outline's when border is empty", "表格网格颜色；border 为空时也是边框颜色"},
        kTableKind | kBorderKind | kToastKind),
    HexColourField("header_bg", &BlockRecord::header_bg, {"Table header fill", "表头填充"}, kTableKind),
    TextField("header_text1", &BlockRecord::header_text1, {"First header caption", "第一列表头文字"},
              kTableKind),
    TextField("header_text2", &BlockRecord::header_text2, {"Second header caption", "第二列表头文字"},
              kTableKind),
    IntField("header_size", &BlockRecord::header_size, {"Header font size", "表头字号"}, kTableKind),
    HexColourField("header_color", &BlockRecord::header_color, {"Header text colour", "表头文字颜色"},
                   kTableKind),
    IntField("cell_size", &BlockRecord::cell_size, {"Cell font size", "单元格字号"}, kTableKind),
    HexColourField("cell_color", &BlockRecord::cell_color, {"Cell text colour", "单元格文字颜色"},
                   kTableKind),
    IntField("duration", &BlockRecord::duration,
             {"Seconds of the order lookup's loading phase (0 to 8)", "订单查询加载阶段的秒数（0 到 8）"},
             kProgressKind),
    IntField("progress_width", &BlockRecord::progress_width, {"Length of the bar", "进度条长度"},
             kProgressKind),
    IntField("progress_height", &BlockRecord::progress_height, {"Thickness of the bar", "进度条粗细"},
             kProgressKind),
    HexColourField("progress_bg", &BlockRecord::progress_bg, {"Track colour of the bar", "进度条底色"},
                   kProgressKind),
    HexColourField("progress_color", &BlockRecord::progress_color,
                   {"Fill colour of the bar", "进度条填充颜色"}, kProgressKind),
    IntField("progress_radius", &BlockRecord::progress_radius, {"Corner radius of the bar", "进度条圆角半径"},
             kProgressKind),
    IntField("text_gap", &BlockRecord::text_gap,
             {"Gap between the bar and its caption", "进度条与说明文字的间距"}, kProgressKind),
    HexColourField("option_bg", &BlockRecord::option_bg, {"Fill of the open list", "展开列表的填充颜色"},
                   kDropdownKind),
    {"options",
     FieldJson::kStringList,
     nullptr,
     nullptr,
     nullptr,
     FieldText::kAny,
     FieldChoices::kNone,
     kNoMinimum,
     kNoMaximum,
     kDropdownKind,
     {"Entries of the list; empty: the product's versions", "列表项；为空时使用产品的版本"}},
    IntField("selected_index", &BlockRecord::selected_index, {"Index of the selected entry", "选中项的序号"},
             kDropdownKind),
    ChoiceField("action", &BlockRecord::action, FieldChoices::kBlockAction,
                {"What a click does", "点击时的动作"}, kButtonKind),
    TextField("action_url", &BlockRecord::action_url,
              {"Address that \"open_url\" opens; empty: the service address",
               "\"open_url\" 打开的地址；为空时使用客服地址"},
              kButtonKind),
    {"visible",
     FieldJson::kBool,
     nullptr,
     nullptr,
     nullptr,
     FieldText::kAny,
     FieldChoices::kNone,
     kNoMinimum,
     kNoMaximum,
     kEveryKind,
     {"Whether the block is shown (true or false)", "是否显示（true 或 false）"}},
    IntField("z_index", &BlockRecord::z_index,
             {"Stacking order; 0 or less takes the type's layer", "叠放顺序；0 或更小时取类型的默认层"}),
    TextField("visible_when", &BlockRecord::visible_when,
              {"\"show_service_button_non_order\": shown only while that setting is on",
               "\"show_service_button_non_order\"：仅在该设置开启时显示"}),
};

static_assert(std::size(kBlockFields) == kBlockFieldCount);

using TextRecord = ModalTextStyle;
const FieldOf<TextRecord> kTextFields[] = {
    IntField("enabled", &TextRecord::enabled, {"0 hides the line", "0 隐藏此行"}),
    TextField("text", &TextRecord::text,
              {"The line's text; may hold the price templates", "此行文字；可含价格模板"}),
    TextField("font_family", &TextRecord::font_family, {"Font family", "字体"}),
    IntField("font_size", &TextRecord::font_size, {"Font size", "字号"}, kEveryKind, 1),
    IntField("font_weight", &TextRecord::font_weight, {"Font weight (100 to 900)", "字重（100 到 900）"}),
    IntField("font_italic", &TextRecord::font_italic, {"Non-zero: italic", "非零：斜体"}),
    IntField("underline", &TextRecord::underline, {"Non-zero: underlined", "非零：下划线"}),
    ColourField("color", &TextRecord::color, {"Text colour", "文字颜色"}),
    ChoiceField("align", &TextRecord::align, FieldChoices::kModalAlign, {"Horizontal alignment", "水平对齐"}),
    IntField("margin_top", &TextRecord::margin_top, {"Space above", "上方间距"}),
    IntField("margin_bottom", &TextRecord::margin_bottom, {"Space below", "下方间距"}),
    {"line_height",
     FieldJson::kNumber,
     nullptr,
     nullptr,
     &TextRecord::line_height,
     FieldText::kAny,
     FieldChoices::kNone,
     kNoMinimum,
     kNoMaximum,
     kEveryKind,
     {"Line height as a multiple of the font size", "行高（字号的倍数）"}},
};

using RowRecord = ModalPriceRow;
const FieldOf<RowRecord> kPriceRowFields[] = {
    IntField("enabled", &RowRecord::enabled, {"0 hides the row", "0 隐藏此行"}),
    TextField("label_text", &RowRecord::label_text, {"Label on the left", "左侧标签"}),
    ColourField("label_color", &RowRecord::label_color, {"Label colour", "标签颜色"}),
    IntField("label_size", &RowRecord::label_size, {"Label font size", "标签字号"}, kEveryKind, 1),
    IntField("label_weight", &RowRecord::label_weight, {"Label font weight", "标签字重"}),
    TextField(
        "value_template", &RowRecord::value_template,
        {"The price, with {{original_price}}-style templates", "价格，可含 {{original_price}} 之类的模板"}),
    ColourField("value_color", &RowRecord::value_color, {"Price colour", "价格颜色"}),
    IntField("value_size", &RowRecord::value_size, {"Price font size", "价格字号"}, kEveryKind, 1),
    IntField("value_weight", &RowRecord::value_weight, {"Price font weight", "价格字重"}),
    IntField("value_strikethrough", &RowRecord::value_strikethrough,
             {"Non-zero: the price struck through", "非零：价格加删除线"}),
    ChoiceField("align", &RowRecord::align, FieldChoices::kRowAlign,
                {"How label and price share the row", "标签与价格在行内的排列"}),
    IntField("margin_top", &RowRecord::margin_top, {"Space above", "上方间距"}),
    IntField("margin_bottom", &RowRecord::margin_bottom, {"Space below", "下方间距"}),
};

using ButtonRecord = ModalButtonStyle;
const FieldOf<ButtonRecord> kButtonFields[] = {
    IntField("enabled", &ButtonRecord::enabled, {"0 hides the button", "0 隐藏按钮"}),
    TextField("text", &ButtonRecord::text, {"Label; may hold the price templates", "按钮文字；可含价格模板"}),
    IntField("width", &ButtonRecord::width,
             {"Width; 0 or less: the label's width plus the padding", "宽度；0 或更小时为文字宽度加内边距"}),
    IntField("height", &ButtonRecord::height, {"Height", "高度"}, kEveryKind, 1),
    IntField("padding_x", &ButtonRecord::padding_x,
             {"Horizontal padding of a measured width", "自动宽度的水平内边距"}),
    ColourField("bg_color", &ButtonRecord::bg_color, {"Fill", "填充颜色"}),
    ColourField("bg_color_hover", &ButtonRecord::bg_color_hover,
                {"Fill under the mouse", "鼠标悬停时的填充"}),
    ColourField("bg_color_active", &ButtonRecord::bg_color_active, {"Fill while pressed", "按下时的填充"}),
    ColourField("text_color", &ButtonRecord::text_color, {"Label colour", "文字颜色"}),
    ColourField("text_color_hover", &ButtonRecord::text_color_hover,
                {"Label colour under the mouse", "鼠标悬停时的文字颜色"}),
    TextField("font_family", &ButtonRecord::font_family, {"Label font", "文字字体"}),
    IntField("font_size", &ButtonRecord::font_size, {"Label size", "文字字号"}, kEveryKind, 1),
    IntField("font_weight", &ButtonRecord::font_weight, {"Label weight", "文字字重"}),
    IntField("font_italic", &ButtonRecord::font_italic, {"Non-zero: italic label", "非零：斜体"}),
    ColourField("border_color", &ButtonRecord::border_color, {"Outline colour", "边框颜色"}),
    ColourField("border_color_hover", &ButtonRecord::border_color_hover,
                {"Outline colour under the mouse", "鼠标悬停时的边框颜色"}),
    IntField("border_width", &ButtonRecord::border_width, {"Outline width", "边框宽度"}),
    IntField("border_radius", &ButtonRecord::border_radius, {"Corner radius", "圆角半径"}),
    ColourField("shadow_color", &ButtonRecord::shadow_color, {"Shadow colour", "阴影颜色"}),
    IntField("shadow_blur", &ButtonRecord::shadow_blur, {"Shadow extent", "阴影范围"}),
    IntField("shadow_offset_x", &ButtonRecord::shadow_offset_x,
             {"Shadow displacement to the right", "阴影水平偏移"}),
    IntField("shadow_offset_y", &ButtonRecord::shadow_offset_y, {"Shadow displacement down", "阴影垂直偏移"}),
    IntField("margin_left", &ButtonRecord::margin_left,
             {"Gap before the declining button", "拒绝按钮前的间距"}),
    IntField("margin_right", &ButtonRecord::margin_right,
             {"Gap after the accepting button", "接受按钮后的间距"}),
    IntField("margin_top", &ButtonRecord::margin_top, {"Space above the button row", "按钮行上方间距"}),
};

const FieldOf<ButtonRecord> kClickFields[] = {
    TextField("action", &ButtonRecord::action, {"What a click does", "点击时的动作"}),
    IntField("discount_level", &ButtonRecord::discount_level,
             {"The discount level the accepting button orders: 1 or 2, or 0 for the one offered",
              "接受按钮下单的优惠级别：1 或 2，0 表示当前提供的级别"},
             kEveryKind, 0, 2),
};

using BadgeRecord = ModalBadge;
const FieldOf<BadgeRecord> kBadgeFields[] = {
    IntField("enabled", &BadgeRecord::enabled, {"Non-zero: the badge is drawn", "非零：显示角标"}),
    TextField("text", &BadgeRecord::text, {"Badge text", "角标文字"}),
    ChoiceField("position", &BadgeRecord::position, FieldChoices::kBadgePosition,
                {"The corner it sits at", "所在的角"}),
    IntField("offset_x", &BadgeRecord::offset_x,
             {"Horizontal offset inward from its edge", "自边缘向内的水平偏移"}),
    IntField("offset_y", &BadgeRecord::offset_y, {"Added to the box's top", "相对弹窗顶部的偏移"}),
    ColourField("bg_color", &BadgeRecord::bg_color, {"Badge fill", "角标填充"}),
    ColourField("text_color", &BadgeRecord::text_color, {"Badge text colour", "角标文字颜色"}),
    IntField("font_size", &BadgeRecord::font_size, {"Text size", "文字字号"}),
    IntField("font_weight", &BadgeRecord::font_weight, {"Text weight", "文字字重"}),
    IntField("padding_x", &BadgeRecord::padding_x, {"Horizontal padding", "水平内边距"}),
    IntField("padding_y", &BadgeRecord::padding_y, {"Vertical padding", "垂直内边距"}),
    IntField("border_radius", &BadgeRecord::border_radius, {"Corner radius", "圆角半径"}),
};

using OverlayRecord = ModalOverlay;
const FieldOf<OverlayRecord> kOverlayFields[] = {
    ColourField("bg_color", &OverlayRecord::bg_color, {"Colour of the dimming layer", "遮罩颜色"}),
    IntField("bg_alpha", &OverlayRecord::bg_alpha, {"Its opacity in percent", "遮罩不透明度（百分比）"}),
    ChoiceField("click_outside_action", &OverlayRecord::click_outside_action, FieldChoices::kOutsideAction,
                {"What a click outside the box does", "点击弹窗外部时的动作"}),
};

using BoxRecord = ModalBox;
const FieldOf<BoxRecord> kBoxFields[] = {
    IntField("width", &BoxRecord::width, {"Box width (at most the window's)", "弹窗宽度（不超过窗口）"},
             kEveryKind, 1),
    IntField("height", &BoxRecord::height,
             {"Box height; 0: as high as its contents", "弹窗高度；0 表示按内容"}, kEveryKind, 0),
    ChoiceField("align", &BoxRecord::align, FieldChoices::kBoxAlign,
                {"Vertical place in the window", "在窗口中的垂直位置"}),
    IntField("offset_y", &BoxRecord::offset_y, {"Moves the box down (negative: up)", "向下移动（负数向上）"}),
    ColourField("bg_color", &BoxRecord::bg_color, {"Box fill", "弹窗填充"}),
    IntField("bg_alpha", &BoxRecord::bg_alpha, {"Box fill opacity in percent", "弹窗填充不透明度（百分比）"}),
    ColourField("border_color", &BoxRecord::border_color, {"Outline colour", "边框颜色"}),
    IntField("border_width", &BoxRecord::border_width, {"Outline width", "边框宽度"}),
    IntField("border_radius", &BoxRecord::border_radius, {"Corner radius", "圆角半径"}),
    IntField("padding_top", &BoxRecord::padding_top, {"Inner space at the top", "上内边距"}),
    IntField("padding_right", &BoxRecord::padding_right, {"Inner space at the right", "右内边距"}),
    IntField("padding_bottom", &BoxRecord::padding_bottom, {"Inner space at the bottom", "下内边距"}),
    IntField("padding_left", &BoxRecord::padding_left, {"Inner space at the left", "左内边距"}),
    ColourField("shadow_color", &BoxRecord::shadow_color, {"Shadow colour", "阴影颜色"}),
    IntField("shadow_blur", &BoxRecord::shadow_blur, {"Shadow extent", "阴影范围"}),
    IntField("shadow_offset_x", &BoxRecord::shadow_offset_x,
             {"Shadow displacement to the right", "阴影水平偏移"}),
    IntField("shadow_offset_y", &BoxRecord::shadow_offset_y, {"Shadow displacement down", "阴影垂直偏移"}),
};

using ModalRecord = DiscountModal;
const FieldOf<ModalRecord> kEntryFields[] = {
    TextField("id", &ModalRecord::id,
              {"\"first_discount_modal\" or \"second_discount_modal\": the offer it defines",
               "\"first_discount_modal\" 或 \"second_discount_modal\"：所定义的优惠"}),
    IntField("enabled", &ModalRecord::enabled, {"0 turns the offer off", "0 关闭此优惠"}),
};

const ModalPartDoc kModalParts[] = {
    {"overlay", {"The dimming layer over the window", "覆盖窗口的遮罩"}},
    {"modal_box",
     {"The box: size, place, fill, outline, paddings, shadow",
      "弹窗框：大小、位置、填充、边框、内边距、阴影"}},
    {"title", {"The title line", "标题行"}},
    {"subtitle", {"The line under the title (off unless enabled)", "标题下的一行（默认关闭）"}},
    {"extra_tip", {"The tip line under the prices", "价格下方的提示行"}},
    {"price_row_original", {"The row with the old price", "原价行"}},
    {"price_row_new", {"The row with the new price", "优惠价行"}},
    {"primary_button", {"The accepting button", "接受按钮"}},
    {"secondary_button", {"The declining button", "拒绝按钮"}},
    {"close_x_button", {"The close mark in the corner (off unless enabled)", "角落的关闭标记（默认关闭）"}},
    {"badge", {"The corner badge (off unless enabled)", "角标（默认关闭）"}},
};

struct KindText {
  BlockKind kind;
  FieldDoc doc;
};

const KindText kKindDocs[] = {
    {BlockKind::kText, {"A text in a box", "方框中的文字"}},
    {BlockKind::kImage, {"A picture stretched over its box", "拉伸填满方框的图片"}},
    {BlockKind::kBorder, {"A rectangle's outline", "矩形边框"}},
    {BlockKind::kBackground,
     {"A fill or picture behind everything; drawn whatever its size",
      "位于最底层的填充或图片；任何大小都绘制"}},
    {BlockKind::kTable, {"A table of two columns", "两列表格"}},
    {BlockKind::kButton, {"A button with a label", "带文字的按钮"}},
    {BlockKind::kInput, {"A one-line text field", "单行输入框"}},
    {BlockKind::kDropdown, {"A dropdown list", "下拉列表"}},
    {BlockKind::kToast, {"A message box over the page", "页面上的提示框"}},
    {BlockKind::kProgress, {"A progress bar with its caption", "带说明文字的进度条"}},
};

struct TypeText {
  std::string_view type;
  std::string_view page;
  FieldDoc doc;
};

// The types with a role of their own; any other type name means what its kind does.
const TypeText kTypeDocs[] = {
    {"version_dropdown", "home", {"The version the buyer picks", "买家选择的版本"}},
    {"select_dropdown", "home", {"The version the buyer picks", "买家选择的版本"}},
    {"phone_input", "home", {"The buyer's mobile number", "买家的手机号"}},
    {"text_input", "any", {"A text field", "输入框"}},
    {"email_input", "any", {"A text field", "输入框"}},
    {"activate_button", "home", {"Submits the purchase", "提交购买"}},
    {"submit_button", "home", {"Submits the purchase", "提交购买"}},
    {"service_button",
     "any",
     {"Opens the customer-service link; shared by all pages", "打开客服链接；各页面共用"}},
    {"contact_service", "any", {"Opens the customer-service link", "打开客服链接"}},
    {"toast_phone_error", "home", {"Shown while the phone number is wrong", "手机号有误时显示"}},
    {"toast_no_auth", "home", {"Shown when no order is found", "未找到订单时显示"}},
    {"toast_success",
     "any",
     {"A message, hidden unless visible is true", "提示，除非 visible 为 true 否则隐藏"}},
    {"loading_check", "home", {"The order lookup's progress bar", "订单查询进度条"}},
    {"loading_bar", "home", {"The order lookup's progress bar", "订单查询进度条"}},
    {"loading_box", "home", {"The order lookup's progress bar", "订单查询进度条"}},
    {"progress_bar", "home", {"The order lookup's progress bar", "订单查询进度条"}},
    {"加载条", "home", {"The order lookup's progress bar", "订单查询进度条"}},
    {"加载提示", "home", {"The order lookup's progress bar", "订单查询进度条"}},
    {"加载文字", "home", {"The order lookup's caption", "订单查询说明文字"}},
    {"loading_text", "home", {"The order lookup's caption", "订单查询说明文字"}},
    {"service_content_text", "scan", {"The service text, filled in when empty", "客服说明，为空时自动填写"}},
    {"install_guide_text", "scan", {"The install guide, filled in when empty", "安装说明，为空时自动填写"}},
    {"version_price_text", "scan", {"The price, filled in when empty", "价格，为空时自动填写"}},
    {"version_name_text", "scan", {"The version name, filled in when empty", "版本名称，为空时自动填写"}},
    {"payment_method_text", "scan", {"The payment method, filled in when empty", "支付方式，为空时自动填写"}},
    {"order_no_text", "order", {"The order number, copied on a double click", "订单号，双击复制"}},
    {"phone_text", "order", {"The phone number, copied on a double click", "手机号，双击复制"}},
    {"success_title_text", "order", {"The success title, filled in when empty", "成功标题，为空时自动填写"}},
    {"version_info_text", "order", {"The version bought, filled in when empty", "所购版本，为空时自动填写"}},
    {"card_content_text", "order", {"The card content (card orders only)", "卡密内容（仅卡密订单）"}},
    {"order_tip_text", "order", {"The tip, drawn by the order panel", "提示，由订单面板绘制"}},
    {"qrcode_image", "scan", {"The payment QR code", "支付二维码"}},
    {"payment_method_icon", "scan", {"The payment method selector", "支付方式选择"}},
    {"payment_icon", "order", {"The success mark", "成功标记"}},
    {"loading_gif", "scan", {"The loading animation", "加载动画"}},
    {"product_image",
     "any",
     {"The product picture (src defaults to \"png\"); shared by all pages",
      "产品图片（src 默认为 \"png\"）；各页面共用"}},
    {"自定义边框", "any", {"A rectangle's outline", "矩形边框"}},
    {"info_table", "order", {"The order information panel's place", "订单信息面板的位置"}},
    {"download_button", "order", {"Opens the download link", "打开下载链接"}},
    {"copy_download_button", "order", {"Copies the download link", "复制下载链接"}},
    {"copy_card_button", "order", {"Copies the card content", "复制卡密"}},
    {"service_button_order", "order", {"Opens the customer-service link", "打开客服链接"}},
    {"copy_service_button", "order", {"Copies the customer-service link", "复制客服链接"}},
};

}  // namespace

std::span<const BlockField> BlockFields() { return kBlockFields; }
std::span<const FieldOf<DiscountModal>> ModalEntryFields() { return kEntryFields; }
std::span<const FieldOf<ModalOverlay>> ModalOverlayFields() { return kOverlayFields; }
std::span<const FieldOf<ModalBox>> ModalBoxFields() { return kBoxFields; }
std::span<const FieldOf<ModalTextStyle>> ModalTextFields() { return kTextFields; }
std::span<const FieldOf<ModalPriceRow>> ModalPriceRowFields() { return kPriceRowFields; }
std::span<const FieldOf<ModalButtonStyle>> ModalButtonFields() { return kButtonFields; }
std::span<const FieldOf<ModalButtonStyle>> ModalClickFields() { return kClickFields; }
std::span<const FieldOf<ModalBadge>> ModalBadgeFields() { return kBadgeFields; }
std::span<const ModalPartDoc> ModalPartDocs() { return kModalParts; }

FieldDoc KindDoc(BlockKind kind) {
  for (const KindText& entry : kKindDocs) {
    if (entry.kind == kind) return entry.doc;
  }
  return {"Not drawn", "不绘制"};
}

FieldDoc TypeDoc(std::string_view type) {
  for (const TypeText& entry : kTypeDocs) {
    if (entry.type == type) return entry.doc;
  }
  return KindDoc(TypeKindOf(type));
}

std::string_view TypePage(std::string_view type) {
  for (const TypeText& entry : kTypeDocs) {
    if (entry.type == type) return entry.page;
  }
  return "any";
}
