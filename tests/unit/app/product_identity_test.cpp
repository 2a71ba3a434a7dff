/*
 * Checks how a product's id is read from the bytes of a resource and what is derived from it: the
 * product code, the mutex name and the identity with the shop's origin. The table test takes each
 * row from bytes to id and then to both names. The origin tests compare the unscrambled text with
 * the built table and its key.
 */
#include "app/product_identity.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "shop_origin_table.h"

namespace {

// Lays out four magic bytes and then the id with its lowest byte first: 519 is 0x207 and becomes
// 07 02 00 00. Extra bytes are filled with 0xEE.
std::vector<uint8_t> Resource(const char magic[4], int32_t id, size_t extra = 0) {
  std::vector<uint8_t> bytes(magic, magic + 4);
  uint32_t raw = static_cast<uint32_t>(id);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(raw >> (8 * i)));
  bytes.resize(bytes.size() + extra, 0xEE);
  return bytes;
}

struct ResourceCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool missing;
  int32_t id;
  const char* code;
  const char* mutex_name;
};

TEST(ProductIdentityTest, ResourceGivesIdCodeAndMutexName) {
  std::vector<uint8_t> seven = Resource("ZEPI", 519);
  // Removing the id's top byte leaves seven bytes, one short of magic and id together.
  seven.pop_back();
  // Unusable bytes read as id 0, which gives the code "6" and the mutex number 0. A negative id
  // keeps its own code but shares mutex 0: -5 gives "-5" and D2DApp_0. Bytes after the eighth are
  // ignored.
  const ResourceCase cases[] = {
      {"missing", {}, true, 0, "6", "Local\\D2DApp_0"},
      {"empty", {}, false, 0, "6", "Local\\D2DApp_0"},
      {"seven bytes", seven, false, 0, "6", "Local\\D2DApp_0"},
      {"last magic letter differs", Resource("ZEPJ", 519), false, 0, "6", "Local\\D2DApp_0"},
      {"first magic letter lower case", Resource("zEPI", 519), false, 0, "6", "Local\\D2DApp_0"},
      {"magic reversed", Resource("IPEZ", 519), false, 0, "6", "Local\\D2DApp_0"},
      {"stamped 519", Resource("ZEPI", 519), false, 519, "519", "Local\\D2DApp_519"},
      {"negative id", Resource("ZEPI", -5), false, -5, "-5", "Local\\D2DApp_0"},
      {"stamped 0", Resource("ZEPI", 0), false, 0, "6", "Local\\D2DApp_0"},
      {"id 1", Resource("ZEPI", 1), false, 1, "1", "Local\\D2DApp_1"},
      {"twelve bytes", Resource("ZEPI", 70000, 4), false, 70000, "70000", "Local\\D2DApp_70000"},
      {"largest id", Resource("ZEPI", INT32_MAX), false, INT32_MAX, "2147483647", "Local\\D2DApp_2147483647"},
      {"smallest id", Resource("ZEPI", INT32_MIN), false, INT32_MIN, "-2147483648", "Local\\D2DApp_0"},
  };
  for (const ResourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing row passes a null pointer with size 0.
    const uint8_t* data = c.missing ? nullptr : c.bytes.data();
    int32_t id = ProductIdFromResource(data, c.bytes.size());
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(ProductCodeFromId(id), c.code);
    EXPECT_EQ(SingleInstanceMutexName(id), c.mutex_name);
  }
}

TEST(ProductIdentityTest, MutexIdIsZeroBelowOne) {
  const struct {
    int32_t id;
    int32_t mutex_id;
  } cases[] = {{INT32_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {519, 519}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(MutexProductId(c.id), c.mutex_id) << c.id;
}

TEST(ProductIdentityTest, IdentityCarriesIdAndOrigin) {
  std::vector<uint8_t> bytes = Resource("ZEPI", 42);
  ProductIdentity identity = MakeProductIdentity(bytes.data(), bytes.size());
  EXPECT_EQ(identity.product_id, 42);
  EXPECT_EQ(identity.origin, ShopServerOrigin());
}

TEST(ShopServerOriginTest, UnscramblesTheBuiltTable) {
  std::string origin = ShopServerOrigin();
  ASSERT_EQ(origin.size(), kShopOriginLength);
  // A key of zero would leave each byte as it is under XOR, and the table would hold the plain
  // text.
  ASSERT_NE(kShopOriginKey, 0);
  // Scrambling the result again must give the stored table back, byte for byte, and the
  // table must not hold the plain text anywhere.
  for (size_t i = 0; i < origin.size(); ++i) {
    EXPECT_EQ(static_cast<uint8_t>(static_cast<uint8_t>(origin[i]) ^ kShopOriginKey), kShopOriginTable[i])
        << i;
    EXPECT_NE(static_cast<uint8_t>(origin[i]), kShopOriginTable[i]) << i;
  }
  EXPECT_TRUE(origin.rfind("http://", 0) == 0 || origin.rfind("https://", 0) == 0) << origin;
  // The origin must end without a slash, and a zero byte inside it would mean that padding or a
  // terminator was taken along.
  EXPECT_NE(origin.back(), '/');
  EXPECT_EQ(origin.find('\0'), std::string::npos);
}

TEST(ShopServerOriginTest, EveryCallMakesItsOwnCopy) {
  std::string first = ShopServerOrigin();
  std::string second = ShopServerOrigin();
  EXPECT_EQ(first, second);
  EXPECT_NE(static_cast<const void*>(first.data()), static_cast<const void*>(second.data()));
  // Changing one copy must not show in what a later call returns.
  first[0] = 'X';
  EXPECT_EQ(ShopServerOrigin(), second);
}

}  // namespace
