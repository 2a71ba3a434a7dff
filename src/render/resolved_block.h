#pragma once
// A layout block resolved for the page it is drawn on, once when the frame's page is prepared:
// what it is and plays (from the kind table), what a click on it does, where its picture comes
// from, its colours read from their texts, and the text it shows. The block pass, the painters
// and the widgets work on this and never read a block's names or colour texts again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/draw_types.h"
#include "gfx/hit_list.h"
#include "layout/block_kind.h"
#include "layout/click_action.h"
#include "layout/layout_block.h"
#include "session/purchase_page.h"

// A "#rrggbb" colour text of a block. Its opacity is applied where it is drawn, because
// painters draw the same text at different opacities.
struct BlockColor {
  bool given = false;    // the text is not empty
  bool hex = false;      // it starts with '#'; any other text is opaque black at every opacity
  Color rgb{0, 0, 0, 1};  // its channels, alpha 1
};

// Reads a colour text the way ParseHexColor does.
BlockColor ReadBlockColor(std::string_view text);

// ParseHexColor(text, opacity_percent) of the text it was read from.
Color ColorAt(const BlockColor& color, int32_t opacity_percent);

// The colour at full opacity, or `fallback` when the text was empty.
Color ColorOr(const BlockColor& color, Color fallback);

struct BlockColors {
  BlockColor bg;
  BlockColor color;
  BlockColor border;
  BlockColor border_color;
  BlockColor header_bg;
  BlockColor header_color;
  BlockColor cell_color;
  BlockColor progress_bg;
  BlockColor progress_color;
  BlockColor option_bg;
};

BlockColors ReadBlockColors(const LayoutBlock& block);

// Where an image or background block's picture comes from.
enum class PictureSource {
  kNone,       // no picture: image blocks draw the placeholder, a QR block nothing
  kRuntimeQr,  // the payment QR picture the shop handed over (kRuntimeQrPicture)
  kSpinner,    // the loading animation, or the vector spinner without one
  kEmbedded,   // a picture of the program's own, by table name
  kAddress,    // an http(s) address
  kFile,       // any other name: a local file
};

struct BlockPicture {
  PictureSource source = PictureSource::kNone;
  // The name the picture store looks up (GetImage, which tries the runtime pictures, the
  // embedded ones, addresses and files in turn); empty for kNone and kSpinner.
  std::string name;
};

// The target a drawn block records in the frame's hit list.
struct BlockTarget {
  ClickAction action = ClickAction::kPlainButton;
  std::string payload;
};

struct ResolvedBlock {
  LayoutBlock block;  // the fields as laid out; `content` keeps its template text
  BlockMeaning meaning;
  // The kind it is drawn as on its page (KindOnPage); kNone on the order page for the blocks
  // of the order information panel.
  BlockKind kind = BlockKind::kNone;
  bool order_panel = false;  // on the order page, the place of the order information panel
  std::optional<BlockTarget> target;  // none: it records no target
  BlockPicture picture;
  BlockColors colors;
  std::string text;  // what it shows: `content`, with the page's texts filled in by the page rules
};

// The widget name and double-click key of a block: its id, or its type when the id is empty.
std::string BlockKeyOf(const LayoutBlock& block);

// What a click on a block drawn as a button on `page` does, the first rule that applies:
//  1. on the order page, the order page's own buttons (download, service, copy) do their order
//     action, whatever their `action` says;
//  2. `action` "open_url", or a service type, opens `action_url` (the service address when empty);
//  3. on the scan page a plain button leads back to the home page;
//  4. `action` "activate", or a submit type, submits (on the home page only);
//  5. any other button does nothing, but still takes the click from the buttons under it.
ClickAction ButtonActionOf(const BlockMeaning& meaning, Page page);

// The picture of a block on `page`. On the scan page the name "qrcode", and a QR block without a
// picture, stand for the payment QR picture while one is available (`qr_available`) and for none
// otherwise; the loading animation block shows the spinner and the payment method selector no
// picture. On the order page the success mark shows the program's own mark for "dui.png",
// "/dui.png" or no name. Elsewhere `src` names the picture: kRuntimeQrPicture the QR picture,
// "__spinner__" the spinner.
BlockPicture PictureOf(const LayoutBlock& block, const BlockMeaning& meaning, Page page, bool qr_available);

// Resolves `block` for `page`. `qr_available`: the scan page has a QR code to show.
ResolvedBlock ResolveBlock(LayoutBlock block, Page page, bool qr_available = false);

// Records the target of a drawn block in the frame, with the object a reader reads of it (a
// button by its text, or what it does when it shows none; a field by its placeholder): buttons, inputs and
// dropdowns; on the order page also the phone and order-number texts, which copy on a double
// click. Nothing for a block without a target. What is drawn is what is clicked: the block pass
// calls this right after drawing the block.
void RecordBlockTarget(HitList& hits, const ResolvedBlock& resolved);
