/*
 * Checks how an embedded picture is found: a table row gives the resource name and the stored
 * form, and the form decides which bytes of the resource are the picture. The tests go from the
 * byte rule alone, through the table lookup, to FindEmbeddedPicture, which joins the two over a
 * fake set of resources. A picture that can't be had comes back as an empty string, not as an
 * error.
 */
#include "images/embedded_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_pictures.h"

namespace {

// Lowest byte first, the cast keeping the low 8 bits of each shift: 0x102 gives 02 01 00 00.
std::string Prefix(uint32_t length) {
  std::string out;
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(length >> (8 * b)));
  return out;
}

// A length beyond the data yields nothing rather than a shortened picture. For 0xFFFFFFFF, adding
// the 4 prefix bytes in 32 bits would wrap to 3 and seem to fit the 7 bytes there.
TEST(ImagesStoredForm, LengthPrefixValidity) {
  const struct {
    const char* what;
    std::string resource;
    std::string picture;  // empty: missing
  } cases[] = {
      {"empty resource", "", ""},
      {"shorter than the prefix", std::string("\x03\x00\x00", 3), ""},
      {"length 0", Prefix(0) + "abc", ""},
      {"length one beyond the data", Prefix(4) + "abc", ""},
      {"length far beyond the data", Prefix(0xFFFFFFFFu) + "abc", ""},
      {"length exactly the rest", Prefix(3) + "abc", "abc"},
      {"trailing bytes after the picture are ignored", Prefix(2) + "abc", "ab"},
      {"prefix read little-endian", Prefix(0x102) + std::string(0x102, 'x'), std::string(0x102, 'x')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadStoredPicture(c.resource, StoredForm::kLengthPrefixed), c.picture) << c.what;
  }
}

TEST(ImagesStoredForm, PlainIsTheWholeResource) {
  // Read as length-prefixed, these bytes would be a picture of length 0 and so missing; getting
  // all 8 back shows that kPlain looks for no prefix.
  const std::string resource = Prefix(0) + "rest";
  EXPECT_EQ(ReadStoredPicture(resource, StoredForm::kPlain), resource);
  EXPECT_TRUE(ReadStoredPicture("", StoredForm::kPlain).empty());
}

TEST(ImagesEmbeddedTable, RowsNameTheirResourceAndForm) {
  const struct {
    const char* table_name;
    const char* resource_name;
    StoredForm form;
  } rows[] = {
      {"png", "PRODUCT_PNG", StoredForm::kLengthPrefixed},
      {"poster_1", "POSTER_1", StoredForm::kLengthPrefixed},
      {"loading_gif", "LOADING_GIF", StoredForm::kPlain},
      {"pm_wechat", "PM_WECHAT", StoredForm::kPlain},
      {"pm_alipay", "PM_ALIPAY", StoredForm::kPlain},
      {"dui_png", "DUI_PNG", StoredForm::kPlain},
  };
  for (const auto& row : rows) {
    const EmbeddedPictureRow* found = FindEmbeddedPictureRow(row.table_name);
    // Must be an ASSERT, since the next lines dereference the row.
    ASSERT_NE(found, nullptr) << row.table_name;
    EXPECT_EQ(found->resource_name, row.resource_name);
    EXPECT_EQ(found->form, row.form) << row.table_name;
  }
  for (const char* unknown : {"Png", "PNG", "PRODUCT_PNG", "qrcode_runtime", "", "png "}) {
    EXPECT_EQ(FindEmbeddedPictureRow(unknown), nullptr) << unknown;
  }
}

TEST(ImagesEmbeddedTable, FindsPicturesThroughTheirResources) {
  FakeResources resources;
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  resources.named["POSTER_1"] = Prefix(0) + "poster";
  resources.named["DUI_PNG"] = "mark";

  EXPECT_EQ(FindEmbeddedPicture(resources, "png"), "product");
  EXPECT_TRUE(FindEmbeddedPicture(resources, "poster_1").empty()) << "length prefix 0 counts as missing";
  EXPECT_EQ(FindEmbeddedPicture(resources, "dui_png"), "mark");
  EXPECT_TRUE(FindEmbeddedPicture(resources, "pm_alipay").empty()) << "resource not stamped";
  EXPECT_TRUE(FindEmbeddedPicture(resources, "Png").empty());
  EXPECT_TRUE(FindEmbeddedPicture(resources, "PRODUCT_PNG").empty()) << "resource names are not table names";
}

}  // namespace
