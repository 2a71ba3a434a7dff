/*
 * Checks how a layout's pages are made ready: product texts go into the home page's poster blocks,
 * then the home page's shared blocks are put at the front of the scan and order pages.
 * IsSharedBlock picks the blocks that travel, FillPosterTexts sets contents, PrepareSharedBlocks
 * does the copying and PreparePages runs the steps on a document. The fill has to come before the
 * sharing, because a copy carries whatever content the home block holds at that moment. Most page
 * checks compare joined block ids, so one string shows both which blocks are present and in what
 * order.
 */
#include "layout/page_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LayoutBlock Block(const std::string& type, const std::string& title = "", const std::string& id = "") {
  LayoutBlock block;
  block.type = type;
  block.title = title;
  block.id = id;
  return block;
}

std::string Ids(const LayoutPage& page) {
  std::string ids;
  // The comma goes in only once ids is non-empty, so leading blocks without an id leave no trace
  // in the result.
  for (const LayoutBlock& block : page.blocks) ids += (ids.empty() ? "" : ",") + block.id;
  return ids;
}

struct SharedCase {
  const char* type;
  const char* title;
  bool shared;
};

TEST(LayoutPagePreparation, SharedBlocks) {
  // Type and title are matched exactly: "Background" and "service_button_order" are not shared.
  // The title counts for text blocks, so an image titled 海报标题 stays where it is.
  const SharedCase cases[] = {
      {"background", "", true},
      {"product_image", "", true},
      {"service_button", "", true},
      {"text", "海报标题", true},
      {"text", "海报副标题", true},
      {"text", "通用左下角", true},
      {"text", "海报介绍", false},
      {"text", "", false},
      {"image", "海报标题", false},
      {"背景", "", false},
      {"Background", "", false},
      {"产品图片", "", false},
      {"service_button_order", "", false},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.title);
    EXPECT_EQ(IsSharedBlock(Block(c.type, c.title)), c.shared);
  }
}

TEST(LayoutPagePreparation, PosterTextsReplaceContentWhenGiven) {
  LayoutPage home;
  home.blocks = {Block("text", "海报标题"), Block("text", "海报副标题"), Block("text", "海报介绍"),
                 Block("image", "海报标题"), Block("text", "其他")};
  // The same starting content everywhere makes any overwritten block stand out.
  for (LayoutBlock& block : home.blocks) block.content = "doc";

  // The texts go by position to 海报标题, 海报副标题 and 海报介绍.
  FillPosterTexts(home, {"T", "", "D"});
  EXPECT_EQ(home.blocks[0].content, "T");
  EXPECT_EQ(home.blocks[1].content, "doc");  // empty product text keeps the document's
  EXPECT_EQ(home.blocks[2].content, "D");
  EXPECT_EQ(home.blocks[3].content, "doc");  // not a text block
  EXPECT_EQ(home.blocks[4].content, "doc");
}

TEST(LayoutPagePreparation, SharedBlocksReplaceThePagesOwnAtTheFront) {
  LayoutPage home;
  home.blocks = {Block("text", "", "h-text"), Block("background", "", "h-bg"),
                 Block("text", "通用左下角", "h-corner"), Block("service_button", "", "h-service")};
  home.blocks[3].visible_when = "show_service_button_non_order";
  LayoutPage scan;
  scan.blocks = {Block("qrcode_image", "", "s-qr"), Block("background", "", "s-bg"),
                 Block("text", "通用左下角", "s-corner"), Block("text", "", "s-text")};

  // The scan page's own s-bg and s-corner are dropped, the three shared home blocks go first in
  // home order, and s-qr and s-text follow in their old order. h-text is not shared and stays
  // behind.
  PrepareSharedBlocks(scan, home, false);
  EXPECT_EQ(Ids(scan), "h-bg,h-corner,h-service,s-qr,s-text");
  EXPECT_EQ(scan.blocks[2].visible_when, "show_service_button_non_order");

  LayoutPage order;
  order.blocks = {Block("info_table", "", "o-table")};
  // With true, the copied service button loses its visible_when; with false, as above, the copy
  // keeps it.
  PrepareSharedBlocks(order, home, true);
  EXPECT_EQ(Ids(order), "h-bg,h-corner,h-service,o-table");
  EXPECT_EQ(order.blocks[2].visible_when, "");
  EXPECT_EQ(home.blocks[3].visible_when, "show_service_button_non_order");  // the home page keeps it
}

TEST(LayoutPagePreparation, HomeWithoutSharedBlocksClearsTheOthersOwn) {
  LayoutPage home;
  home.blocks = {Block("text", "", "h-text")};
  LayoutPage scan;
  scan.blocks = {Block("background", "", "s-bg"), Block("product_image", "", "s-pic"),
                 Block("text", "", "s-text")};
  // Removal does not depend on a replacement: s-bg and s-pic go although the home page has nothing
  // to put in their place.
  PrepareSharedBlocks(scan, home, false);
  EXPECT_EQ(Ids(scan), "s-text");
}

TEST(LayoutPagePreparation, PreparePagesFillsPostersBeforeSharing) {
  LayoutDocument doc;
  doc.home.blocks = {Block("text", "海报标题", "title"), Block("text", "海报介绍", "desc"),
                     Block("service_button", "", "service")};
  doc.home.blocks[0].content = "doc title";
  doc.home.blocks[2].visible_when = "show_service_button_non_order";
  doc.scan.blocks = {Block("text", "", "scan-own")};
  doc.order.blocks = {Block("text", "海报标题", "order-own-title")};

  // "Sub" finds no 海报副标题 block and adds none. The description is filled in at home but is not a
  // shared block, so it reaches neither of the other pages.
  PreparePages(doc, {"Product title", "Sub", "Desc"});

  EXPECT_EQ(Ids(doc.home), "title,desc,service");
  EXPECT_EQ(doc.home.blocks[0].content, "Product title");
  EXPECT_EQ(doc.home.blocks[1].content, "Desc");

  EXPECT_EQ(Ids(doc.scan), "title,service,scan-own");
  EXPECT_EQ(doc.scan.blocks[0].content, "Product title");
  EXPECT_EQ(doc.scan.blocks[1].visible_when, "show_service_button_non_order");

  EXPECT_EQ(Ids(doc.order), "title,service");
  EXPECT_EQ(doc.order.blocks[0].content, "Product title");
  EXPECT_EQ(doc.order.blocks[1].visible_when, "");
}

TEST(LayoutPagePreparation, EmptyPosterTitleKeepsTheDocumentsTextInTheCopies) {
  LayoutDocument doc;
  doc.home.blocks = {Block("text", "海报标题", "title")};
  doc.home.blocks[0].content = "doc title";
  // The untouched "doc title" must still reach both copies.
  PreparePages(doc, {"", "", ""});
  ASSERT_EQ(doc.scan.blocks.size(), 1u);
  EXPECT_EQ(doc.home.blocks[0].content, "doc title");
  EXPECT_EQ(doc.scan.blocks[0].content, "doc title");
  EXPECT_EQ(doc.order.blocks[0].content, "doc title");
}

}  // namespace
