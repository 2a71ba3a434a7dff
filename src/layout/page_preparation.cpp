/*
 * Rewrites the pages of a parsed layout in place. PreparePages first fills the home page's poster
 * texts, then copies the home page's shared blocks to the scan and order pages. That order
 * matters: the copies are taken once the texts are final, so a poster title filled on the home
 * page reaches the other two pages as well.
 */
#include "layout/page_preparation.h"

#include <iterator>
#include <utility>
#include <vector>

#include "layout/block_kind.h"

namespace {

// Written with the kind's own name ("text", "background"), not an alias.
bool IsPlain(const BlockMeaning& meaning, BlockKind kind) {
  return meaning.canonical_name && meaning.type_kind == kind;
}

}  // namespace

void PreparePages(LayoutDocument& document, const PosterTexts& posters) {
  FillPosterTexts(document.home, posters);
  PrepareSharedBlocks(document.scan, document.home, false);
  // The service button's condition is about the pages other than the order page, so the
  // order page's copy drops it.
  PrepareSharedBlocks(document.order, document.home, true);
}

void FillPosterTexts(LayoutPage& home, const PosterTexts& posters) {
  for (LayoutBlock& block : home.blocks) {
    if (!IsPlain(MeaningOf(block), BlockKind::kText)) continue;
    const std::string* text = nullptr;
    if (block.title == "海报标题") {
      text = &posters.title;
    } else if (block.title == "海报副标题") {
      text = &posters.subtitle;
    } else if (block.title == "海报介绍") {
      text = &posters.desc;
    }
    // An empty product text leaves the configured content standing.
    if (text && !text->empty()) block.content = *text;
  }
}

void PrepareSharedBlocks(LayoutPage& page, const LayoutPage& home, bool clear_service_condition) {
  std::vector<LayoutBlock> blocks;
  for (const LayoutBlock& block : home.blocks) {
    if (!IsSharedBlock(block)) continue;
    // The condition is cleared on the copy only, so the home page's own button keeps it.
    LayoutBlock& copy = blocks.emplace_back(block);
    if (clear_service_condition && MeaningOf(copy).role == BlockRole::kServiceButton) copy.visible_when.clear();
  }
  // The page's own shared blocks are dropped even when the home page has none to replace them. The
  // rest follow the copies in their old order.
  for (LayoutBlock& block : page.blocks) {
    if (!IsSharedBlock(block)) blocks.push_back(std::move(block));
  }
  page.blocks = std::move(blocks);
}

bool IsSharedBlock(const LayoutBlock& block) {
  const BlockMeaning meaning = MeaningOf(block);
  if (IsPlain(meaning, BlockKind::kBackground) || meaning.role == BlockRole::kProductImage ||
      meaning.role == BlockRole::kServiceButton) {
    return true;
  }
  return IsPlain(meaning, BlockKind::kText) &&
         (block.title == "海报标题" || block.title == "海报副标题" || block.title == "通用左下角");
}
